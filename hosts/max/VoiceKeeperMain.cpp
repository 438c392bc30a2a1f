// The keeper module's entry point: the host calls it once when it loads the
// file. The class is the binding over the keeper's client; its read-only
// "delay" (how many frames the voices lag the input; "latency" stays 0, as
// the object has no signal inlets or outlets) comes from the client.

#include "clients/common/ClientWrapper.hpp"
#include "clients/voicekeeper/VoiceKeeperClient.hpp"
#include "hosts/max/TarnoMaxWrapper.hpp"
#include "maxapi/maxapi.h"

namespace
{

using VoiceKeeperObject = tarno::client::TarnoMaxWrapper<
    tarno::client::ClientWrapper<tarno::client::voicekeeper::VoiceKeeperClient>>;

} // namespace

extern "C" TARNO_MAXAPI_EXPORT void ext_main(void*)
{
    common_symbols_init();
    tarno::client::impl::containExceptions(
        nullptr, "tarno.voicekeeper: could not register the class",
        [] { VoiceKeeperObject::makeClass("tarno.voicekeeper"); });
}
