// Two objects wired into each other and driven from two threads at once, as
// a patch can wire them in the real host: frames into A on the scheduler
// thread, frames and messages into B from the main thread (a deferred path).
// An object that kept its region while sending deadlocked here within a
// second: one thread held A and waited for B inside A's outlet while the
// other held B and waited for A. Each frame must still leave its object
// complete and in order (states, magnitudes, frequencies), whichever thread
// sent it, and nothing may be refused as feedback. Run for a second per case
// (TARNO_THREAD_TEST_SECONDS overrides), and under the thread sanitizer in
// scripts/test.

#include "ModuleFixture.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <ostream>
#include <random>
#include <thread>
#include <tuple>

namespace tarno::hosttest
{
namespace
{

struct ObjectModule
{
    const char* className;
    const char* path;
};

struct Cord
{
    bool fromA; // A's outlet into B's inlet, or B's into A's
    int outlet;
    int inlet;
};

struct Wiring
{
    const char* name;
    std::vector<Cord> cords;
};

void PrintTo(const ObjectModule& module, std::ostream* out)
{
    *out << module.className;
}

void PrintTo(const Wiring& wiring, std::ostream* out)
{
    *out << wiring.name;
}

const ObjectModule kModules[] = {{"tarno.voiceallocator", TARNO_MODULE_PATH},
                                 {"tarno.voicekeeper", TARNO_KEEPER_MODULE_PATH}};

const Wiring kWirings[] = {
    // A's frequencies run B's frames; B's frequencies land in A's right
    // inlet: the cycle that deadlocked.
    {"CycleThroughTheRightInlet", {{true, 0, 0}, {false, 0, 1}}},
    // A feeds B a whole frame: B's lists go out on both threads.
    {"ChainAIntoB", {{true, 1, 1}, {true, 0, 0}}},
};

class TwoObjects : public ::testing::TestWithParam<std::tuple<ObjectModule, Wiring>>
{
  protected:
    Host host;
};

// A frame's lists, per sending thread and object: the states come first,
// then the magnitudes and the frequencies, all of one length.
class FrameOrder
{
  public:
    void see(const OutletEvent& sent)
    {
        if (sent.selector != "list")
            return;
        std::lock_guard<std::mutex> lock(mMutex);
        Expect& e = mExpected[{std::this_thread::get_id(), sent.object}];
        const int outlet = sent.outlet;
        if (outlet != e.outlet)
            fault("object " + std::to_string(sent.object) + " sent outlet " +
                  std::to_string(outlet) + " where outlet " + std::to_string(e.outlet) +
                  " was due");
        else if (outlet != 2 && sent.atoms.size() != e.size)
            fault("object " + std::to_string(sent.object) + " outlet " + std::to_string(outlet) +
                  " sent " + std::to_string(sent.atoms.size()) + " values after " +
                  std::to_string(e.size) + " states");
        if (outlet == 2)
        {
            e.size = sent.atoms.size();
            ++mFrames[sent.object];
        }
        e.outlet = outlet == 0 ? 2 : outlet - 1;
    }

    void fault(std::string text)
    {
        if (mFaults.size() < 10)
            mFaults.push_back(std::move(text));
    }

    std::vector<std::string> faults()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mFaults;
    }

    std::int64_t frames(int object)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mFrames[object];
    }

  private:
    struct Expect
    {
        int outlet = 2;
        std::size_t size = 0;
    };
    std::mutex mMutex;
    std::map<std::pair<std::thread::id, int>, Expect> mExpected;
    std::map<int, std::int64_t> mFrames;
    std::vector<std::string> mFaults;
};

// Ends the process when the threads do not come back: a deadlock would
// otherwise hang the test run instead of failing it.
class Watchdog
{
  public:
    explicit Watchdog(double seconds)
        : mThread(
              [this, seconds]
              {
                  std::unique_lock<std::mutex> lock(mMutex);
                  if (!mDone.wait_for(lock, std::chrono::duration<double>(seconds),
                                      [this] { return mFinished; }))
                  {
                      std::fprintf(stderr, "the two threads are stuck: a deadlock\n");
                      std::abort();
                  }
              })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mFinished = true;
        }
        mDone.notify_all();
        mThread.join();
    }

  private:
    std::mutex mMutex;
    std::condition_variable mDone;
    bool mFinished = false;
    std::thread mThread;
};

