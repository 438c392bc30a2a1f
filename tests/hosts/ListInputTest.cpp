// Frames from inlet to outlet: lists into the two inlets, three lists out,
// the audio start, assistance texts and latency.

#include "ModuleFixture.hpp"

#include <cmath>

namespace tarno::hosttest
{
namespace
{

// Feeds frames through the host and compares the lists that come out. A frame is a magnitude list
// on the right inlet followed by a frequency list on the left one, and the left list sets off the
// output; lastFrame then gathers the newest three outlet events into one Sent for comparison.
// Voices carry over from frame to frame within an object, so expected states depend on everything
// sent to it before, and cases that must not affect each other use separate objects.
class ListInput : public ModuleTest
{
  protected:
    struct Sent
    {
        std::vector<double> freqs, mags, states;
    };

    // The three lists of the last frame, checking they came state first.
    Sent lastFrame()
    {
        const auto sent = outlets();
        Sent s;
        // The size is unsigned, so with two events the subtraction below would wrap round to a
        // huge index. ASSERT macros cannot be used in a function that returns a value, so the
        // failure is added by hand and an empty Sent goes back to the caller.
        if (sent.size() < 3)
        {
            ADD_FAILURE() << "only " << sent.size() << " lists sent";
            return s;
        }
        // Points into the local copy of the events. With six events logged it starts at index 3,
        // the later of two frames.
        const auto* e = &sent[sent.size() - 3];
        EXPECT_EQ(e[0].outlet, 2);
        EXPECT_EQ(e[1].outlet, 1);
        EXPECT_EQ(e[2].outlet, 0);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(e[i].selector, "list");
            // States must leave as floating-point atoms too, although their values are whole
            // numbers.
            for (const auto& atom : e[i].atoms)
                EXPECT_TRUE(std::holds_alternative<double>(atom)) << "outlet " << e[i].outlet;
        }
        // Event order is the reverse of outlet numbering: e[0] is outlet 2 with the states, e[2]
        // is outlet 0 with the frequencies.
        s.states = numbers(e[0].atoms);
        s.mags = numbers(e[1].atoms);
        s.freqs = numbers(e[2].atoms);
        return s;
    }

