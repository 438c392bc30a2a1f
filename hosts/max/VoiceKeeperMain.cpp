// The keeper module's entry point: the host calls it once when it loads the
// file. The class is the allocator's binding over the keeper's client, plus
// one read-only attribute, "delay": how many frames the voices lag the
// input (the "latency" attribute stays 0, as the object has no signal
// inlets or outlets).

#include "clients/common/ClientWrapper.hpp"
#include "clients/voicekeeper/VoiceKeeperClient.hpp"
#include "hosts/max/HostCall.hpp"
#include "hosts/max/TarnoMaxWrapper.hpp"
#include "maxapi/maxapi.h"

#include <cstdint>

namespace
{

using tarno::client::voicekeeper::VoiceKeeperClient;
using VoiceKeeperObject =
    tarno::client::TarnoMaxWrapper<tarno::client::ClientWrapper<VoiceKeeperClient>>;

// Read from the parameters, so that it is right before the first frame and
// right after any change of minTrackLen; read inside the object's critical
// region, like every other value, and handed to the host outside it.
t_max_err getDelay(VoiceKeeperObject* x, t_object*, long* count, t_atom** values)
{
    std::int64_t delay = 0;
    {
        tarno::client::impl::CriticalScope lock(x->critical());
        delay = VoiceKeeperClient::delayFrames(x->core().params());
    }
    char allocated = 0;
    if (atom_alloc(count, values, &allocated) != MAX_ERR_NONE || *values == nullptr)
        return MAX_ERR_GENERIC;
    atom_setlong(*values, static_cast<t_atom_long>(delay));
    return MAX_ERR_NONE;
}

void addDelayAttribute()
{
    t_class* c = VoiceKeeperObject::getClass();
    if (c == nullptr)
        return;
    t_object* delay = attribute_new("delay", gensym("long"), 0,
                                    tarno::client::impl::asMethod(&getDelay), nullptr);
    class_addattr(c, delay);
    class_attr_addattr_format(c, "delay", "label", gensym("symbol"), 0, "s",
                              gensym_tr("Delay (frames)"));
}

} // namespace

extern "C" TARNO_MAXAPI_EXPORT void ext_main(void*)
{
    common_symbols_init();
    tarno::client::impl::containExceptions(nullptr,
                                           "tarno.voicekeeper: could not register the class",
                                           []
                                           {
                                               VoiceKeeperObject::makeClass("tarno.voicekeeper");
                                               addDelayAttribute();
                                           });
}
