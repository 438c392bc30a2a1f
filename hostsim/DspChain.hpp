#pragma once

// The signal chain that startAudio builds: every perform routine the
// objects' dsp64 methods add with dsp_add64, in the order they add them,
// each with the buffers of its object's signal inlets and outlets. The audio
// thread runs it one vector at a time. Freeing an object takes it out
// first (remove): from then on none of its routines runs, and remove does
// not return while one is running on the audio thread. Entries are never
// erased while the chain lives, so the audio thread walks it without a lock.

#include "maxapi/maxapi.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

namespace tarno::hostsim
{

struct Instance;

class DspChain
{
  public:
    DspChain(double sampleRate, long vectorSize);
    DspChain(const DspChain&) = delete;
    DspChain& operator=(const DspChain&) = delete;

    // What dsp64 and every perform routine are given as the chain.
    t_object* handle() noexcept { return &mHandle; }
    double sampleRate() const noexcept { return mSampleRate; }
    long vectorSize() const noexcept { return mVectorSize; }

    // Adds a perform routine of obj, whose record is `record`, with
    // buffers for its signal inlets and outlets.
    void add(const Instance& obj, t_object* record, long signalInlets, long signalOutlets,
             t_perfroutine64 perform, long flags, void* userparam);
    bool holds(const Instance& obj) const noexcept;

    // Before a vector: every signal inlet gets silence, except inlet `inlet`
    // of `fed`, which gets `count` samples (at most a vector) and then
    // silence. fed is only compared, never dereferenced.
    void feed(const Instance* fed, long inlet, const double* samples, size_t count) noexcept;
    // Calls every routine still in the chain, in order, on the calling thread.
    void runVector() noexcept;
    void remove(const Instance& obj) noexcept;

  private:
    struct Entry
    {
        const Instance* object = nullptr;
        t_object* record = nullptr;
        t_perfroutine64 perform = nullptr;
        long flags = 0;
        void* userparam = nullptr;
        std::vector<std::vector<double>> buffers; // the inlets', then the outlets'
        std::vector<double*> ins;
        std::vector<double*> outs;
        std::atomic<bool> removed{false};
    };

    t_object mHandle{};
    double mSampleRate;
    long mVectorSize;
    std::vector<std::unique_ptr<Entry>> mEntries;
    std::atomic<const Entry*> mPerforming{nullptr};
};

} // namespace tarno::hostsim