std::vector<Atom> randomPeaks(std::mt19937& random, double lowHz, bool magnitudes)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<Atom> atoms;
    for (int k = 0; k < 12; ++k)
        atoms.emplace_back(magnitudes ? 0.05 + unit(random)
                                      : lowHz + 97.0 * k + 5.0 * unit(random));
    return atoms;
}

TEST_P(TwoObjects, DriveEachOtherFromTwoThreadsWithoutADeadlock)
{
    const auto& [module, wiring] = GetParam();
    host.loadModule(module.path);
    const std::string box = std::string(module.className) + " 4 @maxnumvoices 8";
    const int a = host.create(box);
    const int b = host.create(box);
    for (const Cord& cord : wiring.cords)
        host.connect(cord.fromA ? a : b, cord.outlet, cord.fromA ? b : a, cord.inlet);
    host.setRecording(false);

    FrameOrder order;
    std::atomic<int> errors{0};
    std::mutex errorMutex;
    std::string firstError;
    host.setListener(
        [&](const hostsim::HostEvent& event)
        {
            if (const auto* sent = std::get_if<OutletEvent>(&event))
                order.see(*sent);
            else if (const auto* line = std::get_if<ConsoleEvent>(&event);
                     line != nullptr && line->level == ConsoleLevel::error)
            {
                std::lock_guard<std::mutex> lock(errorMutex);
                if (errors++ == 0)
                    firstError = line->text;
            }
        });

    std::atomic<bool> stop{false};
    std::int64_t framesIntoA = 0;
    std::int64_t framesIntoB = 0;
    {
        Watchdog watchdog(threadTestSeconds(1.0) + 30.0);
        std::thread scheduler(
            [&]
            {
                std::mt19937 random(7);
                while (!stop.load())
                {
                    host.send(a, 1, "list", randomPeaks(random, 0.0, true));
                    host.send(a, 0, "list", randomPeaks(random, 100.0, false));
                    ++framesIntoA;
                }
            });
        std::thread main(
            [&]
            {
                std::mt19937 random(8);
                while (!stop.load())
                {
                    host.send(b, 1, "list", randomPeaks(random, 0.0, true));
                    host.send(b, 0, "list", randomPeaks(random, 3000.0, false));
                    ++framesIntoB;
                    switch (random() % 16)
                    {
                    case 0:
                        host.setAttribute(b, "numvoices",
                                          {Atom{static_cast<std::int64_t>(random() % 8) + 1}});
                        break;
                    case 1:
                        // Not "clear": its echo, round the cycle, would be
                        // feedback and refused.
                        host.send(b, 0, "reset", {});
                        break;
                    case 2:
                        host.setAttribute(a, "numvoices",
                                          {Atom{static_cast<std::int64_t>(random() % 8) + 1}});
                        break;
                    case 3:
                        host.getAttribute(a, "trackprob");
                        break;
                    default:
                        break;
                    }
                }
            });
        std::this_thread::sleep_for(std::chrono::duration<double>(threadTestSeconds(1.0)));
        stop.store(true);
        scheduler.join();
        main.join();
    }
    host.setListener(nullptr);

    const auto faults = order.faults();
    EXPECT_TRUE(faults.empty()) << faults.front();
    EXPECT_EQ(errors.load(), 0) << firstError;
    EXPECT_GT(framesIntoA, 0);
    EXPECT_GT(framesIntoB, 0);
    EXPECT_EQ(order.frames(a), framesIntoA);
    // B ran the frames it was sent and, in both wirings, those A's
    // frequencies brought it.
    EXPECT_EQ(order.frames(b), framesIntoB + framesIntoA);
}

INSTANTIATE_TEST_SUITE_P(BothObjects, TwoObjects,
                         ::testing::Combine(::testing::ValuesIn(kModules),
                                            ::testing::ValuesIn(kWirings)),
                         [](const ::testing::TestParamInfo<std::tuple<ObjectModule, Wiring>>& info)
                         {
                             std::string name = std::get<0>(info.param).className;
                             name = name.substr(name.find('.') + 1);
                             return name + "_" + std::get<1>(info.param).name;
                         });

} // namespace
} // namespace tarno::hosttest
