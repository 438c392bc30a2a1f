// "clear", "reset", "version" and "notify" as a patch sends them.

#include "ModuleFixture.hpp"
#include "clients/common/TarnoVersion.hpp"

namespace tarno::hosttest
{
namespace
{

// Drives one object through the substitute host and judges it by the events the host records:
// outlet lists, console lines and attribute touches, along with attribute values read back.
// Creating an object or sending a frame can add events too, so the tests that count them call
// clearEvents just before the step they measure. A frame goes in as magnitudes first and
// frequencies second, and the list into inlet 0 is what sets off the output.
class Messages : public ModuleTest
{
};

TEST_F(Messages, ClearRestartsTheSlotsAndEchoesFromTheLeftOutlet)
{
    const int object = make("3");
    // 100 and 200 Hz take slots 0 and 1, which pushes 300 Hz onto slot 2. Without that, its return
    // to slot 0 after the "clear" would prove nothing.
    frame(object, {100, 200}, {0.5, 0.5});
    frame(object, {300}, {0.5});
    frame(object, {300}, {0.5});
    host.clearEvents();
    // The argument 42 is there to be dropped: "clear" accepts it, yet the echo must carry no
    // atoms.
    host.send(object, 0, "clear", {Atom{std::int64_t{42}}});
    const auto echoed = outlets();
    ASSERT_EQ(echoed.size(), 1u);
    EXPECT_EQ(echoed[0].outlet, 0);
    EXPECT_EQ(echoed[0].selector, "clear");
    EXPECT_TRUE(echoed[0].atoms.empty());
    EXPECT_TRUE(console().empty());

    host.clearEvents();
    frame(object, {300}, {0.5});
    const auto sent = outlets();
    ASSERT_EQ(sent.size(), 3u);
    // 300 Hz starts again on slot 0; slot 2, left without it, releases.
    EXPECT_EQ(numbers(sent[0].atoms), (std::vector<double>{1, 0, 3}));
}

TEST_F(Messages, ResetRestoresTheValuesOfCreation)
{
    struct Case
    {
        const char* box;
        double restored;
    };
    // The first box leaves trackprob at its default of 0.5 and the second sets 0.7, so a reset
    // that always went back to the default would fail the second case. The 0.9 set below differs
    // from both.
    for (const Case c : {Case{"", 0.5}, Case{"@trackprob 0.7", 0.7}})
    {
        SCOPED_TRACE(c.box);
        const int object = make(c.box);
        host.setAttribute(object, "trackprob", {Atom{0.9}});
        host.setAttribute(object, "mintracklen", {Atom{std::int64_t{4}}});
        host.clearEvents();
        host.send(object, 0, "reset", {});
        EXPECT_EQ(floatAttr(object, "trackprob"), c.restored);
        EXPECT_EQ(longAttr(object, "mintracklen"), 1);

        std::vector<std::string> touched;
        // Reset touches all nine attributes in this order, including those that were not changed;
        // maxnumvoices and warnings are not among them.
        for (const auto& t : touches())
            touched.push_back(t.attribute);
        EXPECT_EQ(touched,
                  (std::vector<std::string>{"numvoices", "prioritisedvoices", "birthlowthreshold",
                                            "birthhighthreshold", "mintracklen", "trackmagrange",
                                            "trackfreqrange", "trackprob", "latency"}));
        host.destroy(object);
    }
}

TEST_F(Messages, ResetKeepsTheCreationVoiceCountAndCeiling)
{
    const int object = make("@numvoices 4 16");
    // 12 differs from the creation count of 4 but stays under the ceiling of 16.
    host.setAttribute(object, "numvoices", {Atom{std::int64_t{12}}});
    host.send(object, 0, "reset", {});
    EXPECT_EQ(longAttr(object, "numvoices"), 4);
    EXPECT_EQ(longAttr(object, "maxnumvoices"), 16);
}

TEST_F(Messages, VersionPostsOneLine)
{
    const int object = make();
    host.clearEvents();
    host.send(object, 0, "version", {});
    const auto lines = console();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, ConsoleLevel::post);
    EXPECT_EQ(lines[0].text, std::string("Tarnokit, version ") + client::tarnoVersion());
    EXPECT_EQ(lines[0].object, object);
}

TEST_F(Messages, NotifyHasNoEffect)
{
    const int object = make("2");
    // A sounding voice makes the check stricter: notify must not release it or send anything.
    frame(object, {100}, {0.5});
    host.clearEvents();
    EXPECT_EQ(host.notify(object, "free"), 0);
    EXPECT_TRUE(host.events().empty());
}

TEST_F(Messages, UnknownMessageIsRefusedOnTheConsole)
{
    const int object = make();
    host.clearEvents();
    // The percent sign checks that the name is posted as plain text; used as a printf format, "%o"
    // would be read as a conversion and the name would not come out whole.
    host.send(object, 0, "50%off", {});
    const auto errors = consoleTexts(ConsoleLevel::error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("50%off"), std::string::npos);
}

// Outlets wired back into the object's own inlets: the echo must not start
// another round, however many inlets it reaches.
TEST_F(Messages, FeedbackIntoTheObjectIsRefusedNotRepeated)
{
    const int object = make("2");
    // Outlet 0 feeds both inlets, so the single echo of "clear" comes back twice and gives two
    // errors, but no second echo.
    host.connect(object, 0, object, 0);
    host.connect(object, 0, object, 1);
    host.connect(object, 2, object, 0);
    host.clearEvents();
    host.send(object, 0, "clear", {});
    EXPECT_EQ(outlets().size(), 1u);
    auto errors = consoleTexts(ConsoleLevel::error);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "clear: arrived while the object was still sending its output (a feedback "
                         "connection?); ignored");

    host.clearEvents();
    frame(object, {440}, {0.5});
    EXPECT_EQ(outlets().size(), 3u);
    errors = consoleTexts(ConsoleLevel::error);
    // The frequencies also come back into inlet 1, where a list draws no error.
    ASSERT_EQ(errors.size(), 2u); // the state list into inlet 0, the frequencies into inlet 0
    EXPECT_EQ(errors[0], "list: arrived while the object was still sending its output (a feedback "
                         "connection?); ignored");

    // The object goes on working.
    host.clearEvents();
    host.send(object, 0, "list", toAtoms({440}));
    EXPECT_EQ(outlets().size(), 3u);
}

} // namespace
} // namespace tarno::hosttest
