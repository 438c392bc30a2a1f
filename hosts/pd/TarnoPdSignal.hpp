#pragma once

// Signal input of TarnoPdWrapper, for a client with a signal inlet (the
// analyser), and the "dsp" method of every client. The perform routine
// only moves data: it hands Pd's samples to the client, which queues each
// finished frame, and sets the clock; the clock's routine sends the frames,
// magnitudes first. A parameter change builds the new analysis at once,
// which the next vector takes up.
// Part of TarnoPdWrapper.hpp, which includes it at its end.

#include "hosts/pd/TarnoPdWrapper.hpp"

namespace tarno::pd
{

namespace impl
{

// Pd has one thread: what runs under an object's lock elsewhere runs at once.
inline constexpr auto kAtOnce = [](auto&& work) { work(); };

} // namespace impl

template <typename ClientWrapperT>
void TarnoPdWrapper<ClientWrapperT>::doDsp(Object* object, t_signal** signals)
{
    Self* x = object->self;
    if (x == nullptr)
        return;
    containExceptions(
        object, "dsp",
        [&]
        {
            if constexpr (Core::kSignalInlets > 0)
            {
                const t_signal* in = signals[0];
                x->mSignalSamples.assign(static_cast<std::size_t>(std::max(in->s_n, 0)), 0.0);
                const client::Result result =
                    x->mCore.rebuildAnalysis(impl::kAtOnce, static_cast<double>(in->s_sr));
                x->printResult(result, true);
                if (result.status() != client::Result::kError)
                    dsp_add(&Self::perform, 3, reinterpret_cast<t_int>(x),
                            reinterpret_cast<t_int>(in->s_vec), static_cast<t_int>(in->s_n));
            }
            else
            {
                static_cast<void>(signals);
                client::TarnoContext context(&TarnoDefaultAllocator());
                auto fresh = Core::prepareClient(x->mCore.values(), context);
                x->mCore.swapIn(*fresh);
            }
        });
}

template <typename ClientWrapperT>
client::Result TarnoPdWrapper<ClientWrapperT>::parametersChanged()
{
    if constexpr (Core::kSignalInlets > 0)
        return mCore.rebuildAnalysis(impl::kAtOnce);
    else
        return client::Result();
}

template <typename ClientWrapperT> t_int* TarnoPdWrapper<ClientWrapperT>::perform(t_int* w)
{
    auto* x = reinterpret_cast<Self*>(w[1]);
    const auto* in = reinterpret_cast<const t_sample*>(w[2]);
    const auto n = static_cast<std::size_t>(w[3]);
    if (n <= x->mSignalSamples.size())
    {
        double* samples = x->mSignalSamples.data();
        for (std::size_t i = 0; i < n; ++i)
            samples[i] = static_cast<double>(in[i]);
        if (x->mCore.perform(samples, static_cast<long>(n)))
            clock_delay(x->mClock, 0);
    }
    return w + 4;
}

template <typename ClientWrapperT> void TarnoPdWrapper<ClientWrapperT>::doTick(Object* object)
{
    Self* x = object->self;
    if (x == nullptr)
        return;
    for (;;)
    {
        const std::int64_t count = x->mCore.takeFrame();
        if (count < 0)
            break;
        typename Core::Outgoing* outgoing = nullptr;
        if (!containExceptions(object, "frame",
                               [&]
                               {
                                   outgoing = &x->mCore.beginSendingFrame(
                                       count,
                                       [](const double* values, std::size_t n, t_atom* atoms)
                                       {
                                           for (std::size_t j = 0; j < n; ++j)
                                               SETFLOAT(&atoms[j], static_cast<t_float>(values[j]));
                                       });
                               }))
            break;
        x->sendOutputs(*outgoing);
        outgoing->finished();
    }
    x->printResult(x->mCore.droppedReport(), true);
}

} // namespace tarno::pd
