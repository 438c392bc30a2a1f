// The class the module registers: exactly these methods and attributes.

#include "ModuleFixture.hpp"

#include <algorithm>
#include <cctype>

namespace tarno::hosttest
{
namespace
{

// The host's method type codes.
constexpr int A_LONG = 1;
constexpr int A_FLOAT = 2;
// The method receives its arguments as a list of atoms, whatever their number and types.
constexpr int A_GIMME = 8;
// Marks a method that only the host may call; the last test here checks that a patch cannot reach
// the methods registered with it.
constexpr int A_CANT = 9;

// The first two tests read the class description and need no object, only the module loaded by
// SetUp; the other three create an object and try its attributes and messages.
class Registration : public ModuleTest
{
};

TEST_F(Registration, MethodsInRegistrationOrder)
{
    // The name is written out here, so this test describes that class even where TARNO_OBJECT_NAME
    // is defined as another.
    const auto info = host.classInfo("tarno.voiceallocator");
    std::vector<std::string> names;
    for (const auto& m : info.methods)
        names.push_back(m.name);
    // Whole vectors are compared, so a method added, removed or moved fails here and the list has
    // to be updated with the registration.
    EXPECT_EQ(names,
              (std::vector<std::string>{"assist", "dsp64", "list", "int", "float", "bang", "notify",
                                        "dumpout", "reset", "clear", "version", "inletinfo"}));
    struct Case
    {
        const char* name;
        std::vector<int> types;
    };
    // An empty type list means the method takes no arguments, as with "bang", "reset" and
    // "version"; "clear" is registered with A_GIMME instead, which lets it accept arguments.
    for (const Case& c :
         {Case{"assist", {A_CANT}}, Case{"dsp64", {A_CANT}}, Case{"list", {A_GIMME}},
          Case{"int", {A_LONG}}, Case{"float", {A_FLOAT}}, Case{"bang", {}},
          Case{"notify", {A_CANT}}, Case{"dumpout", {A_CANT}}, Case{"reset", {}},
          Case{"clear", {A_GIMME}}, Case{"version", {}}, Case{"inletinfo", {A_CANT}}})
    {
        const auto* m = info.method(c.name);
        // Stops the test before a missing method is dereferenced on the next line.
        ASSERT_NE(m, nullptr) << c.name;
        EXPECT_EQ(m->types, c.types) << c.name;
    }
    EXPECT_TRUE(info.dspInit);
    EXPECT_TRUE(info.dumpoutWrap);
}

TEST_F(Registration, ElevenAttributesWithTypesAndLabels)
{
    const auto info = host.classInfo("tarno.voiceallocator");
    struct Case
    {
        const char* name;
        const char* type;
        const char* label;
        bool settable;
    };
    // The rows stand in registration order, because each is compared with the attribute at the
    // same index. A new attribute needs its row at the matching place.
    const std::vector<Case> expected{
        {"latency", "long", "Latency", false},
        {"warnings", "long", "Report Warnings", true},
        {"numvoices", "atom_long", "Number of Voices", true},
        {"maxnumvoices", "atom", "Maximum Number of Voices", true},
        {"prioritisedvoices", "atom_long", "Prioritised Voice Quality", true},
        {"birthlowthreshold", "float64", "Track Birth Low Frequency Threshold", true},
        {"birthhighthreshold", "float64", "Track Birth High Frequency Threshold", true},
        {"mintracklen", "atom_long", "Minimum Track Length", true},
        {"trackmagrange", "float64", "Tracking Magnitude Range (dB)", true},
        {"trackfreqrange", "float64", "Tracking Frequency Range (Hz)", true},
        {"trackprob", "float64", "Tracking Matching Probability", true},
    };
    // A fatal check, since the loop indexes both lists by the same i and a shorter attribute list
    // would be read past its end.
    ASSERT_EQ(info.attributes.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        const auto& a = info.attributes[i];
        SCOPED_TRACE(a.name);
        EXPECT_EQ(a.name, expected[i].name);
        EXPECT_EQ(a.type, expected[i].type);
        EXPECT_EQ(a.label(), expected[i].label);
        EXPECT_EQ(a.flags, 0);
        EXPECT_TRUE(a.hasGetter);
        EXPECT_EQ(a.hasSetter, expected[i].settable);
        // "warnings" is the one attribute with a clip registered at the host.
        EXPECT_EQ(a.hasClip, a.name == "warnings");
        EXPECT_TRUE(
            std::none_of(a.name.begin(), a.name.end(), [](char ch) { return std::isupper(ch); }));
    }
    const auto* warnings = info.attribute("warnings");
    EXPECT_EQ(warnings->style(), "onoff");
    EXPECT_EQ(warnings->clip.min, 0.0);
    EXPECT_EQ(warnings->clip.max, 1.0);
    // The limits and the flags that switch them on are separate fields, so both are checked.
    EXPECT_TRUE(warnings->clip.useMin && warnings->clip.useMax);

    const auto* priority = info.attribute("prioritisedvoices");
    EXPECT_EQ(priority->style(), "enumindex");
    // With the "enumindex" style the attribute's value is a position in this list: 0 is the lowest
    // frequency and 1 the loudest magnitude. The space after the last entry is part of the
    // expected string.
    EXPECT_EQ(priority->enumvals(), "\"Lowest Frequency\" \"Loudest Magnitude\" ");
}

TEST_F(Registration, WarningsIsClippedAndLatencyIsReadOnly)
{
    const int object = make();
    EXPECT_EQ(longAttr(object, "warnings"), 0);
    // 5 is brought down to 1. Starting the next step from 1 matters: when -1 then reads back as 0,
    // the value was clipped to the minimum and not just left as it was.
    host.setAttribute(object, "warnings", {Atom{std::int64_t{5}}});
    EXPECT_EQ(longAttr(object, "warnings"), 1);
    host.setAttribute(object, "warnings", {Atom{std::int64_t{-1}}});
    EXPECT_EQ(longAttr(object, "warnings"), 0);

    // A read-only attribute is refused in two ways: setting it directly throws, while a message of
    // the same name posts one error. Neither attempt may change the value, which is read last.
    EXPECT_THROW(host.setAttribute(object, "latency", {Atom{std::int64_t{3}}}), hostsim::HostError);
    host.clearEvents();
    host.send(object, 0, "latency", {Atom{std::int64_t{3}}});
    EXPECT_EQ(consoleTexts(ConsoleLevel::error).size(), 1u);
    EXPECT_EQ(longAttr(object, "latency"), 0);
}

TEST_F(Registration, AttributeNamesAreLowerCaseOnly)
{
    const int object = make();
    // The lookup is case-sensitive: "numvoices" exists, but this spelling is unknown both as an
    // attribute and as a message.
    EXPECT_THROW(host.getAttribute(object, "numVoices"), hostsim::HostError);
    host.clearEvents();
    host.send(object, 0, "numVoices", {Atom{std::int64_t{3}}});
    EXPECT_EQ(consoleTexts(ConsoleLevel::error).size(), 1u);
}

TEST_F(Registration, HostOnlyMethodsCannotBeSentFromAPatch)
{
    const int object = make();
    // These are the five methods that the table above lists with A_CANT.
    for (const char* selector : {"assist", "dsp64", "notify", "inletinfo", "dumpout"})
    {
        // Cleared for each selector, so that the count of one error belongs to that selector
        // alone.
        host.clearEvents();
        host.send(object, 0, selector, {});
        EXPECT_EQ(consoleTexts(ConsoleLevel::error).size(), 1u) << selector;
    }
}

} // namespace
} // namespace tarno::hosttest