    static void expectNear(const std::vector<double>& actual, const std::vector<double>& expected)
    {
        // Equal lengths must be settled before the loop indexes both vectors. The assertion leaves
        // only this helper, so the calling test carries on after a mismatch.
        ASSERT_EQ(actual.size(), expected.size());
        for (std::size_t i = 0; i < actual.size(); ++i)
            EXPECT_NEAR(actual[i], expected[i], 1e-9) << "slot " << i;
    }
};

TEST_F(ListInput, WorkedRunFromOutletToOutlet)
{
    struct Step
    {
        std::vector<double> freqs, mags, outFreqs, outMags, outStates;
    };
    // With two voices, 440 moving to 441 keeps slot 0 and turns its state from 1 to 2. The louder
    // 220 takes slot 1 from 880, which shows as state 4, and 879 at 0.25 gets no voice. Repeating
    // the same input turns that 4 into 2.
    const std::vector<Step> steps{
        {{440, 880}, {0.5, 0.25}, {440, 880}, {0.5, 0.25}, {1, 1}},
        {{441, 879, 220}, {0.5, 0.25, 0.5}, {441, 220}, {0.5, 0.5}, {2, 4}},
        {{441, 879, 220}, {0.5, 0.25, 0.5}, {441, 220}, {0.5, 0.5}, {2, 2}},
    };
    // One object serves all the steps, since each expected row builds on the voices left by the
    // row before.
    const int object = make("2");
    for (std::size_t f = 0; f < steps.size(); ++f)
    {
        SCOPED_TRACE(::testing::Message() << "frame " << f);
        host.clearEvents();
        frame(object, steps[f].freqs, steps[f].mags);
        EXPECT_EQ(outlets().size(), 3u);
        const Sent s = lastFrame();
        expectNear(s.freqs, steps[f].outFreqs);
        expectNear(s.mags, steps[f].outMags);
        EXPECT_EQ(s.states, steps[f].outStates);
    }
}

TEST_F(ListInput, OnlyTheLeftInletRunsAFrame)
{
    const int object = make("2");
    host.clearEvents();
    host.send(object, 1, "list", toAtoms({0.5, 0.25}));
    EXPECT_TRUE(outlets().empty());

    host.send(object, 0, "list", toAtoms({440, 880}));
    EXPECT_EQ(outlets().size(), 3u);
    // A second left list pairs with the same stored magnitudes.
    host.clearEvents();
    host.send(object, 0, "list", toAtoms({440, 880}));
    const Sent s = lastFrame();
    expectNear(s.mags, {0.5, 0.25});
    // State 2 shows that the repeated list ran as a new frame continuing both voices.
    EXPECT_EQ(s.states, (std::vector<double>{2, 2}));
}

TEST_F(ListInput, ListsOfDifferentLengthsPairIndexByIndex)
{
    struct Case
    {
        std::vector<double> mags, freqs;
        std::vector<double> outFreqs, outMags;
    };
    // Only indices present in both lists make a peak. Three magnitudes against five frequencies
    // give three peaks, so 400 and 500 stay out although the fourth voice is free; in the second
    // case 0.1 and 0.05 have no frequency and add nothing.
    for (const Case& c :
         {Case{{0.5, 0.25, 0.125},
               {100, 200, 300, 400, 500},
               {100, 200, 300, 0},
               {0.5, 0.25, 0.125, 0}},
          Case{{0.5, 0.25, 0.125, 0.1, 0.05}, {100, 200}, {100, 200, 0, 0}, {0.5, 0.25, 0, 0}}})
    {
        SCOPED_TRACE(::testing::Message()
                     << c.mags.size() << " magnitudes, " << c.freqs.size() << " frequencies");
        const int object = make("4");
        host.clearEvents();
        frame(object, c.freqs, c.mags);
        const Sent s = lastFrame();
        expectNear(s.freqs, c.outFreqs);
        expectNear(s.mags, c.outMags);
        host.destroy(object);
    }
}

// The host sends a single number as "int" or "float", not as a list; on
// either inlet it must act exactly as a one-element list.
TEST_F(ListInput, OneNumberFramesEqualOneElementLists)
{
    struct Case
    {
        Atom mag, freq;
    };
    // Integers and floats are mixed on both inlets, and a frequency of 0 interrupts the run before
    // 443 arrives.
    const std::vector<Case> frames{{Atom{0.5}, Atom{440.0}},
                                   {Atom{0.5}, Atom{std::int64_t{441}}},
                                   {Atom{std::int64_t{1}}, Atom{442.5}},
                                   {Atom{0.25}, Atom{std::int64_t{0}}},
                                   {Atom{0.25}, Atom{443.0}}};
    // Both objects see the same frames in step, so their voices have the same history and the
    // results can be compared exactly.
    const int asNumbers = make("2");
    const int asLists = make("2");
    for (const Case& c : frames)
    {
        SCOPED_TRACE(hostsim::formatAtoms({c.mag, c.freq}));
        host.clearEvents();
        host.send(asNumbers, 1, {c.mag});
        host.send(asNumbers, 0, {c.freq});
        const Sent byNumbers = lastFrame();
        // Both objects write to the same event log, so it is emptied before the second one is fed.
        host.clearEvents();
        host.send(asLists, 1, "list", {c.mag});
        host.send(asLists, 0, "list", {c.freq});
        const Sent byLists = lastFrame();
        EXPECT_EQ(byNumbers.freqs, byLists.freqs);
        EXPECT_EQ(byNumbers.mags, byLists.mags);
        EXPECT_EQ(byNumbers.states, byLists.states);
        EXPECT_TRUE(console().empty());
    }
}

// An empty list may reach an object as "bang" (an analyser's frame in
// silence): on the left inlet it is an empty frame, and the voices release.
TEST_F(ListInput, EmptyLeftListOrBangStillSendsThreeLists)
{
    for (const char* selector : {"list", "bang"})
    {
        SCOPED_TRACE(selector);
        const int object = make("3");
        frame(object, {440}, {0.5});
        host.clearEvents();
        host.send(object, 0, selector, Atoms{});
        const Sent s = lastFrame();
        EXPECT_EQ(outlets().size(), 3u);
        // The sounding voice reports 3 and the unused ones 0, while the lists keep their full
        // length of three.
        EXPECT_EQ(s.states, (std::vector<double>{3, 0, 0}));
        EXPECT_TRUE(console().empty());
    }
}

TEST_F(ListInput, NonNumericAtomsAreReadAsZero)
{
    const int object = make("2");
    host.clearEvents();
    host.send(object, 1, "list",
              Atoms{Atom{0.5}, Atom{std::string("loud")}, Atom{std::int64_t{1}}});
    host.send(object, 0, "list",
              Atoms{Atom{std::int64_t{440}}, Atom{880.0}, Atom{std::string("%s%n")}});
    const Sent s = lastFrame();
    // Of the three pairs only 440 with 0.5 survives. The word "loud" leaves 880 with magnitude 0,
    // and the last pair has magnitude 1 but frequency 0, so neither fills the second slot.
    expectNear(s.freqs, {440, 0});
    EXPECT_EQ(s.states, (std::vector<double>{1, 0}));
}

TEST_F(ListInput, VoiceCountChangesTheListLength)
{
    const int object = make("4");
    host.clearEvents();
    frame(object, {100, 200, 300}, {0.5, 0.5, 0.5});
    EXPECT_EQ(lastFrame().states, (std::vector<double>{1, 1, 1, 0}));
    host.setAttribute(object, "numvoices", {Atom{std::int64_t{2}}});
    host.clearEvents();
    frame(object, {100, 200, 300}, {0.5, 0.5, 0.5});
    // States of 1 rather than 2 show that changing the voice count also starts tracking afresh,
    // even though the same peaks are sent again.
    EXPECT_EQ(lastFrame().states, (std::vector<double>{1, 1}));
}

TEST_F(ListInput, AudioStartMakesTheNextFrameTheFirst)
{
    const int object = make("2");
    frame(object, {100, 200}, {0.5, 0.5});
    frame(object, {100, 200}, {0.5, 0.5});
    host.startAudio();
    host.clearEvents();
    frame(object, {100, 200}, {0.5, 0.5});
    // Without the audio start this third identical frame would continue both voices and report 2.
    EXPECT_EQ(lastFrame().states, (std::vector<double>{1, 1}));
}

TEST_F(ListInput, AssistanceTextsAndLatency)
{
    const int object = make("2");
    struct Case
    {
        long kind, index;
        const char* text;
    };
    // Kind 1 asks about inlets and kind 2 about outlets; another kind gets an empty text.
    for (const Case c : {Case{1, 0, "(list) frequencies"}, Case{1, 1, "(list) magnitudes"},
                         Case{2, 0, "(list) frequencies"}, Case{2, 1, "(list) magnitudes"},
                         Case{2, 2, "(list) state"}, Case{2, 3, "(list) dumpout"}, Case{3, 0, ""}})
        EXPECT_EQ(host.assist(object, c.kind, c.index), c.text) << c.kind << "/" << c.index;
    frame(object, {100}, {0.5});
    EXPECT_EQ(host.assist(object, 2, 3), "(list) dumpout");
    // Atoms compare by type as well as value, so the latency must come back as an integer 0 and
    // not 0.0.
    EXPECT_EQ(host.getAttribute(object, "latency"), (Atoms{Atom{std::int64_t{0}}}));
}

TEST_F(ListInput, LongListsAreHandledWhole)
{
    const int object = make("8");
    // The input is longer than the 32767 atoms an outlet list may carry. That limit bears on the
    // voice count and so on the output, not on what the inlets accept.
    std::vector<double> freqs(40000), mags(40000);
    for (std::size_t i = 0; i < freqs.size(); ++i)
    {
        freqs[i] = 20.0 + static_cast<double>(i);
        // Magnitudes repeat every seven entries, from 0.001 up to about 0.43, so many peaks tie
        // for the eight voices.
        mags[i] = 0.001 + 0.5 * static_cast<double>(i % 7) / 7.0;
    }
    host.clearEvents();
    frame(object, freqs, mags);
    const Sent s = lastFrame();
    EXPECT_EQ(s.states.size(), 8u);
}

} // namespace
} // namespace tarno::hosttest
