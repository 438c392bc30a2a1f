#include "hostsim/Regions.hpp"

#include "hostsim/HostState.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

namespace tarno::hostsim::regions
{

namespace
{

// Milliseconds from a clock that is cheap to read, good to a few of them:
// every region is timed, and the frame path takes one per list.
std::int64_t nowMs() noexcept
{
#if defined(__linux__)
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
#else
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
#endif
}

// The regions the calling thread holds, each once however often entered.
std::vector<_critical*>& heldHere() noexcept
{
    thread_local std::vector<_critical*> held;
    return held;
}

// A fault of the region's object, when it is still there; else of nobody.
void faultOfRegion(const _critical& region, const std::string& text)
{
    HostState* host = HostState::current();
    if (host == nullptr)
        return;
    const Instance* owner = region.host == host ? host->byNumber(region.object) : nullptr;
    host->faultOf(owner, owner != nullptr ? text : "a critical region " + text);
}

} // namespace

_critical* create(const void* field)
{
    auto* region = new _critical();
    if (HostState* host = HostState::current())
    {
        region->host = host;
        region->object = host->numberOfRecordHolding(field);
    }
    return region;
}

_critical& global() noexcept
{
    static _critical* region = new _critical();
    return *region;
}

namespace
{

bool take(_critical& region, std::thread::id me) noexcept
{
    std::thread::id none;
    return region.holder.compare_exchange_strong(none, me);
}

std::atomic<bool> gLoggingWaits{false};
std::atomic<std::int64_t> gLongestAllowedHoldMs{kLongestHold.count()};
std::mutex gWaitLogMutex;
std::vector<Wait>& waitLog()
{
    static std::vector<Wait> log;
    return log;
}

void logWait(const _critical& region, std::thread::id me,
             std::chrono::steady_clock::time_point since)
{
    const double micros =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - since).count();
    std::lock_guard<std::mutex> lock(gWaitLogMutex);
    waitLog().push_back(Wait{region.object, me, micros});
}

// Waits for the region to be free and takes it.
void waitFor(_critical& region, std::thread::id me)
{
    const bool logging = region.object != 0 && gLoggingWaits.load(std::memory_order_relaxed);
    const auto since =
        logging ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{};
    std::unique_lock<std::mutex> guard(region.guard);
    ++region.waiters;
    auto taken = [&] { return take(region, me); };
    // A deadline on the system clock: its wait is one every tool knows.
    const auto deadline = std::chrono::system_clock::now() + kLongestHold;
    if (!region.released.wait_until(guard, deadline, taken))
    {
        guard.unlock();
        const std::string text = "waited " + std::to_string(kLongestHold.count()) +
                                 " ms for its critical region, which another thread holds: Max "
                                 "would let this thread in now, unsafely";
        std::fprintf(stderr, "hostsim: %s\n", text.c_str());
        faultOfRegion(region, text);
        guard.lock();
        region.released.wait(guard, taken);
    }
    --region.waiters;
    guard.unlock();
    if (logging)
        logWait(region, me, since);
}

} // namespace

void enter(_critical& region)
{
    const std::thread::id me = std::this_thread::get_id();
    if (region.holder.load(std::memory_order_relaxed) == me)
    {
        ++region.depth;
        return;
    }
    if (!take(region, me))
        waitFor(region, me);
    region.depth = 1;
    region.sinceMs = nowMs();
    heldHere().push_back(&region);
}

void exit(_critical& region)
{
    if (region.holder.load(std::memory_order_relaxed) != std::this_thread::get_id())
    {
        faultOfRegion(region, "left by a thread that does not hold it");
        return;
    }
    if (--region.depth > 0)
        return;
    const std::int64_t heldMs = nowMs() - region.sinceMs;
    auto& held = heldHere();
    held.erase(std::remove(held.begin(), held.end(), &region), held.end());
    region.holder.store(std::thread::id());
    // A waiter counts itself, under the guard, before it tries to take the
    // region: either it sees the region free or it is counted here.
    if (region.waiters.load() > 0)
    {
        std::lock_guard<std::mutex> guard(region.guard);
        region.released.notify_all();
    }
    if (heldMs > gLongestAllowedHoldMs.load(std::memory_order_relaxed))
        faultOfRegion(region, "held its critical region for " + std::to_string(heldMs) +
                                  " ms: Max lets a waiting thread in after " +
                                  std::to_string(kLongestHold.count()) + " ms, unsafely");
}

void allowHoldsUpTo(std::chrono::milliseconds limit) noexcept
{
    gLongestAllowedHoldMs.store(limit.count(), std::memory_order_relaxed);
}

void logWaits(bool on) noexcept
{
    gLoggingWaits.store(on, std::memory_order_relaxed);
}

std::vector<Wait> takeWaits()
{
    std::lock_guard<std::mutex> lock(gWaitLogMutex);
    return std::exchange(waitLog(), {});
}

void destroy(_critical* region) noexcept
{
    if (region == nullptr)
        return;
    // Freed while this thread still holds it: forget it here, so that no
    // check looks at it again.
    auto& held = heldHere();
    held.erase(std::remove(held.begin(), held.end(), region), held.end());
    delete region;
}

bool holdsRegionOf(const HostState& host, int object) noexcept
{
    for (const _critical* region : heldHere())
        if (region->host == &host && region->object == object)
            return true;
    return false;
}

} // namespace tarno::hostsim::regions
