#include "tools/tarnomax/EndSignals.hpp"

#ifdef _WIN32

namespace tarno::tools
{

// Windows ends a console program on Ctrl-C from a thread of its own and
// has no TERM or HUP; nothing is waited for there.
void flushOnEndSignals(bool) {}

} // namespace tarno::tools

#else

#include <csignal>
#include <cstdio>
#include <pthread.h>

namespace tarno::tools
{

namespace
{

sigset_t gWaited;

extern "C" void* waitForEnd(void*)
{
    int signal = 0;
    if (sigwait(&gWaited, &signal) != 0)
        return nullptr;
    std::fflush(stdout);
    // End as the signal would have: its default action, on this thread.
    std::signal(signal, SIG_DFL);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, signal);
    pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    std::raise(signal);
    return nullptr;
}

// The waiting thread needs next to no stack; a small one lets it start
// under a tight address-space limit too.
bool startWaiting()
{
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return false;
    pthread_attr_setstacksize(&attributes, 64 * 1024);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    const bool started = pthread_create(&thread, &attributes, waitForEnd, nullptr) == 0;
    pthread_attr_destroy(&attributes);
    return started;
}

} // namespace

void flushOnEndSignals(bool interrupt)
{
    sigset_t all;
    sigemptyset(&all);
    sigaddset(&all, SIGINT);
    sigaddset(&all, SIGTERM);
    sigaddset(&all, SIGHUP);
    gWaited = all;
    if (!interrupt)
        sigdelset(&gWaited, SIGINT);
    // The waiting thread is made with all three blocked, so that a
    // process-wide INT never lands there when the prompt handles it.
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &all, &previous);
    if (!startWaiting())
    {
        // Without the thread the signals keep their usual effect.
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        return;
    }
    // This thread, and every one it makes, leaves the waited signals to
    // the waiting thread; INT, when not waited for, is handled here as before.
    if (!interrupt && sigismember(&previous, SIGINT) == 0)
    {
        sigset_t interruptOnly;
        sigemptyset(&interruptOnly);
        sigaddset(&interruptOnly, SIGINT);
        pthread_sigmask(SIG_UNBLOCK, &interruptOnly, nullptr);
    }
}

} // namespace tarno::tools

#endif
