/*
 * Keeps clock records and runs their routines when they come due. create appends a record under
 * mMutex and publishes it in a lock-free table, through which find turns a handle back into its
 * record. set, unset and release then work on the record's atomics alone, while tick copies out
 * the due clocks under the lock and calls their routines after letting it go. release and tick
 * meet through freed and running, whose default sequentially consistent order lets at least one
 * side see the other.
 */
#include "hostsim/Clocks.hpp"

#include "hostsim/Registry.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace tarno::hostsim
{

namespace
{

std::int64_t steadyNs() noexcept
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The clock whose routine runs on this thread, so that a routine may free
// its own clock without waiting for itself.
const ClockRecord*& runningHere() noexcept
{
    thread_local const ClockRecord* clock = nullptr;
    return clock;
}

} // namespace

// An open-addressing table of the clocks by their handle that only grows:
// slots go from empty to a clock once, so readers probe it without a lock
// while one writer at a time (under the Clocks mutex) adds to it.
class Clocks::Table
{
  public:
    static constexpr size_t kSlots = 16384; // kCapacity is three quarters of it

    Table() : mSlots(new std::atomic<ClockRecord*>[kSlots])
    {
        for (size_t i = 0; i < kSlots; ++i)
            mSlots[i].store(nullptr, std::memory_order_relaxed);
    }

    // The caller holds mMutex, so the relaxed load already sees earlier inserts. The probe ends
    // because kCapacity leaves at least 4096 slots empty.
    void insert(ClockRecord* clock) noexcept
    {
        for (size_t i = slotOf(&clock->header);; i = (i + 1) % kSlots)
        {
            if (mSlots[i].load(std::memory_order_relaxed) == nullptr)
            {
                // Pairs with the acquire in find: a reader that sees the pointer also sees the
                // argument and routine written before it.
                mSlots[i].store(clock, std::memory_order_release);
                return;
            }
        }
    }

    // An empty slot ends the probe and proves the handle absent, because slots are never emptied
    // again.
    ClockRecord* find(const void* handle) const noexcept
    {
        for (size_t i = slotOf(handle);; i = (i + 1) % kSlots)
        {
            ClockRecord* held = mSlots[i].load(std::memory_order_acquire);
            if (held == nullptr || &held->header == handle)
                return held;
        }
    }

  private:
    static size_t slotOf(const void* handle) noexcept
    {
        const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(handle));
        // The shift by 50 keeps the top 14 bits of the product, 0 to 16383, which is exactly the
        // range of kSlots.
        return static_cast<size_t>(((bits >> 4) * 0x9e3779b97f4a7c15ull) >> 50) % kSlots;
    }

    std::unique_ptr<std::atomic<ClockRecord*>[]> mSlots;
};

Clocks::Clocks() : mTable(std::make_unique<Table>()) {}

Clocks::~Clocks() = default;

ClockRecord* Clocks::create(void* argument, method routine)
{
    auto clock = std::make_unique<ClockRecord>();
    clock->argument = argument;
    clock->routine = routine;
    std::lock_guard<std::mutex> lock(mMutex);
    // Freed clocks count as well, since their records are never erased.
    if (mRecords.size() >= kCapacity)
        return nullptr;
    ClockRecord* raw = clock.get();
    mRecords.push_back(std::move(clock));
    mTable->insert(raw);
    return raw;
}

ClockRecord* Clocks::find(const void* clock) const noexcept
{
    return clock == nullptr ? nullptr : mTable->find(clock);
}

bool Clocks::set(ClockRecord& clock, double delayMs) noexcept
{
    if (clock.freed.load())
        return false;
    // Milliseconds to nanoseconds: 2.5 gives 2500000. A NaN or infinite delay counts as none.
    const double delayNs = std::isfinite(delayMs) ? std::max(delayMs, 0.0) * 1e6 : 0.0;
    const double due = static_cast<double>(nowNs()) + delayNs;
    clock.order.store(mNextOrder.fetch_add(1, std::memory_order_relaxed),
                      std::memory_order_relaxed);
    // A due time too large for the integer is held one below kUnset, so the cast stays defined and
    // the clock still counts as set. Storing it after order means a tick that sees this due time
    // finds its order too.
    clock.dueNs.store(due >= 9.2e18 ? ClockRecord::kUnset - 1 : static_cast<std::int64_t>(due));
    return true;
}

