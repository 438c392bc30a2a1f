#pragma once

// The one exception the facade throws: a request the host cannot carry out
// (a module that does not load, an unknown class, object, inlet or
// attribute). Its text is meant for a person and names what was asked for.

#include "hostsim/Export.hpp"

#include <stdexcept>
#include <string>

namespace tarno::hostsim
{

class TARNO_HOSTSIM_FACADE HostError : public std::runtime_error
{
  public:
    explicit HostError(const std::string& what) : std::runtime_error(what) {}
};

} // namespace tarno::hostsim
