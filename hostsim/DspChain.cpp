/*
 * Holds the perform routines of one audio run and calls them a vector at a time. add gives each
 * routine its own zeroed buffers, feed fills the inlets before a vector, and runVector calls the
 * routines in order. remove may come from another thread: it marks entries instead of erasing
 * them, and uses mPerforming to wait out a routine in progress.
 */
#include "hostsim/DspChain.hpp"

#include "hostsim/ThreadRole.hpp"

#include <algorithm>
#include <thread>

namespace tarno::hostsim
{

// Per thread, and set by runVector just around each perform call, so code called from a routine
// can tell which object is performing.
const Instance*& performingObject() noexcept
{
    thread_local const Instance* object = nullptr;
    return object;
}

DspChain::DspChain(double sampleRate, long vectorSize)
    : mSampleRate(sampleRate), mVectorSize(vectorSize)
{
}

void DspChain::add(const Instance& obj, t_object* record, long signalInlets, long signalOutlets,
                   t_perfroutine64 perform, long flags, void* userparam)
{
    auto e = std::make_unique<Entry>();
    e->object = &obj;
    e->record = record;
    e->perform = perform;
    e->flags = flags;
    e->userparam = userparam;
    // Negative counts become zero before the cast, which would otherwise turn them into huge
    // sizes.
    const size_t ins = static_cast<size_t>(std::max(signalInlets, 0L));
    const size_t outs = static_cast<size_t>(std::max(signalOutlets, 0L));
    // Two inlets and one outlet give three buffers, 0 and 1 for ins and 2 for outs. The pointers
    // taken below hold only while buffers is never resized.
    e->buffers.assign(ins + outs, std::vector<double>(static_cast<size_t>(mVectorSize), 0.0));
    for (size_t i = 0; i < ins + outs; ++i)
        (i < ins ? e->ins : e->outs).push_back(e->buffers[i].data());
    mEntries.push_back(std::move(e));
}

bool DspChain::holds(const Instance& obj) const noexcept
{
    return std::any_of(mEntries.begin(), mEntries.end(),
                       [&](const auto& e) { return e->object == &obj && !e->removed.load(); });
}

void DspChain::feed(const Instance* fed, long inlet, const double* samples, size_t count) noexcept
{
    // Ten samples for a vector of 64 leave 54 zeros behind them; samples beyond a vector are not
    // copied.
    const size_t n = std::min(count, static_cast<size_t>(mVectorSize));
    for (auto& e : mEntries)
    {
        // Outlets too: a routine that writes them in place of its inlets
        // (the host may pass the same buffers) still starts from silence.
        for (auto& buffer : e->buffers)
            std::fill(buffer.begin(), buffer.end(), 0.0);
        if (e->object == fed && inlet >= 0 && static_cast<size_t>(inlet) < e->ins.size())
            std::copy(samples, samples + n, e->ins[static_cast<size_t>(inlet)]);
    }
}

void DspChain::runVector() noexcept
{
    for (auto& e : mEntries)
    {
        // Announced before the check, so that remove either sees the routine
        // running and waits, or is seen here and the routine is skipped.
        mPerforming.store(e.get());
        if (!e->removed.load())
        {
            performingObject() = e->object;
            e->perform(e->record, &mHandle, e->ins.data(), static_cast<long>(e->ins.size()),
                       e->outs.data(), static_cast<long>(e->outs.size()), mVectorSize, e->flags,
                       e->userparam);
            performingObject() = nullptr;
        }
        mPerforming.store(nullptr);
    }
}

void DspChain::remove(const Instance& obj) noexcept
{
    for (auto& e : mEntries)
    {
        if (e->object != &obj)
            continue;
        e->removed.store(true);
        // On the audio thread the running routine may be the caller itself, so waiting would never
        // end. The loop goes on because an object can have several entries.
        if (threadRole() == ThreadRole::audio)
            continue;
        while (mPerforming.load() == e.get())
            std::this_thread::yield();
    }
}

} // namespace tarno::hostsim
