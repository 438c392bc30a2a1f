// Creating and destroying boxes: creation arguments, their warnings, the
// inlets and outlets an object makes, and what it frees.

#include "ModuleFixture.hpp"

#include <cmath>

namespace tarno::hosttest
{
namespace
{

// Drives the object only through the substitute host: a box is made from its argument text,
// perhaps given frames, and then judged by its attributes, console lines, outlet events and proxy
// count. Console lines and outlet events both pile up in the host until clearEvents, so a test
// clears them before the step whose output it compares in full.
class Lifecycle : public ModuleTest
{
};

TEST_F(Lifecycle, CreationArgumentsAndTheirConsoleLines)
{
    struct Case
    {
        const char* arguments;
        std::int64_t numVoices;
        std::int64_t maxNumVoices;
        std::vector<std::string> warnings;
    };
    // A leading number sets the voice count and lifts a lower ceiling with it: "32 @maxnumvoices
    // 16" ends at 32 and 32, whereas "@numvoices 4 16" gives 4 and 16. Fractions are cut, so 2.9
    // becomes 2, and a word such as foo reads as 0 and earns the same three lines as "0". Once
    // there is a number too many, the warning counts the attribute words as well, which is why "4
    // 7 @trackprob 0.7" reports 4 arguments.
    const std::vector<Case> cases{
        {"", 1, 1, {}},
        {"4", 4, 4, {}},
        {"4 7", 4, 4, {"Too many arguments. Got 2, expect at most 1"}},
        {"4 @trackprob 0.7", 4, 4, {}},
        {"4 7 @trackprob 0.7", 4, 4, {"Too many arguments. Got 4, expect at most 1"}},
        {"0",
         1,
         1,
         {"numVoices value, 0, below absolute minimum 1",
          "numVoices value, 1, above user defined maximum 0",
          "numVoices value, 0, below absolute minimum 1"}},
        {"@numvoices 4 16", 4, 16, {}},
        {"@numvoices 4", 4, 4, {}},
        {"@maxnumvoices 16", 1, 16, {}},
        {"8 @maxnumvoices 0", 8, 8, {}},
        {"8 @maxnumvoices -3", 8, 8, {}},
        {"32 @maxnumvoices 16", 32, 32, {}},
        {"2.9", 2, 2, {}},
        {"foo",
         1,
         1,
         {"numVoices value, 0, below absolute minimum 1",
          "numVoices value, 1, above user defined maximum 0",
          "numVoices value, 0, below absolute minimum 1"}},
        {"40000",
         32767,
         32767,
         {"numVoices maximum, 40000, above the longest list an outlet can send; using 32767"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "box arguments \"" << c.arguments << "\"");
        host.clearEvents();
        const int object = make(c.arguments);
        // Comparing the whole list makes a missing line, an extra line or a changed order fail,
        // and an empty list demands silence.
        EXPECT_EQ(consoleTexts(ConsoleLevel::warning), c.warnings);
        EXPECT_TRUE(consoleTexts(ConsoleLevel::error).empty());
        EXPECT_EQ(longAttr(object, "numvoices"), c.numVoices);
        EXPECT_EQ(longAttr(object, "maxnumvoices"), c.maxNumVoices);
        host.destroy(object);
    }
}

TEST_F(Lifecycle, OutOfRangeAttributeArgumentIsConstrainedAndReportedWithWarningsOff)
{
    const int object = make("@trackprob 2 @birthlowthreshold -200");
    // The lines do not follow the order of the box text: trackprob is typed first but reported
    // second.
    EXPECT_EQ(
        consoleTexts(ConsoleLevel::warning),
        (std::vector<std::string>{"birthLowThreshold value, -200, below absolute minimum -144",
                                  "trackProb value (2) above absolute maximum (1)"}));
    EXPECT_EQ(floatAttr(object, "trackprob"), 1.0);
    EXPECT_EQ(floatAttr(object, "birthlowthreshold"), -144.0);
    // The warnings attribute reads 0 here, so limits hit by creation arguments are reported
    // whatever that attribute says.
    EXPECT_EQ(longAttr(object, "warnings"), 0);
}

TEST_F(Lifecycle, DefaultsOfAPlainBox)
{
    const int object = make();
    EXPECT_TRUE(console().empty());
    EXPECT_EQ(longAttr(object, "numvoices"), 1);
    EXPECT_EQ(longAttr(object, "prioritisedvoices"), 0);
    EXPECT_EQ(floatAttr(object, "birthlowthreshold"), -24.0);
    EXPECT_EQ(floatAttr(object, "birthhighthreshold"), -60.0);
    EXPECT_EQ(longAttr(object, "mintracklen"), 1);
    EXPECT_EQ(floatAttr(object, "trackmagrange"), 15.0);
    EXPECT_EQ(floatAttr(object, "trackfreqrange"), 50.0);
    EXPECT_EQ(floatAttr(object, "trackprob"), 0.5);
    EXPECT_EQ(longAttr(object, "latency"), 0);
}

TEST_F(Lifecycle, InletsOutletsAndWhatDestroyFrees)
{
    const int object = make("2");
    EXPECT_EQ(host.inletCount(object), 2);
    EXPECT_EQ(host.outletCount(object), 4);
    // The left inlet belongs to the object itself and only the further one needs a proxy, hence
    // two inlets but one proxy.
    EXPECT_EQ(host.proxyCount(object), 1);
    EXPECT_EQ(host.assist(object, 2, 0), "(list) frequencies");
    EXPECT_EQ(host.assist(object, 2, 3), "(list) dumpout");

    // The leftmost outlet carries the frequencies.
    host.clearEvents();
    frame(object, {440, 880}, {0.5, 0.25});
    const auto sent = outlets();
    // Four outlets but three lists: the dumpout stays silent during a frame.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent.back().outlet, 0);
    EXPECT_EQ(numbers(sent.back().atoms), (std::vector<double>{440, 880}));

    // The count is compared before and after, so a proxy that outlives its object shows as an
    // unchanged number.
    const int before = host.liveProxyCount();
    host.destroy(object);
    EXPECT_EQ(host.liveProxyCount(), before - 1);
    EXPECT_FALSE(host.exists(object));
}

// Freeing a box while audio runs must first take it out of the host's DSP
// chain; the substitute host fails the destroy otherwise.
TEST_F(Lifecycle, FreeingWhileAudioRunsLeavesTheDspChainClean)
{
    const int first = make("2");
    // The second box keeps the chain in use after the first is gone, and goes through another
    // audio start before its own destruction.
    const int second = make("3");
    host.startAudio();
    frame(first, {440, 880}, {0.5, 0.25});
    EXPECT_NO_THROW(host.destroy(first));
    host.startAudio();
    EXPECT_NO_THROW(host.destroy(second));
    EXPECT_TRUE(consoleTexts(ConsoleLevel::error).empty());
}

// A ceiling below 1 used to leave the object without output buffers, and a
// negative one let a later numvoices raise the count past them.
TEST_F(Lifecycle, CeilingBelowOneIsFixedAtOneForTheObjectsLife)
{
    // The bad value arrives in turn as a plain number, as numvoices alone, and as numvoices with
    // its own ceiling.
    for (const char* arguments : {"0", "-3", "@numvoices -5", "@numvoices 0 -2"})
    {
        SCOPED_TRACE(arguments);
        const int object = make(arguments);
        // Asking for 10 voices must have no effect, because the ceiling was settled at creation.
        host.setAttribute(object, "numvoices", {Atom{std::int64_t{10}}});
        EXPECT_EQ(longAttr(object, "numvoices"), 1);
        EXPECT_EQ(longAttr(object, "maxnumvoices"), 1);
        host.clearEvents();
        frame(object, {440, 880, 1200}, {0.5, 0.25, 0.1});
        const auto sent = outlets();
        ASSERT_EQ(sent.size(), 3u);
        // Three peaks go in, yet one voice means one atom in each list.
        for (const auto& e : sent)
            EXPECT_EQ(e.atoms.size(), 1u);
        host.destroy(object);
    }
}

TEST_F(Lifecycle, LargeVoiceCountIsCappedToWhatAListCarries)
{
    const int object = make("40000");
    host.clearEvents();
    frame(object, {440}, {0.5});
    const auto sent = outlets();
    ASSERT_EQ(sent.size(), 3u);
    // A single peak still yields full lists, since their length is the voice count and not the
    // number of peaks. 32767 is also the largest count a signed 16-bit integer holds.
    for (const auto& e : sent)
        EXPECT_EQ(e.atoms.size(), 32767u);
}

} // namespace
} // namespace tarno::hosttest
