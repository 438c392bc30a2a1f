// The host calls an object from two threads at once: frames from its
// scheduler thread, attribute changes and messages from its main thread.
// Run for a few seconds (TARNO_THREAD_TEST_SECONDS overrides), and under the
// thread sanitizer in scripts/test, which also reports any data race.

#include "ModuleFixture.hpp"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <random>
#include <thread>

namespace tarno::hosttest
{
namespace
{

// One thread sends frames while another changes attributes, sends messages and reads values back,
// and the listener checks the lists as they leave. It runs on whichever thread is sending, so it
// compares thread ids before it touches the unlocked counters. The lists of a frame depend on each
// other: outlet 2 sets the count that the lists from outlets 1 and 0 must match. The totals are
// compared after both threads have been joined.
TEST_F(ModuleTest, FramesAndUserInterfaceMessagesFromTwoThreadsAtOnce)
{
    // Must agree with @maxnumvoices in the box text below: it bounds both the random numvoices
    // values and the number of states a frame may carry.
    constexpr std::int64_t kMaxVoices = 8;
    const int object = make("4 @maxnumvoices 8");
    host.setRecording(false);

    std::mutex faultMutex;
    std::vector<std::string> faults;
    // Both threads can report, hence the lock. The cap of 20 keeps a fault that repeats with each
    // frame from filling memory.
    const auto fault = [&](std::string text)
    {
        std::lock_guard<std::mutex> lock(faultMutex);
        if (faults.size() < 20)
            faults.push_back(std::move(text));
    };

    // Only the frame thread touches these, from inside its own deliveries.
    std::thread::id frameThread;
    std::int64_t framesSeen = 0;
    std::size_t stateCount = 0;

    host.setListener(
        [&](const hostsim::HostEvent& event)
        {
            if (const auto* line = std::get_if<ConsoleEvent>(&event))
            {
                if (line->level == ConsoleLevel::error)
                    fault("error line: " + line->text);
                return;
            }
            const auto* sent = std::get_if<OutletEvent>(&event);
            if (sent == nullptr || sent->selector != "list" || sent->outlet > 2)
                return;
            // Returning here also keeps this thread away from framesSeen and stateCount, which
            // have no lock.
            if (std::this_thread::get_id() != frameThread)
            {
                fault("a list left outlet " + std::to_string(sent->outlet) +
                      " on the user-interface thread");
                return;
            }
            if (sent->outlet == 2)
            {
                ++framesSeen;
                // The other thread may change the count while the frame is
                // sent; the frame's own lists carry the count it ran with.
                stateCount = sent->atoms.size();
                if (stateCount < 1 || static_cast<std::int64_t>(stateCount) > kMaxVoices)
                    fault("states for " + std::to_string(stateCount) + " voices");
                // The range is tested before the cast, so a NaN or a huge value fails without
                // being converted to int. A state of 2.5 passes the range but differs from its
                // truncation, 2.
                for (const double state : numbers(sent->atoms))
                    if (!(state >= 0 && state <= 4 && state == static_cast<int>(state)))
                        fault("state " + std::to_string(state));
            }
            else if (sent->atoms.size() != stateCount)
            {
                fault("outlet " + std::to_string(sent->outlet) + " sent " +
                      std::to_string(sent->atoms.size()) + " values after " +
                      std::to_string(stateCount) + " states");
            }
        });

    std::atomic<bool> go{false};
    std::atomic<bool> stop{false};
    std::int64_t framesSent = 0;
    std::int64_t messagesSent = 0;

    std::thread frames(
        [&]
        {
            std::mt19937 random(1);
            std::uniform_real_distribution<double> unit(0.0, 1.0);
            std::vector<double> freqs, mags;
            while (!go.load())
                std::this_thread::yield();
            while (!stop.load())
            {
                // Gives 0 to 40 peaks, so empty frames and frames with far more peaks than the 8
                // voices both occur.
                const int peaks = static_cast<int>(random() % 41);
                freqs.clear();
                mags.clear();
                for (int k = 0; k < peaks; ++k)
                {
                    // The jitter stays below 3 Hz against steps of 97, so the frequencies rise
                    // strictly: the first lies in 100 to 103, the second in 197 to 200.
                    freqs.push_back(100.0 + 97.0 * k + 3.0 * unit(random));
                    mags.push_back(0.01 + unit(random));
                }
                if (peaks == 1)
                {
                    // The magnitude must go into the right inlet first, because the frequency on
                    // the left inlet runs the frame.
                    host.send(object, 1, {Atom{mags[0]}});
                    host.send(object, 0, {Atom{freqs[0]}});
                }
                else
                {
                    frame(object, freqs, mags);
                }
                ++framesSent;
            }
        });
    // Set before go is raised. The frame thread spins on go until then, so its first delivery
    // already finds the id in place.
    frameThread = frames.get_id();
    go.store(true);

    std::thread userInterface(
        [&]
        {
            std::mt19937 random(2);
            const char* attributes[] = {"numvoices",   "prioritisedvoices", "birthlowthreshold",
                                        "mintracklen", "trackmagrange",     "trackfreqrange",
                                        "trackprob",   "warnings",          "maxnumvoices"};
            while (!stop.load())
            {
                // Two of the eight values change numvoices, which makes it the most frequent
                // change; the value 7 falls to the default and reads attributes.
                switch (random() % 8)
                {
                case 0:
                case 1:
                    host.setAttribute(object, "numvoices",
                                      {Atom{static_cast<std::int64_t>(random() % kMaxVoices) + 1}});
                    break;
                case 2:
                    // Dividing by 99 includes both ends of the range: 0 / 99 is 0 and 99 / 99 is
                    // exactly 1.
                    host.setAttribute(object, "trackprob", {Atom{(random() % 100) / 99.0}});
                    host.setAttribute(object, "mintracklen",
                                      {Atom{static_cast<std::int64_t>(random() % 5)}});
                    host.setAttribute(object, "prioritisedvoices",
                                      {Atom{static_cast<std::int64_t>(random() % 2)}});
                    break;
                case 3:
                    host.send(object, 0, "clear", {});
                    break;
                case 4:
                    host.send(object, 0, "reset", {});
                    break;
                case 5:
                    host.startAudio();
                    break;
                case 6:
                    host.sendText(object, 0, "numvoices 3");
                    break;
                default:
                    for (const char* name : attributes)
                        host.getAttribute(object, name);
                    break;
                }
                ++messagesSent;
            }
        });

    std::this_thread::sleep_for(std::chrono::duration<double>(threadTestSeconds(3.0)));
    stop.store(true);
    // Both joins come before the listener is removed and the counters are read: the listener
    // refers to locals of this test, and the plain integers are written by the threads.
    frames.join();
    userInterface.join();
    host.setListener(nullptr);

    EXPECT_TRUE(faults.empty()) << faults.front();
    // Without these two checks a run in which a thread did nothing would pass.
    EXPECT_GT(framesSent, 0);
    EXPECT_GT(messagesSent, 0);
    // A list on the right inlet that the object took for one on the left
    // would have run a frame of its own.
    EXPECT_EQ(framesSeen, framesSent);
    RecordProperty("frames", std::to_string(framesSent));
    RecordProperty("messages", std::to_string(messagesSent));
}

} // namespace
} // namespace tarno::hosttest
