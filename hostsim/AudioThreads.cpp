/*
 * Runs a DSP chain together with the host's clocks, on one audio and one scheduler thread. In
 * deterministic mode play drives two Workers in turn, so one thread at a time does work; in
 * free-running mode start launches two loops that run side by side until stop. Both modes count
 * vectors in mVectors and keep the first fault in mFault, which play or stop hands back. The chain
 * is borrowed and must stay alive until stop.
 */
#include "hostsim/AudioThreads.hpp"

#include "hostsim/Clocks.hpp"
#include "hostsim/DspChain.hpp"
#include "hostsim/HostState.hpp"
#include "hostsim/ThreadRole.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <utility>

namespace tarno::hostsim
{

// Each thread has its own copy, starting as caller; the reference lets the host's threads set
// theirs when they begin.
ThreadRole& threadRole() noexcept
{
    thread_local ThreadRole role = ThreadRole::caller;
    return role;
}

// A thread of the host that runs one job at a time for a caller who waits
// for it to finish.
class AudioThreads::Worker
{
  public:
    explicit Worker(ThreadRole role) : mThread([this, role] { serve(role); }) {}

    ~Worker()
    {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mQuit = true;
        }
        mWake.notify_one();
        mThread.join();
    }

    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // returns: the fault the host recorded on this thread during the job.
    template <class Job> std::exception_ptr run(Job& job)
    {
        // The job is borrowed through a plain pointer, which works because this call blocks until
        // the job is done. There is one slot, so a second run must not begin before the first
        // returns.
        std::unique_lock<std::mutex> lock(mMutex);
        mJob = &job;
        mCall = [](void* j) { (*static_cast<Job*>(j))(); };
        mDone = false;
        mWake.notify_one();
        mFinished.wait(lock, [this] { return mDone; });
        return std::exchange(mHeld, nullptr);
    }

  private:
    void serve(ThreadRole role)
    {
        threadRole() = role;
        std::unique_lock<std::mutex> lock(mMutex);
        for (;;)
        {
            mWake.wait(lock, [this] { return mQuit || mJob != nullptr; });
            // Reached without a job only when quitting, so a job already handed over is still
            // finished first.
            if (mJob == nullptr)
                return;
            void* job = mJob;
            // Emptied before unlocking, or the next wait would run the same job again.
            mJob = nullptr;
            lock.unlock();
            std::exception_ptr held;
            try
            {
                mCall(job);
                held = HostState::takeHeld();
            }
            catch (...)
            {
                held = std::current_exception();
            }
            lock.lock();
            mHeld = std::move(held);
            mDone = true;
            mFinished.notify_one();
        }
    }

    std::mutex mMutex;
    std::condition_variable mWake;
    std::condition_variable mFinished;
    void* mJob = nullptr;
    void (*mCall)(void*) = nullptr;
    bool mDone = false;
    bool mQuit = false;
    std::exception_ptr mHeld;
    std::thread mThread; // last: it starts serving once the rest is built
};

AudioThreads::AudioThreads(Clocks& clocks) : mClocks(clocks) {}

AudioThreads::~AudioThreads()
{
    stop();
}

// Must follow a stop: assigning to a std::thread that is still joinable ends the program. The
// chain, start time and flags are set before the threads that read them exist. Deterministic mode
// launches nothing here; the first play makes its workers.
void AudioThreads::start(DspChain& chain, AudioMode mode)
{
    mChain = &chain;
    mMode = mode;
    mVectors.store(0);
    mStartNs = mClocks.nowNs();
    if (mode == AudioMode::freeRunning)
    {
        mClocks.followSteadyClock(true);
        mStopping.store(false);
        mAudioThread = std::thread([this] { runAudio(); });
        mSchedulerThread = std::thread([this] { runScheduler(); });
    }
}

// Joins first and clears afterwards, because the audio thread reads the chain and the sources
// through raw pointers. It may be called with nothing running, and mVectors keeps its count until
// the next start.
std::exception_ptr AudioThreads::stop() noexcept
{
    mStopping.store(true);
    if (mAudioThread.joinable())
        mAudioThread.join();
    if (mSchedulerThread.joinable())
        mSchedulerThread.join();
    mAudioWorker.reset();
    mSchedulerWorker.reset();
    mClocks.followSteadyClock(false);
    mSource.store(nullptr);
    mSources.clear();
    mChain = nullptr;
    std::lock_guard<std::mutex> lock(mFaultMutex);
    return std::exchange(mFault, nullptr);
}

