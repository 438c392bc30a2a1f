#pragma once

// RealTime makes the object a signal-processing object of the host: it
// answers "dsp64", gives the assistance texts and supplies the read-only
// "latency" attribute. The voice clients take their frames as lists and
// have no signal inlets or outlets, so an audio start adds nothing to the
// host's signal chain; its one effect is to rebuild the client, which
// discards all tracks and slot assignments so that a performance starts
// clean. The new client is built off the object's region, swapped in under
// it, and the old one is freed after the region is left: a frame on another
// thread waits for the swap alone. The analyser, a client with a signal
// inlet, instead gets a new analysis at the host's sample rate and adds its
// perform routine to the chain (TarnoMaxSignal.hpp).

#include "core/FallbackAllocator.hpp"
#include "core/TarnoContext.hpp"
#include "hosts/max/HostCall.hpp"
#include "maxapi/maxapi.h"

#include <cstddef>
#include <cstdint>
#include <memory>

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
        containExceptions(
            x->hostObject(), "dsp64",
            [&] { x->realTime().dsp(*x, dspChain, count, sampleRate, maxVectorSize, flags); });
    }

    // A client of lists is rebuilt from the current parameter values, over
    // the default allocator; the sample rate, vector size and flags do not
    // matter to it. A client with signal inlets gets a new analysis at the
    // sample rate and its perform routine in the chain.
    void dsp(Wrapper& x, t_object* dspChain, short*, double sampleRate, long, long)
    {
        using Core = typename Wrapper::Core;
        if constexpr (Core::kSignalInlets > 0)
        {
            x.prepareSignal(dspChain, sampleRate);
            return;
        }
        typename Core::ValueTuple values;
        {
            CriticalScope lock(x.critical());
            values = x.core().values();
        }
        TarnoContext context(&TarnoDefaultAllocator());
        std::unique_ptr<typename Core::FreshClient> fresh = Core::prepareClient(values, context);
        {
            CriticalScope lock(x.critical());
            x.core().swapIn(*fresh);
        }
        // fresh now holds the old client, freed here, off the region.
    }

    static void assist(Wrapper* x, void*, long kind, long index, char* text)
    {
        if (text == nullptr)
            return;
        const char* label = nullptr;
        {
            // The labels are the client's static texts; only the look-up
            // needs the region.
            CriticalScope lock(x->critical());
            const auto& client = x->core().client();
            if (kind == 1)
                label = labelAt(client.inputLabels(), index,
                                client.controlChannelsIn() + Wrapper::Core::kSignalInlets);
            else if (kind == 2)
                label = labelAt(client.outputLabels(), index, client.controlChannelsOut());
        }
        const bool signal = kind == 1 && index < Wrapper::Core::kSignalInlets;
        if (label != nullptr)
            snprintf_zero(text, kAssistTextSize, signal ? "(signal) %s" : "(list) %s", label);
        else if (kind == 2)
            strncpy_zero(text, "(list) dumpout", kAssistTextSize);
    }

    static t_max_err getLatency(Wrapper*, t_object*, long* count, t_atom** values)
    {
        char allocated = 0;
        if (atom_alloc(count, values, &allocated) != MAX_ERR_NONE || *values == nullptr)
            return MAX_ERR_GENERIC;
        atom_setlong(*values, 0);
        return MAX_ERR_NONE;
    }

  private:
    template <typename Labels>
    static const char* labelAt(const Labels& labels, long index, std::int64_t count) noexcept
    {
        if (index < 0 || index >= count || static_cast<std::size_t>(index) >= labels.size())
            return nullptr;
        return labels[static_cast<std::size_t>(index)];
    }
};

} // namespace tarno::client::impl
