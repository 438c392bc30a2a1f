#pragma once

// Keeping exceptions from crossing back into a host. Every entry point a
// host calls runs its work through runContained; the binding supplies how a
// failure reaches its host's console, and both hosts describe a failure in
// the same words.

#include <cstddef>
#include <exception>
#include <new>

namespace tarno::client::impl
{

// Runs body. When it throws, report is called once with what failed, as
// text: "out of memory", the exception's own message, or "unknown failure".
// requires: report does not throw.
// returns: false when body threw.
template <typename Body, typename Report> bool runContained(Body&& body, Report&& report) noexcept
{
    try
    {
        body();
        return true;
    }
    catch (const std::bad_alloc&)
    {
        report("out of memory");
    }
    catch (const std::exception& e)
    {
        report(e.what());
    }
    catch (...)
    {
        report("unknown failure");
    }
    return false;
}

// What a contained call said failed, kept in place without a heap request
// (the failure may be the heap's), so that it can be shown once the
// object's region is left: console lines are posted outside it.
class Failure
{
  public:
    static constexpr std::size_t kTextSize = 200;

    // Keeps the first failure; the text is cut to fit.
    void record(const char* what) noexcept
    {
        if (mHappened)
            return;
        mHappened = true;
        std::size_t i = 0;
        for (; what != nullptr && what[i] != '\0' && i + 1 < kTextSize; ++i)
            mText[i] = what[i];
        mText[i] = '\0';
    }

    explicit operator bool() const noexcept { return mHappened; }
    const char* text() const noexcept { return mText; }

  private:
    char mText[kTextSize] = {};
    bool mHappened = false;
};

// runContained, with the failure recorded for later.
template <typename Body> bool runContained(Body&& body, Failure& failure) noexcept
{
    return runContained(static_cast<Body&&>(body),
                        [&failure](const char* what) { failure.record(what); });
}

} // namespace tarno::client::impl
