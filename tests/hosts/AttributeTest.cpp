// Attributes as a patch sets and reads them: defaults for empty sets,
// clamping with or without warnings, the creation-only maximum, touches.

#include "ModuleFixture.hpp"

namespace tarno::hosttest
{
namespace
{

// Adds a short way to write integer arguments to the shared module fixture. The tests make boxes
// from text, set attributes through the host, then compare the stored values with the console and
// touch events that were recorded.
class Attributes : public ModuleTest
{
  protected:
    // Elements are 64-bit integers, so each atom holds an integer and not a float, which matters
    // where whole atoms are compared.
    static Atoms longs(std::initializer_list<std::int64_t> values)
    {
        Atoms atoms;
        for (auto v : values)
            atoms.emplace_back(v);
        return atoms;
    }
};

TEST_F(Attributes, EmptySetStoresTheDefault)
{
    // Each value given here differs from its default, so a set that did nothing would be noticed
    // below.
    const int object =
        make("4 @trackprob 0.9 @mintracklen 5 @prioritisedvoices 1 @trackmagrange 30");
    host.setAttribute(object, "trackprob", {});
    host.setAttribute(object, "mintracklen", {});
    host.setAttribute(object, "prioritisedvoices", {});
    host.setAttribute(object, "trackmagrange", {});
    EXPECT_EQ(floatAttr(object, "trackprob"), 0.5);
    EXPECT_EQ(longAttr(object, "mintracklen"), 1);
    EXPECT_EQ(longAttr(object, "prioritisedvoices"), 0);
    EXPECT_EQ(floatAttr(object, "trackmagrange"), 15.0);

    // Clearing drops the touches of the four sets above. An empty set of numvoices keeps the
    // current 4 and touches nothing, unlike a set that carries a value.
    host.clearEvents();
    host.setAttribute(object, "numvoices", {});
    EXPECT_EQ(longAttr(object, "numvoices"), 4);
    EXPECT_TRUE(touches().empty());
}

TEST_F(Attributes, ClampingAndWhenItIsReported)
{
    struct Case
    {
        const char* box;
        const char* attribute;
        Atoms value;
        // A double holds the expected value for integer and float attributes alike, so one table
        // serves both.
        double stored;
        const char* warning; // shown only with warnings on
    };
    // A leading number in the box text fixes the maximum, so 12 voices in a box of 8 are cut to 8.
    // Out-of-range values of prioritisedvoices are clamped without a message even with warnings
    // on. A symbol given to mintracklen counts as 0 and is then raised to 1, and surplus atoms are
    // ignored, so 0.7 wins over the 0.9 after it.
    const std::vector<Case> cases{
        {"", "prioritisedvoices", longs({5}), 1, nullptr},
        {"", "prioritisedvoices", longs({-2}), 0, nullptr},
        {"8", "numvoices", longs({12}), 8, "numVoices value, 12, above user defined maximum 8"},
        {"8", "numvoices", longs({0}), 1, "numVoices value, 0, below absolute minimum 1"},
        {"", "trackprob", {Atom{1.5}}, 1, "trackProb value (1.5) above absolute maximum (1)"},
        {"",
         "birthlowthreshold",
         {Atom{5.0}},
         0,
         "birthLowThreshold value (5) above absolute maximum (0)"},
        {"",
         "trackfreqrange",
         {Atom{std::int64_t{20000}}},
         10000,
         "trackFreqRange value (20000) above absolute maximum (10000)"},
        {"", "mintracklen", longs({0}), 1, "minTrackLen value, 0, below absolute minimum 1"},
        {"",
         "mintracklen",
         {Atom{std::string("%n%s")}},
         1,
         "minTrackLen value, 0, below absolute minimum 1"},
        {"", "trackprob", {Atom{0.7}, Atom{0.9}}, 0.7, nullptr},
    };
    for (const long warnings : {0L, 1L})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(::testing::Message()
                         << "warnings " << warnings << ", box \"" << c.box << "\", " << c.attribute
                         << " " << hostsim::formatAtoms(c.value));
            // Each case gets a fresh box, so no stored value carries over from the one before.
            const int object = make(c.box);
            host.setAttribute(object, "warnings", longs({warnings}));
            // Events from making the box and setting its warnings must go first, because the exact
            // number of touches is checked below.
            host.clearEvents();
            host.setAttribute(object, c.attribute, c.value);
            const Atoms stored = host.getAttribute(object, c.attribute);
            ASSERT_EQ(stored.size(), 1u);
            EXPECT_EQ(numbers(stored)[0], c.stored);
            const auto shown = consoleTexts(ConsoleLevel::warning);
            if (warnings != 0 && c.warning != nullptr)
                EXPECT_EQ(shown, (std::vector<std::string>{c.warning}));
            else
                EXPECT_TRUE(shown.empty());
            // Every successful parameter set tells the observers of "latency".
            const auto touched = touches();
            // Exactly one touch is expected even when the value was clamped, and the count must
            // hold before the first entry is read.
            ASSERT_EQ(touched.size(), 1u);
            EXPECT_EQ(touched[0].attribute, "latency");
            host.destroy(object);
        }
}

TEST_F(Attributes, MaximumIsSetOnlyAtCreation)
{
    for (const long warnings : {0L, 1L})
    {
        const int object = make("4");
        host.setAttribute(object, "warnings", longs({warnings}));
        host.clearEvents();
        // Neither this set nor the empty one further down changes the maximum. With warnings on,
        // each adds its own message.
        host.setAttribute(object, "maxnumvoices", longs({16}));
        EXPECT_EQ(longAttr(object, "maxnumvoices"), 4);
        // The request for 10 is cut to 4 and not to 10 or 16, which shows that the refused maximum
        // had no hidden effect. This set is also the source of the single touch counted at the
        // end.
        host.setAttribute(object, "numvoices", longs({10}));
        EXPECT_EQ(longAttr(object, "numvoices"), 4);
        host.setAttribute(object, "maxnumvoices", {});
        std::vector<std::string> expected;
        // The messages are compared in the order of the three calls; with warnings off the list
        // stays empty.
        if (warnings != 0)
            expected = {"maxnumvoices attribute can only be set at object instantiation",
                        "numVoices value, 10, above user defined maximum 4",
                        "maxnumvoices attribute can only be set at object instantiation"};
        EXPECT_EQ(consoleTexts(ConsoleLevel::warning), expected);
        // Setting the maximum touches nothing.
        EXPECT_EQ(touches().size(), 1u);
        host.destroy(object);
    }
}

TEST_F(Attributes, MaximumGetterFillsHostSuppliedStorage)
{
    const int object = make("6");
    // The storage starts out holding -777, so a getter that left it unwritten would be caught.
    const Atoms got = host.getAttributeInto(object, "maxnumvoices", Atom{std::int64_t{-777}});
    EXPECT_EQ(got, longs({6}));
}

TEST_F(Attributes, AttributeMessagesIntoTheLeftInlet)
{
    const int object = make();
    host.sendText(object, 0, "trackprob 0.7");
    EXPECT_EQ(floatAttr(object, "trackprob"), 0.7);
}

// "get<attribute>" is answered by the host for every attribute: the name and
// the value leave the dumpout outlet, on either inlet.
TEST_F(Attributes, GetMessagesAnswerOnDumpoutForEveryAttribute)
{
    const int object = make("3 @trackprob 0.25 @warnings 1");
    const auto info = host.classInfo("tarno.voiceallocator");
    // The count keeps the loop from passing on an empty or shortened list, and has to change along
    // with the set of attributes.
    ASSERT_EQ(info.attributes.size(), 11u);
    for (const auto& attribute : info.attributes)
        for (int inlet : {0, 1})
        {
            SCOPED_TRACE(attribute.name + " into inlet " + std::to_string(inlet));
            // Clearing before each message makes the single recorded output the answer to that
            // message alone.
            host.clearEvents();
            host.send(object, inlet, "get" + attribute.name, {});
            const auto sent = outlets();
            ASSERT_EQ(sent.size(), 1u);
            // Outlets 0 to 2 carry the lists of a frame; dumpout is the one after them.
            EXPECT_EQ(sent[0].outlet, 3);
            EXPECT_EQ(sent[0].selector, attribute.name);
            EXPECT_EQ(sent[0].atoms, host.getAttribute(object, attribute.name));
            EXPECT_TRUE(console().empty());
        }
    host.clearEvents();
    // The loop compares two ways of reading the same attribute, so this also checks one answer
    // against a known value, the 0.25 from the box text.
    host.send(object, 0, "gettrackprob", {});
    EXPECT_EQ(outlets().at(0).atoms, (Atoms{Atom{0.25}}));
}

TEST_F(Attributes, ChangesApplyFromTheNextFrame)
{
    const int object = make("1");
    // With a single voice, only one of the two peaks can be kept. The same peaks are sent again
    // after the change, and only that second frame is examined.
    frame(object, {100, 900}, {0.5, 0.9});
    host.setAttribute(object, "prioritisedvoices", longs({1}));
    host.clearEvents();
    frame(object, {100, 900}, {0.5, 0.9});
    const auto sent = outlets();
    ASSERT_EQ(sent.size(), 3u);
    // A frame sends its states first and its frequencies last. The voice now holds 900, whose
    // magnitude of 0.9 beats the 0.5 of 100, and the same frame reports state 4 for it.
    EXPECT_EQ(numbers(sent[2].atoms), (std::vector<double>{900}));
    EXPECT_EQ(numbers(sent[0].atoms), (std::vector<double>{4}));
}

} // namespace
} // namespace tarno::hosttest