std::int64_t AudioThreads::timeOfVector(long vector) const noexcept
{
    // Computed from the index rather than summed, so rounding errors do not build up: at 48000 Hz
    // with 64 samples, vector 3 starts 192 / 48000 s, or 4000000 ns, after mStartNs.
    const double seconds = static_cast<double>(vector) * static_cast<double>(mChain->vectorSize()) /
                           mChain->sampleRate();
    return mStartNs + std::llround(seconds * 1e9);
}

void AudioThreads::keepFault(std::exception_ptr e) noexcept
{
    if (!e)
        return;
    std::lock_guard<std::mutex> lock(mFaultMutex);
    if (!mFault)
        mFault = std::move(e);
}

std::exception_ptr AudioThreads::play(const Instance& target, long inlet, const double* samples,
                                      size_t count)
{
    if (!mAudioWorker)
    {
        mAudioWorker = std::make_unique<Worker>(ThreadRole::audio);
        mSchedulerWorker = std::make_unique<Worker>(ThreadRole::scheduler);
    }
    DspChain& chain = *mChain;
    const size_t vectorSize = static_cast<size_t>(chain.vectorSize());
    auto vector = [&chain] { chain.runVector(); };
    std::int64_t now = 0;
    auto tick = [this, &now] { mClocks.tick(now); };
    // 100 samples with a vector size of 64 give two vectors, the second fed 36 samples; a count of
    // 0 runs none. Each run waits for its worker, so feeding and setting the time happen while
    // both are idle. A fault does not end the loop.
    for (size_t at = 0; at < count; at += vectorSize)
    {
        chain.feed(&target, inlet, samples + at, std::min(vectorSize, count - at));
        // Perform routines see the time at which their vector starts; due clocks then run at its
        // end, which is the start of the next.
        mClocks.setTime(timeOfVector(mVectors.load()));
        keepFault(mAudioWorker->run(vector));
        now = timeOfVector(mVectors.fetch_add(1) + 1);
        mClocks.setTime(now);
        if (mClocks.anyDue(now))
            keepFault(mSchedulerWorker->run(tick));
    }
    std::lock_guard<std::mutex> lock(mFaultMutex);
    return std::exchange(mFault, nullptr);
}

void AudioThreads::loop(const Instance& target, long inlet, std::vector<double> samples)
{
    auto source = std::make_unique<Source>();
    source->target = &target;
    source->inlet = inlet;
    source->samples = std::move(samples);
    // The source is complete before it is published. Replaced ones stay in mSources until stop, as
    // the audio thread may still be reading them.
    mSource.store(source.get());
    mSources.push_back(std::move(source));
}

void AudioThreads::runAudio() noexcept
{
    threadRole() = ThreadRole::audio;
    using Clock = std::chrono::steady_clock;
    DspChain& chain = *mChain;
    const size_t vectorSize = static_cast<size_t>(chain.vectorSize());
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(static_cast<double>(vectorSize) / chain.sampleRate()));
    std::vector<double> vector(vectorSize, 0.0);
    const Source* source = nullptr;
    size_t position = 0;
    auto next = Clock::now();
    while (!mStopping.load())
    {
        // Read once per vector, so a vector does not mix two sources, and a new source starts at
        // its first sample.
        const Source* latest = mSource.load();
        if (latest != source)
        {
            source = latest;
            position = 0;
        }
        if (source != nullptr && !source->samples.empty())
        {
            for (double& sample : vector)
            {
                sample = source->samples[position];
                // The position carries over between vectors: 3 samples looped into vectors of 4
                // play as 0 1 2 0, then 1 2 0 1.
                position = (position + 1) % source->samples.size();
            }
            chain.feed(source->target, source->inlet, vector.data(), vectorSize);
        }
        else
        {
            chain.feed(nullptr, 0, nullptr, 0);
        }
        chain.runVector();
        mVectors.fetch_add(1);
        keepFault(HostState::takeHeld());

        // Paced as a sound card would; a thread that fell far behind (a
        // debugger, a loaded machine) starts afresh rather than racing.
        next += period;
        const auto now = Clock::now();
        // With 64 samples at 48000 Hz the limit is about 21 ms. A smaller delay is caught up,
        // since sleep_until returns at once for a time already past.
        if (now > next + 16 * period)
            next = now;
        std::this_thread::sleep_until(next);
    }
}

void AudioThreads::runScheduler() noexcept
{
    threadRole() = ThreadRole::scheduler;
    while (!mStopping.load())
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // An exception leaving this noexcept function would end the program, so it is kept for
        // stop to return and the ticking goes on.
        try
        {
            mClocks.tick(mClocks.nowNs());
        }
        catch (...)
        {
            keepFault(std::current_exception());
        }
        keepFault(HostState::takeHeld());
    }
}

} // namespace tarno::hostsim
