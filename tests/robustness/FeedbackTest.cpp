// Patches that feed the object's output back into its inlets, and messages
// from another thread that arrive while the object is sending.

#include "ModuleFixture.hpp"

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
// outlets. One from another thread waits for the frame to finish and then
// runs; it is no feedback.
TEST_F(Feedback, AMessageFromAnotherThreadWhileSendingIsNotRefused)
{
    const int object = make("2");
    std::thread other;
    host.setListener(
        [&](const hostsim::HostEvent& event)
        {
            const auto* sent = std::get_if<OutletEvent>(&event);
            if (sent == nullptr || sent->outlet != 2 || other.joinable())
                return;
            other = std::thread([&] { host.send(object, 0, "clear", {}); });
            // Long enough for the other thread to reach the object mid-send.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        });
    frame(object, {440, 880}, {0.5, 0.25});
    ASSERT_TRUE(other.joinable());
    other.join();
    host.setListener(nullptr);

    EXPECT_TRUE(consoleTexts(ConsoleLevel::error).empty());
    std::vector<std::string> selectors;
    for (const auto& e : outlets())
        selectors.push_back(e.selector);
    EXPECT_EQ(selectors, (std::vector<std::string>{"list", "list", "list", "clear"}));
}

} // namespace
} // namespace tarno::hosttest
