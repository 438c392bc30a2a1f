#pragma once

// Which of the host's threads the caller is on. The host starts two of its
// own when audio runs: the audio thread, which calls perform routines, and
// the scheduler thread, which runs clock routines. Every other thread is a
// caller of the facade (a test's, a tool's), as Max's main thread would be.

namespace tarno::hostsim
{

struct Instance;

enum class ThreadRole
{
    caller,
    audio,
    scheduler
};

// The calling thread's role; set once by the threads the host starts.
ThreadRole& threadRole() noexcept;

// On the audio thread, the object whose perform routine is running; null
// between routines and on every other thread.
const Instance*& performingObject() noexcept;

} // namespace tarno::hostsim
