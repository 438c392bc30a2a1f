/*
 * Wraps the POSIX dlopen family, passing its handles through as they are.
 */
#include "hostsim/ModuleLoader.hpp"

#include <dlfcn.h>

namespace tarno::hostsim::loader
{

void* open(const std::string& path, std::string& why)
{
    // Clears any older error, so the text read below belongs to this dlopen.
    dlerror();
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
    {
        const char* reason = dlerror();
        // Assigning a null pointer to std::string would be undefined.
        why = reason ? reason : "unknown reason";
    }
    return handle;
}

void* entry(void* handle, const char* name)
{
    return dlsym(handle, name);
}

void close(void* handle)
{
    dlclose(handle);
}

} // namespace tarno::hostsim::loader
