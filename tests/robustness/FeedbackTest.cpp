// Patches that feed the object's output back into its inlets, and messages
// from another thread that arrive while the object is sending.

#include "ModuleFixture.hpp"

#include <atomic>
#include <chrono>
#include <thread>

namespace tarno::hosttest
{
namespace
{

using Feedback = ModuleTest;

TEST_F(Feedback, AFrameFedBackIntoItsOwnInletsIsRefused)
{
    const int object = make("2");
    host.connect(object, 0, object, 0);
    host.connect(object, 1, object, 1);
    frame(object, {440, 880}, {0.5, 0.25});
    EXPECT_EQ(outlets().size(), 3u);
    const auto errors = consoleTexts(ConsoleLevel::error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("feedback"), std::string::npos) << errors[0];
}

// Only a message on the sending thread can have come round the object's own
// outlets. One from another thread is no feedback: it runs at once, while
// the first thread is still sending, and the frame's lists still go out
// complete and in order.
TEST_F(Feedback, AMessageFromAnotherThreadWhileSendingIsNotRefused)
{
    const int object = make("2");
    std::thread other;
    std::atomic<bool> echoed{false};
    bool echoedMidFrame = false;
    host.setListener(
        [&](const hostsim::HostEvent& event)
        {
            const auto* sent = std::get_if<OutletEvent>(&event);
            if (sent == nullptr)
                return;
            if (sent->selector == "clear")
                echoed.store(true);
            if (sent->outlet != 2 || other.joinable())
                return;
            other = std::thread([&] { host.send(object, 0, "clear", {}); });
            // The other thread's message must not wait for this frame.
            for (int i = 0; i < 2000 && !echoed.load(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            echoedMidFrame = echoed.load();
        });
    frame(object, {440, 880}, {0.5, 0.25});
    ASSERT_TRUE(other.joinable());
    other.join();
    host.setListener(nullptr);

    EXPECT_TRUE(echoedMidFrame);
    EXPECT_TRUE(consoleTexts(ConsoleLevel::error).empty());
    std::vector<int> listOutlets;
    for (const auto& e : outlets())
        if (e.selector == "list")
            listOutlets.push_back(e.outlet);
    EXPECT_EQ(listOutlets, (std::vector<int>{2, 1, 0}));
}

} // namespace
} // namespace tarno::hosttest