void Clocks::unset(ClockRecord& clock) noexcept
{
    clock.dueNs.store(ClockRecord::kUnset);
}

void Clocks::release(ClockRecord& clock) noexcept
{
    clock.freed.store(true);
    clock.dueNs.store(ClockRecord::kUnset);
    // A routine that frees its own clock would otherwise wait here for itself to return.
    if (runningHere() == &clock)
        return;
    while (clock.running.load())
        std::this_thread::yield();
}

bool Clocks::releaseClocksOf(const void* begin, size_t size) noexcept
{
    const auto* first = static_cast<const char*>(begin);
    // Collected under the lock but released after it, because release may wait for a routine that
    // itself needs mMutex, for instance to create a clock.
    std::vector<ClockRecord*> left;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        for (const auto& c : mRecords)
        {
            const auto* argument = static_cast<const char*>(c->argument);
            if (!c->freed.load() && argument >= first && argument < first + size)
                left.push_back(c.get());
        }
    }
    bool wasSet = false;
    for (ClockRecord* c : left)
    {
        wasSet = wasSet || c->dueNs.load() != ClockRecord::kUnset;
        release(*c);
    }
    return wasSet;
}

std::int64_t Clocks::nowNs() const noexcept
{
    if (mSteady.load())
        return steadyNs() - mSteadyOriginNs.load();
    return mTimeNs.load();
}

void Clocks::setTime(std::int64_t ns) noexcept
{
    mTimeNs.store(ns);
}

void Clocks::followSteadyClock(bool on) noexcept
{
    // Switching on twice must not take a new origin from mTimeNs, which stands still while the
    // steady clock is followed.
    if (on == mSteady.load())
        return;
    if (on)
    {
        // With logical time at 5 and the steady clock at 100 the origin is 95, so at steady 102
        // nowNs gives 7. The origin goes in before the flag that makes nowNs use it.
        mSteadyOriginNs.store(steadyNs() - mTimeNs.load());
        mSteady.store(true);
    }
    else
    {
        mTimeNs.store(nowNs());
        mSteady.store(false);
    }
}

bool Clocks::anyDue(std::int64_t now) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return std::any_of(mRecords.begin(), mRecords.end(),
                       [now](const auto& c) { return c->dueNs.load() <= now; });
}

void Clocks::tick(std::int64_t now)
{
    struct Due
    {
        ClockRecord* clock;
        std::int64_t dueNs;
        std::uint64_t order;
    };
    // A snapshot, so clocks set by the routines below wait for the next tick. The pointers outlast
    // the lock because records are never erased.
    std::vector<Due> due;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        for (const auto& c : mRecords)
        {
            const std::int64_t at = c->dueNs.load();
            if (at <= now)
                due.push_back({c.get(), at, c->order.load()});
        }
    }
    std::sort(due.begin(), due.end(),
              [](const Due& a, const Due& b)
              { return a.dueNs != b.dueNs ? a.dueNs < b.dueNs : a.order < b.order; });
    for (const Due& d : due)
    {
        ClockRecord& c = *d.clock;
        // Announced before the checks, so that release either sees the
        // routine running and waits, or is seen here and the clock skipped.
        c.running.store(true);
        std::int64_t expected = d.dueNs;
        // A clock unset, freed or set again since the tick began does not
        // run now.
        if (!c.freed.load() && c.dueNs.compare_exchange_strong(expected, ClockRecord::kUnset))
        {
            // The exchange has already unset the clock, so a routine that sets its own clock again
            // keeps the new due time.
            runningHere() = &c;
            callAs<void (*)(void*)>(c.routine)(c.argument);
            runningHere() = nullptr;
        }
        c.running.store(false);
    }
}

} // namespace tarno::hostsim
