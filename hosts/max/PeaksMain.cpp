// The analyser module's entry point: the host calls it once when it loads
// the file. The class is the binding over the analyser's client, plus two
// read-only attributes: "delay", how many samples a frame's peaks lag the
// sound, and "dropped", how many frames were lost because the scheduler
// fell behind the audio.

#include "clients/common/ClientWrapper.hpp"
#include "clients/peaks/PeaksClient.hpp"
#include "hosts/max/HostCall.hpp"
#include "hosts/max/TarnoMaxWrapper.hpp"
#include "maxapi/maxapi.h"

#include <cstdint>

namespace
{

using tarno::client::peaks::PeaksClient;
using PeaksObject = tarno::client::TarnoMaxWrapper<tarno::client::ClientWrapper<PeaksClient>>;

// Hands one long to the host, in the storage it supplied or in storage
// allocated here.
t_max_err answerLong(long* count, t_atom** values, std::int64_t value)
{
    char allocated = 0;
    if (atom_alloc(count, values, &allocated) != MAX_ERR_NONE || *values == nullptr)
        return MAX_ERR_GENERIC;
    atom_setlong(*values, static_cast<t_atom_long>(value));
    return MAX_ERR_NONE;
}

// Read from the parameters under the region, so that it is right before
// audio starts and right after a change of the window size.
t_max_err getDelay(PeaksObject* x, t_object*, long* count, t_atom** values)
{
    std::int64_t delay = 0;
    {
        tarno::client::impl::CriticalScope lock(x->critical());
        delay = PeaksClient::delaySamples(x->core().params());
    }
    return answerLong(count, values, delay);
}

// The count is the client's own atomic: no region needed.
t_max_err getDropped(PeaksObject* x, t_object*, long* count, t_atom** values)
{
    return answerLong(count, values, x->core().client().dropped());
}

void addReadOnly(t_class* c, const char* name, method getter, const char* label)
{
    t_object* attr = attribute_new(name, gensym("long"), 0, getter, nullptr);
    class_addattr(c, attr);
    class_attr_addattr_format(c, name, "label", gensym("symbol"), 0, "s", gensym_tr(label));
}

} // namespace

extern "C" TARNO_MAXAPI_EXPORT void ext_main(void*)
{
    common_symbols_init();
    tarno::client::impl::containExceptions(
        nullptr, "tarno.peaks~: could not register the class",
        []
        {
            PeaksObject::makeClass("tarno.peaks~");
            t_class* c = PeaksObject::getClass();
            if (c == nullptr)
                return;
            addReadOnly(c, "delay", tarno::client::impl::asMethod(&getDelay), "Delay (samples)");
            addReadOnly(c, "dropped", tarno::client::impl::asMethod(&getDropped), "Dropped Frames");
        });
}
