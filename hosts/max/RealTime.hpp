#pragma once

// RealTime makes the object a signal-processing object of the host: it
// answers "dsp64", gives the assistance texts and supplies the read-only
// "latency" attribute. This client takes its frames as lists and has no
// signal inlets or outlets, so an audio start adds nothing to the host's
// signal chain; its one effect is to rebuild the client, which discards all
// tracks and slot assignments so that a performance starts clean.

#include "clients/common/ClientWrapper.hpp"
#include "core/FallbackAllocator.hpp"
#include "core/TarnoContext.hpp"
#include "hosts/max/HostCall.hpp"
#include "maxapi/maxapi.h"

#include <cstdint>

namespace tarno::client::impl
{

template <typename Wrapper> class RealTime
{
  public:
    // The host's assistance buffer: 500 bytes, terminator included.
    static constexpr long kAssistTextSize = 500;

    // Adds "assist", the signal-object set-up, "dsp64" and "latency".
    static void setup(t_class* c)
    {
        class_addmethod(c, asMethod(&RealTime::assist), "assist", A_CANT, 0);
        class_dspinit(c);
        class_addmethod(c, asMethod(&RealTime::callDSP), "dsp64", A_CANT, 0);
        t_object* latency =
            attribute_new("latency", gensym("long"), 0, asMethod(&RealTime::getLatency), nullptr);
        class_addattr(c, latency);
        class_attr_addattr_format(c, "latency", "label", gensym("symbol"), 0, "s",
                                  gensym_tr("Latency"));
    }

    static void callDSP(Wrapper* x, t_object* dspChain, short* count, double sampleRate,
                        long maxVectorSize, long flags)
    {
        CriticalScope lock(x->critical());
        containExceptions(
            x->hostObject(), "dsp64",
            [&] { x->realTime().dsp(*x, dspChain, count, sampleRate, maxVectorSize, flags); });
    }

    // Rebuilds the client from the current parameter values, over the
    // default allocator. The sample rate, vector size and flags do not
    // matter to a list-driven client.
    void dsp(Wrapper& x, t_object*, short*, double, long, long)
    {
        TarnoContext context(&TarnoDefaultAllocator());
        x.rebuildClient(context);
    }

    static void assist(Wrapper* x, void*, long kind, long index, char* text)
    {
        CriticalScope lock(x->critical());
        if (text == nullptr || !x->clientWrapper().hasClient())
            return;
        const auto& client = x->clientWrapper().client();
        if (kind == 1)
        {
            const auto& labels = client.inputLabels();
            if (index >= 0 && static_cast<std::size_t>(index) < labels.size())
                snprintf_zero(text, kAssistTextSize, "(list) %s",
                              labels[static_cast<std::size_t>(index)]);
        }
        else if (kind == 2)
        {
            const auto& labels = client.outputLabels();
            if (index >= 0 && index < client.controlChannelsOut() &&
                static_cast<std::size_t>(index) < labels.size())
                snprintf_zero(text, kAssistTextSize, "(list) %s",
                              labels[static_cast<std::size_t>(index)]);
            else
                strncpy_zero(text, "(list) dumpout", kAssistTextSize);
        }
    }

    static t_max_err getLatency(Wrapper* x, t_object*, long* count, t_atom** values)
    {
        CriticalScope lock(x->critical());
        char allocated = 0;
        if (atom_alloc(count, values, &allocated) != MAX_ERR_NONE || *values == nullptr)
            return MAX_ERR_GENERIC;
        atom_setlong(*values, 0);
        return MAX_ERR_NONE;
    }
};

} // namespace tarno::client::impl
