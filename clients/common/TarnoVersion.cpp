/*
 * Hands out the version text compiled in from a build-defined macro, without which compilation
 * stops.
 */
#include "clients/common/TarnoVersion.hpp"

#ifndef TARNO_VERSION_TEXT
#error "TARNO_VERSION_TEXT is set by the build"
#endif

namespace tarno::client
{

const char* tarnoVersion() noexcept
{
    return TARNO_VERSION_TEXT;
}

} // namespace tarno::client
