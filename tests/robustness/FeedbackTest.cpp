// Patches that feed the object's output back into its inlets.

#include "ModuleFixture.hpp"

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

} // namespace
} // namespace tarno::hosttest
