// The host's checks of critical regions, shown with the deliberately wrong
// external of TestLocked.c: a region held too long.

#include "hostsim/Host.hpp"

#include <atomic>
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

// The thread that waits that long says so too (a deadlock would otherwise
// be silent), and goes on waiting: the host never lets it in early.
TEST_F(RegionTest, AThreadThatWaitsThatLongReportsIt)
{
    const int object = host.create("test.locked");
    std::atomic<bool> inside{false};
    host.setListener(
        [&](const HostEvent& e)
        {
            const auto* line = std::get_if<ConsoleEvent>(&e);
            if (line != nullptr && line->text == "holding")
                inside.store(true);
        });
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

} // namespace
