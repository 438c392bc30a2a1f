#pragma once

// Clocks and the scheduler that runs their routines. A clock is a due time
// in an atomic: clock_delay and clock_unset may come from any thread, the
// audio thread among them (the platform's way for a perform routine to
// hand work on), and neither locks nor allocates. Clocks are found through
// a table that readers search without a lock, so a pointer the host did
// not hand out is never dereferenced.
//
// Time is logical, in nanoseconds. Driven by the deterministic audio, it
// moves a vector at a time; free-running, it follows the steady clock.
// Each tick of the scheduler runs, on the calling thread, every clock that
// was due when the tick began, earliest first (clocks due together in the
// order they were set); a clock set during a tick, even to fall due at
// once, waits for the next one.
//
// A freed clock never runs again: freeing unsets it and, when its routine
// runs on another thread at that moment, waits for it to return. Records
// stay until the Host goes, so a call on a freed clock is caught, not a
// crash.

#include "maxapi/maxapi.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

namespace tarno::hostsim
{

struct ClockRecord
{
    static constexpr std::int64_t kUnset = std::numeric_limits<std::int64_t>::max();

    t_object header{};        // what the module holds: &header
    void* argument = nullptr; // clock_new's obj, handed to the routine
    method routine = nullptr;
    std::atomic<std::int64_t> dueNs{kUnset};
    std::atomic<std::uint64_t> order{0}; // when it was set, among clocks due together
    std::atomic<bool> freed{false};
    std::atomic<bool> running{false};
};

class Clocks
{
  public:
    Clocks();
    ~Clocks();
    Clocks(const Clocks&) = delete;
    Clocks& operator=(const Clocks&) = delete;

    // returns: the new clock, or null when the Host has made as many as it
    // can tell apart (kCapacity).
    ClockRecord* create(void* argument, method routine);
    // returns: the record of a clock this Host handed out (freed or not), or
    // null. Takes no lock.
    ClockRecord* find(const void* clock) const noexcept;

    // Sets the clock to fall due delayMs from now (a negative delay is
    // none). returns: false for a freed clock, which stays unset.
    bool set(ClockRecord& clock, double delayMs) noexcept;
    void unset(ClockRecord& clock) noexcept;
    // Unsets and frees the clock.
    void release(ClockRecord& clock) noexcept;
    // Releases every live clock whose argument lies in [begin, begin + size).
    // returns: whether one of them was still set.
    bool releaseClocksOf(const void* begin, size_t size) noexcept;

    std::int64_t nowNs() const noexcept;
    // Deterministic time: it stands at ns until set again.
    void setTime(std::int64_t ns) noexcept;
    // Free-running time: on, it goes on from where it stands with the
    // steady clock; off, it stands where it got to.
    void followSteadyClock(bool on) noexcept;

    bool anyDue(std::int64_t nowNs) const;
    // One tick of the scheduler at time nowNs, on the calling thread.
    void tick(std::int64_t nowNs);

    static constexpr size_t kCapacity = 12288;

  private:
    class Table;

    mutable std::mutex mMutex; // guards mRecords and writes to mTable
    std::vector<std::unique_ptr<ClockRecord>> mRecords;
    std::unique_ptr<Table> mTable;
    std::atomic<std::uint64_t> mNextOrder{1};
    std::atomic<std::int64_t> mTimeNs{0};         // deterministic time
    std::atomic<std::int64_t> mSteadyOriginNs{0}; // steady time at logical 0
    std::atomic<bool> mSteady{false};
};

} // namespace tarno::hostsim
