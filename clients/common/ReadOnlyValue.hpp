#pragma once

// A value a client shows its host beside its parameters and that nobody
// sets: how many frames or samples its output lags its input, how many
// frames it had to drop. A client lists them in getReadOnlyValues(); every
// binding then shows each under its name (a read-only attribute in Max, a
// name "get" answers in Pd), read as a whole number under the object's
// lock, so that one declaration serves every host.

#include <cstdint>

namespace tarno::client
{

template <typename Client> struct ReadOnlyValue
{
    const char* name;  // the hosts' name, lower case
    const char* label; // what a host's inspector shows
    std::int64_t (*read)(const Client& client, const typename Client::ParamSetViewType& params);
};

} // namespace tarno::client
