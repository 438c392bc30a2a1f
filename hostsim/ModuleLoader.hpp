#pragma once

// The one place that opens module files: the platform's dynamic loader
// behind three calls, so that another platform's loader slots in here alone.

#include <string>

namespace tarno::hostsim::loader
{

// Opens the module file, binding every symbol at once and keeping its
// symbols to itself. returns: a handle, or null with `why` set.
void* open(const std::string& path, std::string& why);
// returns: the address of the exported function `name`, or null.
void* entry(void* handle, const char* name);
void close(void* handle);

} // namespace tarno::hostsim::loader
