#pragma once

// Signal input of TarnoMaxWrapper, for a client with signal inlets (the
// analyser): the audio set-up, the perform routine and the clock that sends
// what it makes. Three threads meet here:
//   - the audio thread runs perform64 every vector. It only moves data: the
//     client analyses the samples and queues each finished frame in a
//     lock-free queue, and the routine sets the clock. No lock, no heap
//     request, no post, no outlet;
//   - the scheduler thread runs the clock's routine, which takes the queued
//     frames, copies each under the region for sending and sends it after
//     leaving it, magnitudes first;
//   - the main thread (an attribute, an audio set-up) orders a new analysis
//     under the region, builds it outside, and installs it under the region
//     again; the audio thread takes it at its next vector, and what it gives
//     back is freed by the next change or by the clock, never by it.
// Part of TarnoMaxWrapper.hpp, which includes it at its end.

#include "hosts/max/TarnoMaxWrapper.hpp"

namespace tarno::client
{

template <typename ClientWrapperT> Result TarnoMaxWrapper<ClientWrapperT>::parametersChanged()
{
    if constexpr (Core::kSignalInlets > 0)
        return mCore.rebuildAnalysis(
            [this](auto&& work)
            {
                impl::CriticalScope lock(critical());
                work();
            });
    else
        return Result();
}

template <typename ClientWrapperT>
void TarnoMaxWrapper<ClientWrapperT>::prepareSignal(t_object* dspChain, double sampleRate)
{
    const Result result = mCore.rebuildAnalysis(
        [this](auto&& work)
        {
            impl::CriticalScope lock(critical());
            work();
        },
        sampleRate);
    printResult(result, true);
    if (result.status() != Result::kError)
        dsp_add64(dspChain, hostObject(), &Self::perform64, 0, nullptr);
}

template <typename ClientWrapperT>
void TarnoMaxWrapper<ClientWrapperT>::perform64(t_object* object, t_object*, double** ins,
                                                long numins, double**, long, long sampleFrames,
                                                long, void*)
{
    // The record starts with the object header, so the two share an address.
    auto* x = reinterpret_cast<Self*>(object);
    if (numins >= 1 && ins[0] != nullptr && x->mCore.perform(ins[0], sampleFrames))
        clock_delay(x->mClock, 0);
}

template <typename ClientWrapperT> void TarnoMaxWrapper<ClientWrapperT>::doTick(Self* x)
{
    for (;;)
    {
        const std::int64_t count = x->mCore.takeFrame();
        if (count < 0)
            break;
        impl::Failure failure;
        typename Core::Outgoing* outgoing = nullptr;
        {
            impl::CriticalScope lock(x->critical());
            impl::runContained(
                [&]
                {
                    outgoing = &x->mCore.beginSendingFrame(
                        count,
                        [](double* values, std::size_t n, t_atom* atoms) {
                            atom_setdouble_array(static_cast<long>(n), atoms, static_cast<long>(n),
                                                 values);
                        });
                },
                failure);
        }
        if (failure)
        {
            impl::reportFailure(x->hostObject(), "frame", failure.text());
            break;
        }
        x->sendOutputs(*outgoing);
        outgoing->finished();
    }
    x->printResult(x->mCore.droppedReport(), true);
}

} // namespace tarno::client
