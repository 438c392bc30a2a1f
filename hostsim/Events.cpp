/*
 * Turns what happens inside the host into events and held exceptions. Console text and other
 * events pass through emit to the listener and then the recorded list. Exceptions raised under a
 * module's calls are parked per thread until the facade calls rethrowHeld.
 */
#include "hostsim/HostError.hpp"
#include "hostsim/HostState.hpp"

#include <utility>

namespace tarno::hostsim
{

namespace
{

// The exception a facade call rethrows when it returns, kept per thread: it
// goes back to the call on the thread that caused it.
std::exception_ptr& heldOnThisThread() noexcept
{
    thread_local std::exception_ptr held;
    return held;
}

} // namespace

void HostState::errorFor(const Instance& obj, const std::string& text)
{
    console(obj.record, ConsoleLevel::error, obj.cls->name + ": " + text);
}

// Reports twice over: a console event at once, and a HostError that the facade call throws when it
// returns.
void HostState::fault(const Instance& obj, const std::string& text)
{
    errorFor(obj, text);
    holdException(std::make_exception_ptr(HostError(obj.cls->name + ": " + text)));
}

void HostState::faultOf(const Instance* obj, const std::string& text)
{
    if (obj != nullptr)
    {
        fault(*obj, text);
        return;
    }
    console(nullptr, ConsoleLevel::error, text);
    holdException(std::make_exception_ptr(HostError(text)));
}

void HostState::console(const void* x, ConsoleLevel level, std::string text)
{
    // Text that belongs to no known object is reported under number 0.
    const Instance* owner = ownerOf(x);
    emit(ConsoleEvent{owner ? owner->number : 0, level, std::move(text)});
}

void HostState::emit(HostEvent event)
{
    if (listener)
    {
        try
        {
            // Called before the event is moved into the list and without holding mEvents, so a
            // listener may call takeEvents. If it throws, the event is still recorded.
            listener(event);
        }
        catch (...)
        {
            holdException(std::current_exception());
        }
    }
    if (recording)
    {
        std::lock_guard<std::mutex> lock(mEvents);
        events.push_back(std::move(event));
    }
}

std::vector<HostEvent> HostState::takeEvents()
{
    std::vector<HostEvent> taken;
    std::lock_guard<std::mutex> lock(mEvents);
    // The swap keeps the lock short and leaves the list empty, so an event is handed out once.
    taken.swap(events);
    return taken;
}

void HostState::clearEvents() noexcept
{
    std::lock_guard<std::mutex> lock(mEvents);
    events.clear();
}

void HostState::holdException(std::exception_ptr e) noexcept
{
    auto& held = heldOnThisThread();
    // The first exception wins; later ones are often just its consequences and are dropped.
    if (!held)
        held = std::move(e);
}

void HostState::rethrowHeld()
{
    auto& held = heldOnThisThread();
    if (held)
    {
        std::exception_ptr e = std::move(held);
        // Cleared before the throw, or the next facade call on this thread would report the same
        // exception again.
        held = nullptr;
        std::rethrow_exception(e);
    }
}

std::exception_ptr HostState::takeHeld() noexcept
{
    return std::exchange(heldOnThisThread(), nullptr);
}

void HostState::discardHeld() noexcept
{
    heldOnThisThread() = nullptr;
}

} // namespace tarno::hostsim
