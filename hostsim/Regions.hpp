#pragma once

// Critical regions as the strict host keeps them: a lock one thread at a
// time holds and may enter again, which also knows which thread holds it,
// since when, and which object it belongs to. critical_new is given the
// address of the region's field: a field inside an object's record ties
// the region to that object; any other region, the null one among them
// (one for the whole process), belongs to nobody. What the host checks
// with it:
//   - a region held longer than kLongestHold is a fault of its object when
//     it is left: Max's own regions let a waiting thread in after that
//     time, unsafely. A thread that has waited that long reports it too,
//     on the console and on standard error (it may be deadlocked), and
//     goes on waiting: this host never lets two threads in;
//   - a thread holding an object's region may not call that object's
//     outlets, touch its attributes or send a notification: code of other
//     objects would run under the region (holdsRegionOf).
// For benchmarks it can also log how long each thread waited for an
// object's region (logWaits, takeWaits).

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace tarno::hostsim
{

class HostState;

} // namespace tarno::hostsim

// The lock is the holder's thread id, taken with one compare-and-swap when
// the region is free. A thread that finds it held waits on `released`,
// under a mutex of the host's own that only waiting and waking take.
struct _critical
{
    std::atomic<std::thread::id> holder{}; // none when free
    std::atomic<int> waiters{0};
    std::mutex guard;
    std::condition_variable released;
    long depth = 0;                                  // the holder's entries
    std::int64_t sinceMs = 0;                        // the holder's first entry
    const tarno::hostsim::HostState* host = nullptr; // the Host of its object
    int object = 0;                                  // the object it belongs to, 0 for none
};

namespace tarno::hostsim::regions
{

constexpr std::chrono::milliseconds kLongestHold{500};

// The hold above which leaving a region is a fault: kLongestHold unless a
// test whose frames are huge by design allows more (its instrumented build
// may take longer over one than Max allows, which says nothing about the
// object's code).
void allowHoldsUpTo(std::chrono::milliseconds limit) noexcept;

// A new region for the field at `field`, tied to the object of the live
// host whose record holds that address.
_critical* create(const void* field);
// The null region's.
_critical& global() noexcept;
void enter(_critical& region);
void exit(_critical& region);
void destroy(_critical* region) noexcept;
// Whether the calling thread holds a region of the live host's object.
bool holdsRegionOf(const HostState& host, int object) noexcept;

// A thread that found an object's region held, and how long it waited.
struct Wait
{
    int object;
    std::thread::id thread;
    double micros;
};
// While on, every wait for a region that belongs to an object is logged.
void logWaits(bool on) noexcept;
// The waits logged since the last call, oldest first.
std::vector<Wait> takeWaits();

} // namespace tarno::hostsim::regions
