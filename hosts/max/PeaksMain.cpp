// The analyser module's entry point: the host calls it once when it loads
// the file. The class is the binding over the analyser's client; its
// read-only "delay" (how many samples a frame's peaks lag the sound) and
// "dropped" (frames lost because the scheduler fell behind the audio) come
// from the client.

#include "clients/common/ClientWrapper.hpp"
#include "clients/peaks/PeaksClient.hpp"
#include "hosts/max/TarnoMaxWrapper.hpp"
#include "maxapi/maxapi.h"

namespace
{

using PeaksObject =
    tarno::client::TarnoMaxWrapper<tarno::client::ClientWrapper<tarno::client::peaks::PeaksClient>>;

} // namespace

extern "C" TARNO_MAXAPI_EXPORT void ext_main(void*)
{
    common_symbols_init();
    tarno::client::impl::containExceptions(nullptr, "tarno.peaks~: could not register the class",
                                           [] { PeaksObject::makeClass("tarno.peaks~"); });
}
