// The binding's Results on the console, driven against a real object of the
// module.

#include "hosts/max/HostText.hpp"

#include "ModuleFixture.hpp"
#include "clients/common/Result.hpp"

namespace tarno::hosttest
{
namespace
{

using client::Result;

class PrintResultTest : public ModuleTest
{
};

TEST_F(PrintResultTest, ShowsErrorsAlwaysAndWarningsWhenAskedVerbatim)
{
    const int object = make();
    // printResult takes the object's own record, not the host's number for it; the number is kept
    // as well because the console events name their object by it.
    auto* record = static_cast<t_object*>(host.record(object));
    host.clearEvents();

    struct Case
    {
        Result::Status status;
        bool force;
        long warnings;
        const char* shown; // the console line, or null for none
        ConsoleLevel level;
        bool goesOn;
    };
    // The conversions must come out untouched: passed on as a format string, this text would make
    // the printer read arguments that were never given.
    const char* text = "100% sure: %s %d %n";
    // A warning shows when either force or warnings is set, as the first three rows cover. kOk
    // shows nothing even with both set, and kCancelled posts fixed words instead of the text and
    // still returns false.
    for (const Case c :
         {Case{Result::kWarning, false, 0, nullptr, ConsoleLevel::warning, true},
          Case{Result::kWarning, false, 1, text, ConsoleLevel::warning, true},
          Case{Result::kWarning, true, 0, text, ConsoleLevel::warning, true},
          Case{Result::kError, false, 0, text, ConsoleLevel::error, false},
          Case{Result::kOk, true, 1, nullptr, ConsoleLevel::post, true},
          Case{Result::kCancelled, false, 0, "Job cancelled", ConsoleLevel::post, false}})
    {
        SCOPED_TRACE(::testing::Message()
                     << c.status << " force " << c.force << " warnings " << c.warnings);
        host.clearEvents();
        EXPECT_EQ(client::printResult(record, Result(c.status, text), c.force, c.warnings),
                  c.goesOn);
        const auto lines = console();
        ASSERT_EQ(lines.size(), c.shown ? 1u : 0u);
        if (c.shown)
        {
            EXPECT_EQ(lines[0].text, c.shown);
            EXPECT_EQ(lines[0].object, object);
            EXPECT_EQ(lines[0].level, c.level);
        }
    }
    host.clearEvents();
    // Without a record nothing is printed, but the return value still reports the error.
    EXPECT_FALSE(client::printResult(nullptr, Result(Result::kError, "x"), true, 1));
    EXPECT_TRUE(console().empty());
}

} // namespace
} // namespace tarno::hosttest
