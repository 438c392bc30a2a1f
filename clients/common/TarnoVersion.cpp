#include "clients/common/TarnoVersion.hpp"

// Written by the build (cmake/TarnoVersionText.cmake): defines TARNO_VERSION_TEXT.
#include "TarnoVersionText.hpp"

namespace tarno::client
{

const char* tarnoVersion() noexcept
{
    return TARNO_VERSION_TEXT;
}

} // namespace tarno::client
