// The module's entry point: the host calls it once when it loads the file.

#include "clients/common/ClientWrapper.hpp"
#include "clients/voiceallocator/VoiceAllocatorClient.hpp"
#include "hosts/max/TarnoMaxWrapper.hpp"
#include "maxapi/maxapi.h"

namespace
{

using VoiceAllocatorObject = tarno::client::TarnoMaxWrapper<
    tarno::client::ClientWrapper<tarno::client::voiceallocator::VoiceAllocatorClient>>;

} // namespace

extern "C" TARNO_MAXAPI_EXPORT void ext_main(void*)
{
    common_symbols_init();
    tarno::client::impl::containExceptions(
        nullptr, "tarno.voiceallocator: could not register the class",
        [] { VoiceAllocatorObject::makeClass("tarno.voiceallocator"); });
}
