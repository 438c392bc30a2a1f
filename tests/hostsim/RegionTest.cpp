// The host's checks of critical regions, shown with the deliberately wrong
// external of TestLocked.c: a region held too long, and calls that run
// other objects' code made while the caller holds the object's region.

#include "hostsim/Host.hpp"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace
{

using namespace tarno::hostsim;

std::string failureOf(Host& host, int object, const std::string& message)
{
    try
    {
        host.sendText(object, 0, message);
    }
    catch (const HostError& e)
    {
        return e.what();
    }
    return "";
}

class RegionTest : public ::testing::Test
{
  protected:
    void SetUp() override { host.loadModule(TARNO_TEST_LOCKED_MODULE); }

    // Sets `inside` once the test object says it holds its region.
    void setWhenHolding(std::atomic<bool>& inside)
    {
        host.setListener(
            [&inside](const HostEvent& e)
            {
                const auto* line = std::get_if<ConsoleEvent>(&e);
                if (line != nullptr && line->text == "holding")
                    inside.store(true);
            });
    }

    Host host;
};

// Max lets a thread that waits for a region in after 500 ms, whether or
// not the holder is done: a longer hold is a fault of the object, when it
// ends; a shorter one is not.
TEST_F(RegionTest, ARegionHeldLongerThanHalfASecondIsAFault)
{
    const int object = host.create("test.locked");
    EXPECT_EQ(failureOf(host, object, "hold 5"), "");
    const std::string failure = failureOf(host, object, "hold 600");
    EXPECT_NE(failure.find("held its critical region for "), std::string::npos) << failure;
    const auto lines = host.eventsOf<ConsoleEvent>();
    ASSERT_EQ(lines.size(), 3u); // "holding" twice, then the fault
    EXPECT_EQ(lines[2].object, object);
    EXPECT_EQ(lines[2].level, ConsoleLevel::error);
}

// A test of huge frames may allow longer holds: its time is not what it
// checks.
TEST_F(RegionTest, AHostMayAllowLongerHolds)
{
    const int object = host.create("test.locked");
    host.allowRegionHoldsUpTo(std::chrono::seconds(2));
    EXPECT_EQ(failureOf(host, object, "hold 600"), "");
}

// The thread that waits that long says so too (a deadlock would otherwise
// be silent), and goes on waiting: the host never lets it in early.
TEST_F(RegionTest, AThreadThatWaitsThatLongReportsIt)
{
    const int object = host.create("test.locked");
    std::atomic<bool> inside{false};
    setWhenHolding(inside);
    std::string holderFailure;
    std::thread holder([&] { holderFailure = failureOf(host, object, "hold 1300"); });
    while (!inside.load())
        std::this_thread::yield();
    const std::string waiterFailure = failureOf(host, object, "poke");
    holder.join();
    host.setListener(nullptr);
    EXPECT_NE(waiterFailure.find("waited 500 ms for its critical region"), std::string::npos)
        << waiterFailure;
    EXPECT_NE(holderFailure.find("held its critical region"), std::string::npos) << holderFailure;
}

// For the benchmarks, the host can log how long a thread waited for an
// object's region, and which thread it was.
TEST_F(RegionTest, LogsHowLongAThreadWaitedForAnObjectsRegion)
{
    const int object = host.create("test.locked");
    host.setRegionWaitLog(true);
    std::atomic<bool> inside{false};
    setWhenHolding(inside);
    std::thread holder([&] { failureOf(host, object, "hold 50"); });
    while (!inside.load())
        std::this_thread::yield();
    failureOf(host, object, "poke");
    holder.join();
    host.setListener(nullptr);
    host.setRegionWaitLog(false);
    const auto waits = host.takeRegionWaits();
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_EQ(waits[0].object, object);
    EXPECT_EQ(waits[0].thread, std::this_thread::get_id());
    EXPECT_GT(waits[0].micros, 1000.0);
    EXPECT_TRUE(host.takeRegionWaits().empty());
}

// Code the outlet, touch or notification reaches would run under the
// region, and two objects wired into each other on two threads deadlock:
// each such call made while the caller holds the sending object's region
// is a fault of the object (still carried out). Made after leaving the
// region, or while holding only the process-wide null region, which
// belongs to nobody, it is none.
TEST_F(RegionTest, SendingWhileHoldingTheObjectsRegionIsAFault)
{
    struct Case
    {
        const char* message;
        const char* call;
    };
    const Case cases[] = {
        {"list", "outlet_list"},        {"anything", "outlet_anything"},
        {"bang", "outlet_bang"},        {"int", "outlet_int"},
        {"float", "outlet_float"},      {"dumpout", "object_obex_dumpout"},
        {"touch", "object_attr_touch"}, {"notify", "object_notify"},
    };
    const int object = host.create("test.locked");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.message);
        host.clearEvents();
        const std::string failure = failureOf(host, object, std::string("locked ") + c.message);
        EXPECT_NE(failure.find(std::string(c.call) + " while this thread holds"), std::string::npos)
            << failure;
        const auto lines = host.eventsOf<ConsoleEvent>();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].object, object);
        const size_t delivered =
            host.eventsOf<OutletEvent>().size() + host.eventsOf<TouchEvent>().size();
        EXPECT_EQ(delivered, std::string(c.message) == "notify" ? 0u : 1u);

        for (const char* sound : {"unlocked ", "global "})
        {
            host.clearEvents();
            EXPECT_EQ(failureOf(host, object, sound + std::string(c.message)), "") << sound;
            EXPECT_TRUE(host.eventsOf<ConsoleEvent>().empty()) << sound;
        }
    }
}

} // namespace
