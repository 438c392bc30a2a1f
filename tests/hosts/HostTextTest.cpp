// The binding's text helpers: host names from client names, and Results on
// the console. printResult is driven against a real object of the module.

#include "hosts/max/HostText.hpp"

#include "ModuleFixture.hpp"
#include "clients/common/Result.hpp"

namespace tarno::hosttest
{
namespace
{

using client::Result;

TEST(LowerCase, TurnsCapitalsToSmallLettersOnly)
{
    struct Case
    {
        const char* in;
        const char* out;
    };
    for (const Case c : {Case{"numVoices", "numvoices"}, Case{"trackFreqRange", "trackfreqrange"},
                         Case{"ABC-xyz_09 Ä", "abc-xyz_09 Ä"}, Case{"", ""}})
        EXPECT_EQ(client::lowerCase(c.in), c.out);
}

class PrintResultTest : public ModuleTest
{
};

TEST_F(PrintResultTest, ShowsErrorsAlwaysAndWarningsWhenAskedVerbatim)
{
    const int object = make();
    auto* record = static_cast<t_object*>(host.record(object));
    host.clearEvents();

    struct Case
    {
        Result::Status status;
        bool force;
        long warnings;
        bool shown;
    };
    for (const Case c :
         {Case{Result::kWarning, false, 0, false}, Case{Result::kWarning, false, 1, true},
          Case{Result::kWarning, true, 0, true}, Case{Result::kError, false, 0, true},
          Case{Result::kOk, true, 1, false}, Case{Result::kCancelled, true, 1, false}})
    {
        SCOPED_TRACE(::testing::Message()
                     << c.status << " force " << c.force << " warnings " << c.warnings);
        host.clearEvents();
        client::printResult(record, Result(c.status, "100% sure: %s %d %n"), c.force, c.warnings);
        const auto lines = console();
        ASSERT_EQ(lines.size(), c.shown ? 1u : 0u);
        if (c.shown)
        {
            EXPECT_EQ(lines[0].text, "100% sure: %s %d %n");
            EXPECT_EQ(lines[0].object, object);
            EXPECT_EQ(lines[0].level,
                      c.status == Result::kError ? ConsoleLevel::error : ConsoleLevel::warning);
        }
    }
    client::printResult(nullptr, Result(Result::kError, "x"), true, 1);
    EXPECT_TRUE(console().empty());
}

} // namespace
} // namespace tarno::hosttest
