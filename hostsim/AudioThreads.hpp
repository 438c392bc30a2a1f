#pragma once

// The host's audio thread and scheduler thread, in either AudioMode.
// Deterministic: both wait for work, and play hands them one vector, then
// one tick, in turn, waiting for each; the threads exist from the first
// play until stop. Free-running: from start to stop the audio thread runs
// vectors paced to real time, looping over the samples it was last given
// (silence before), and the scheduler thread ticks every millisecond.
// Faults the host records on these threads are kept and handed back to the
// facade call that plays or stops, since no facade call runs on them.

#include "hostsim/AudioMode.hpp"

#include <atomic>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tarno::hostsim
{

class Clocks;
class DspChain;
struct Instance;

class AudioThreads
{
  public:
    explicit AudioThreads(Clocks& clocks);
    ~AudioThreads();
    AudioThreads(const AudioThreads&) = delete;
    AudioThreads& operator=(const AudioThreads&) = delete;

    // requires: stopped. The chain must outlive the next stop.
    void start(DspChain& chain, AudioMode mode);
    // Joins the threads. returns: the first fault recorded on them since
    // the last play or stop, or null.
    std::exception_ptr stop() noexcept;
    bool running() const noexcept { return mChain != nullptr; }
    AudioMode mode() const noexcept { return mMode; }
    // Vectors run since start.
    long vectors() const noexcept { return mVectors.load(); }

    // Deterministic: plays the samples into signal inlet `inlet` of
    // `target`, a vector at a time, each vector followed by a tick.
    // returns: the first fault recorded on the two threads.
    std::exception_ptr play(const Instance& target, long inlet, const double* samples,
                            size_t count);
    // Free-running: from the next vector on, the samples go into the inlet
    // over and over.
    void loop(const Instance& target, long inlet, std::vector<double> samples);

  private:
    class Worker;
    struct Source
    {
        const Instance* target = nullptr;
        long inlet = 0;
        std::vector<double> samples;
    };

    std::int64_t timeOfVector(long vector) const noexcept;
    void keepFault(std::exception_ptr e) noexcept;
    void runAudio() noexcept;
    void runScheduler() noexcept;

    Clocks& mClocks;
    DspChain* mChain = nullptr;
    AudioMode mMode = AudioMode::deterministic;
    std::int64_t mStartNs = 0; // logical time at start
    std::atomic<long> mVectors{0};

    // Deterministic.
    std::unique_ptr<Worker> mAudioWorker;
    std::unique_ptr<Worker> mSchedulerWorker;

    // Free-running.
    std::atomic<bool> mStopping{false};
    std::atomic<const Source*> mSource{nullptr};
    std::vector<std::unique_ptr<Source>> mSources; // kept until stop
    std::thread mAudioThread;
    std::thread mSchedulerThread;

    std::mutex mFaultMutex;
    std::exception_ptr mFault;
};

} // namespace tarno::hostsim
