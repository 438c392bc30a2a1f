// The substitute host driven through its facade, with the test externals in
// TestEcho.c standing in for a plug-in.

#include "hostsim/Host.hpp"

#include "AtomLiterals.hpp"
#include "TestEcho.h"

#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace
{

using namespace tarno::hostsim;

using namespace tarno::support::atoms;

// Gives each test a fresh host with the echo module loaded, then drives objects through creation,
// messages, cords, attributes and destruction. Results are read from the event log, from a
// listener, or straight from the object's struct. Events pile up in the log in the order they
// happen, so tests that count them after some setup clear the log first. Refused facade calls
// throw HostError, while refused messages leave an error line in the log.
class HostTest : public ::testing::Test
{
  protected:
    void SetUp() override { host.loadModule(TARNO_TEST_ECHO_MODULE); }

    // The cast is unchecked: the number must belong to a living test.echo, and the reference must
    // not be used after destroy.
    t_echo& echo(int object) { return *static_cast<t_echo*>(host.record(object)); }

    std::vector<std::string> consoleTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& e : host.eventsOf<ConsoleEvent>())
            texts.push_back(e.text);
        return texts;
    }

    // Only one host may exist at a time. GoogleTest builds and destroys the fixture around each
    // test, so the hosts of two tests do not overlap.
    Host host;
};

std::pair<int, Atoms> outletAndAtoms(const OutletEvent& e)
{
    return {e.outlet, e.atoms};
}

// --- loading and the class table ---------------------------------------------

TEST(HostLoading, MissingFilesAndEntryPointsAreClearErrors)
{
    Host host;
    try
    {
        host.loadModule("/nonexistent/test.missing.so");
        FAIL() << "loaded a missing file";
    }
    catch (const HostError& e)
    {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/test.missing.so"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("no such file"), std::string::npos);
    }
    // The same host is used again, so this also shows that a failed load leaves it able to try
    // another module.
    try
    {
        host.loadModule(TARNO_TEST_NOENTRY_MODULE);
        FAIL() << "loaded a module without ext_main";
    }
    catch (const HostError& e)
    {
        EXPECT_NE(std::string(e.what()).find("ext_main"), std::string::npos);
    }
}

TEST(HostLoading, OneHostAtATime)
{
    Host host;
    // The first host is still in scope, so the constructor of the second must throw, and with
    // logic_error rather than the HostError of a failed load.
    EXPECT_THROW(Host second, std::logic_error);
}

TEST_F(HostTest, ClassTableHoldsMethodsAndAttributesAsRegistered)
{
    host.loadModule(TARNO_TEST_ECHO_MODULE); // a second load changes nothing
    // Sorted, each once; classes of other test modules may be there too.
    const std::vector<std::string> classes = host.classNames();
    EXPECT_TRUE(std::is_sorted(classes.begin(), classes.end()));
    EXPECT_EQ(std::count(classes.begin(), classes.end(), "test.echo"), 1);
    EXPECT_EQ(std::count(classes.begin(), classes.end(), "test.quiet"), 1);

    const ClassInfo info = host.classInfo("test.echo");
    // The tests read records as t_echo, so the size the module registered has to match the struct
    // in the shared header.
    EXPECT_EQ(info.size, static_cast<long>(sizeof(t_echo)));
    EXPECT_TRUE(info.dspInit);
    EXPECT_TRUE(info.dumpoutWrap);
    // An ASSERT, because the next lines follow the pointer and a missing method must end the test
    // here.
    ASSERT_NE(info.method("list"), nullptr);
    EXPECT_EQ(info.method("list")->types, std::vector<int>{A_GIMME});
    EXPECT_TRUE(info.method("bang")->types.empty());
    EXPECT_TRUE(info.method("dsp64")->isPrivate());
    EXPECT_FALSE(info.method("list")->isPrivate());

    std::vector<std::string> names;
    for (const auto& a : info.attributes)
        names.push_back(a.name);
    // Unlike the class names, the attributes are not sorted, and this comparison fixes their order
    // as well as their names.
    EXPECT_EQ(names, (std::vector<std::string>{"gain", "ratio", "stamp", "version", "mode",
                                               "keepproxy", "keepdsp", "flag"}));

    const AttributeInfo* gain = info.attribute("gain");
    EXPECT_EQ(gain->type, "long");
    EXPECT_EQ(gain->label(), "Gain Amount");
    EXPECT_EQ(gain->offset, static_cast<long>(offsetof(t_echo, gain)));
    EXPECT_TRUE(gain->hasGetter && gain->hasSetter && gain->hasClip);
    // These bounds explain the values in later tests: a gain of 30 or 70 ends as 10, and -2 ends
    // as 0.
    EXPECT_EQ(gain->clip.min, 0.0);
    EXPECT_EQ(gain->clip.max, 10.0);

    const AttributeInfo* version = info.attribute("version");
    EXPECT_TRUE(version->hasGetter);
    EXPECT_FALSE(version->hasSetter);

    const AttributeInfo* mode = info.attribute("mode");
    EXPECT_EQ(mode->style(), "enum");
    // The comparison is exact: each name is quoted because it contains a space, and a space
    // follows the last one too.
    EXPECT_EQ(mode->enumvals(), "\"Low Cut\" \"High Cut\" ");

    EXPECT_THROW(host.classInfo("test.nothing"), HostError);
}

// --- creation ----------------------------------------------------------------

TEST_F(HostTest, BoxTextGivesPositionalAndAttributeArguments)
{
    // Positional arguments end at the first @ word, so only 1 and "two words" count. The trailing
    // 0.5 belongs to @ratio as a second value: it neither raises the count nor replaces 0.25.
    const int a = host.create("test.echo 1 \"two words\" @gain 3 @ratio 0.25 0.5");
    EXPECT_EQ(a, 1);
    EXPECT_EQ(echo(a).zeroed, 1);
    EXPECT_EQ(echo(a).positional, 2);
    EXPECT_EQ(echo(a).gain, 3);
    EXPECT_EQ(echo(a).ratio, 0.25);
    EXPECT_EQ(host.create("test.echo"), 2);
    EXPECT_EQ(host.className(2), "test.echo");
    EXPECT_EQ(host.objects(), (std::vector<int>{1, 2}));
}

TEST_F(HostTest, AttributeArgumentsGoThroughFiltersAndReportProblems)
{
    // Four cases in one box: gain is clipped from 30 to 10, nope is unknown and takes its values 1
    // and 2 with it, version cannot be written, and ratio is raised from -4 to 0. Clipping is
    // silent, so just two lines are expected, and the object is created despite them.
    const int a = host.create("test.echo @gain 30 @nope 1 2 @version 9 @ratio -4");
    EXPECT_EQ(echo(a).gain, 10);
    EXPECT_EQ(echo(a).ratio, 0.0);
    const auto lines = host.eventsOf<ConsoleEvent>();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].object, a);
    EXPECT_EQ(lines[0].level, ConsoleLevel::error);
    EXPECT_EQ(lines[0].text, "test.echo: no attribute named \"nope\"");
    EXPECT_EQ(lines[1].text, "test.echo: attribute \"version\" is read-only");
}

TEST_F(HostTest, CreationFailuresAreHostErrors)
{
    // In turn: an unknown class, an empty box, a box that starts with a number instead of a class
    // name, an object that refuses its argument, and an unterminated quote.
    EXPECT_THROW(host.create("test.unknown 1"), HostError);
    EXPECT_THROW(host.create(""), HostError);
    EXPECT_THROW(host.create("4 test.echo"), HostError);
    EXPECT_THROW(host.create("test.quiet refuse"), HostError);
    EXPECT_THROW(host.create("test.echo \"open"), HostError);
    // A failed creation must not leave a half-made object in the list.
    EXPECT_TRUE(host.objects().empty());
}

// --- dispatch ----------------------------------------------------------------

TEST_F(HostTest, ListsComeBackOutOfTheOutletOfTheirInlet)
{
    const int a = host.create("test.echo");
    host.send(a, 1, {F(0.5), F(0.25)});
    host.send(a, 0, "list", {L(1), S("x")});
    // Text goes through the parser first: 3 becomes an integer, and 4. becomes a float because of
    // its point.
    host.sendText(a, 0, "3 4.");
    const auto sent = host.eventsOf<OutletEvent>();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(outletAndAtoms(sent[0]), std::make_pair(1, Atoms{F(0.5), F(0.25)}));
    EXPECT_EQ(outletAndAtoms(sent[1]), std::make_pair(0, Atoms{L(1), S("x")}));
    EXPECT_EQ(outletAndAtoms(sent[2]), std::make_pair(0, Atoms{L(3), F(4.0)}));
    EXPECT_EQ(sent[2].selector, "list");
    EXPECT_EQ(sent[2].object, a);
    EXPECT_TRUE(consoleTexts().empty()); // proxy_getinlet agreed with the inlet location
}

TEST_F(HostTest, SelectorsReachMethodsAttributesOrAnError)
{
    const int a = host.create("test.echo");
    // The arguments are dropped on the way to a method that takes none, which is why the echoed
    // bang has no atoms.
    host.sendText(a, 0, "bang 1 2");
    host.sendText(a, 0, "gain 7");
    // Attribute messages work on the right inlet too. The final gain of 10 is this 70 after
    // clipping, not the 7 sent before it, and "Gain 1" leaves it alone because names are
    // case-sensitive.
    host.sendText(a, 1, "gain 70");
    host.sendText(a, 0, "foo 1");
    host.sendText(a, 0, "secret");
    host.sendText(a, 0, "version 4");
    host.sendText(a, 0, "Gain 1");

    const auto sent = host.eventsOf<OutletEvent>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].selector, "bang");
    EXPECT_TRUE(sent[0].atoms.empty());
    EXPECT_EQ(echo(a).gain, 10);
    EXPECT_EQ(consoleTexts(), (std::vector<std::string>{
                                  "test.echo: doesn't understand \"foo\"",
                                  "test.echo: doesn't understand \"secret\"",
                                  "test.echo: attribute \"version\" is read-only",
                                  "test.echo: doesn't understand \"Gain\"",
                              }));
    for (const auto& line : host.eventsOf<ConsoleEvent>())
    {
        EXPECT_EQ(line.object, a);
        EXPECT_EQ(line.level, ConsoleLevel::error);
    }
}

TEST_F(HostTest, ObjectsWithoutANumberMethodRefuseNumbers)
{
    const int q = host.create("test.quiet");
    // The selector follows from the atoms: two numbers make a list, while a single one becomes int
    // or float by its type.
    host.send(q, 0, {L(1), L(2)});
    host.send(q, 0, {L(1)});
    host.sendText(q, 0, "2.5");
    EXPECT_EQ(consoleTexts(),
              (std::vector<std::string>{"test.quiet: doesn't understand \"list\"",
                                        "test.quiet: doesn't understand \"int\"",
                                        "test.quiet: doesn't understand \"float\""}));
    EXPECT_EQ(host.inletCount(q), 1);
    EXPECT_EQ(host.assist(q, 1, 0), "");
    EXPECT_FALSE(host.inletIsCold(q, 0));
}

TEST_F(HostTest, InletsThatDoNotExistAreRefused)
{
    const int a = host.create("test.echo");
    EXPECT_EQ(host.inletCount(a), 2);
    try
    {
        host.send(a, 2, {L(1)});
        FAIL() << "sent to inlet 2";
    }
    catch (const HostError& e)
    {
        EXPECT_STREQ(e.what(), "inlet 2 does not exist: the object has 2 inlets");
    }
    EXPECT_THROW(host.send(a, -1, {L(1)}), HostError);
    EXPECT_THROW(host.send(99, 0, {L(1)}), HostError);
    // Bad inlets and objects are reported by the exception alone, so no console line is logged.
    EXPECT_TRUE(host.events().empty());
}

// --- outlets and connections -------------------------------------------------

TEST_F(HostTest, OutletsAreCountedFromTheLeftWithDumpoutRightmost)
{
    const int a = host.create("test.echo");
    EXPECT_EQ(host.outletCount(a), 3);
    host.sendText(a, 0, "dump 1 two");
    const auto sent = host.eventsOf<OutletEvent>();
    ASSERT_EQ(sent.size(), 1u);
    // Outlets are numbered from 0, so the rightmost of the three is 2.
    EXPECT_EQ(sent[0].outlet, 2);
    EXPECT_EQ(sent[0].selector, "dump");
    EXPECT_EQ(sent[0].atoms, (Atoms{L(1), S("two")}));
}

TEST_F(HostTest, ConnectionsDeliverInOrderAndRestoreTheInlet)
{
    const int a = host.create("test.echo");
    const int b = host.create("test.echo");
    host.connect(a, 0, b, 1);
    host.connect(a, 0, a, 1); // a's own proxy inlet, while a handles inlet 0
    // The 5 leaves a's outlet 0, then follows the cords in the order they were made: b echoes it
    // from outlet 1, then a echoes it from its own outlet 1. Nothing is wired to those outlets, so
    // the chain ends after three events.
    host.send(a, 0, {L(5)});

    const auto sent = host.eventsOf<OutletEvent>();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].object, a);
    EXPECT_EQ(sent[0].outlet, 0);
    EXPECT_EQ(sent[1].object, b);
    EXPECT_EQ(sent[1].outlet, 1);
    EXPECT_EQ(sent[2].object, a);
    EXPECT_EQ(sent[2].outlet, 1);
    // The echo object complains when the inlet number it asks for is wrong, so silence shows the
    // number was right during the nested delivery. The streamed front() is evaluated only when the
    // check fails, never on an empty vector.
    EXPECT_TRUE(consoleTexts().empty()) << consoleTexts().front();

    // Destroying b must also remove the cord that led to it. Two events remain, a's outlet 0 and
    // then its outlet 1; the log is cleared because the three earlier events would be counted as
    // well.
    host.destroy(b);
    host.clearEvents();
    host.send(a, 0, {L(6)});
    EXPECT_EQ(host.eventsOf<OutletEvent>().size(), 2u);
}

// outlet_bang, outlet_int and outlet_float send the messages of those
// names, which a connected object gets as if they had been typed in.
TEST_F(HostTest, NumberOutletsSendBangIntAndFloat)
{
    const int a = host.create("test.echo");
    const int b = host.create("test.echo");
    host.connect(a, 0, b, 0);
    host.sendText(a, 0, "numbers");
    std::vector<std::tuple<int, std::string, Atoms>> sent;
    for (const auto& e : host.eventsOf<OutletEvent>())
        sent.emplace_back(e.object, e.selector, e.atoms);
    // Each event of a comes directly before b's answer because delivery happens inside a's outlet
    // call. A bang is echoed as a bang, but b sends single numbers back as lists of one.
    EXPECT_EQ(sent, (std::vector<std::tuple<int, std::string, Atoms>>{
                        {a, "bang", {}},
                        {b, "bang", {}},
                        {a, "int", {L(7)}},
                        {b, "list", {L(7)}},
                        {a, "float", {F(0.5)}},
                        {b, "list", {F(0.5)}},
                    }));
}

TEST_F(HostTest, ConnectRefusesMissingEnds)
{
    const int a = host.create("test.echo");
    const int q = host.create("test.quiet");
    // The outlets of a are 0 to 2, the only inlet of q is 0, and no object has the number 42.
    EXPECT_THROW(host.connect(a, 3, q, 0), HostError);
    EXPECT_THROW(host.connect(a, 0, q, 1), HostError);
    EXPECT_THROW(host.connect(a, 0, 42, 0), HostError);
}

TEST_F(HostTest, AFeedbackLoopStopsWithAnError)
{
    const int a = host.create("test.echo");
    // Each echo triggers the next from inside its own outlet call, so the nesting deepens until
    // the host cuts it off.
    host.connect(a, 0, a, 0);
    host.setRecording(false);
    int sends = 0;
    std::string lastError;
    host.setListener(
        [&](const HostEvent& e)
        {
            if (std::holds_alternative<OutletEvent>(e))
                ++sends;
            else if (const auto* c = std::get_if<ConsoleEvent>(&e))
                lastError = c->text;
        });
    host.send(a, 0, {L(1)});
    // Leaves the exact depth limit open and asks only that the loop went round several times
    // before it was stopped.
    EXPECT_GT(sends, 10);
    EXPECT_NE(lastError.find("stack overflow"), std::string::npos);
}

// Wired into its own inlet twice, every echo would restart the loop twice
// over; once stopped, the whole chain must end, with one error line.
TEST_F(HostTest, AFanningFeedbackLoopStopsAsAWhole)
{
    const int a = host.create("test.echo");
    host.connect(a, 0, a, 0);
    host.connect(a, 0, a, 0);
    host.setRecording(false);
    long sends = 0;
    int errors = 0;
    host.setListener(
        [&](const HostEvent& e)
        {
            if (std::holds_alternative<OutletEvent>(e))
                ++sends;
            else if (std::holds_alternative<ConsoleEvent>(e))
                ++errors;
        });
    host.send(a, 0, {L(1)});
    // Each level doubles the sends: ten levels already make 1 + 2 + ... + 512 = 1023, above this
    // bound. Refusing only the deepest message would let the other branches run on, so the host
    // has to give up the whole chain.
    EXPECT_LT(sends, 1000);
    EXPECT_EQ(errors, 1);

    // The next message starts a chain of its own.
    sends = 0;
    host.send(a, 0, {L(1)});
    EXPECT_GT(sends, 10);
}

// The real host delivers from two threads at once; a loop stopped on one
// must not drop the other's messages, and each thread sees its own inlet.
TEST_F(HostTest, LoopDepthAndInletNumbersAreKeptPerThread)
{
    const int looping = host.create("test.echo");
    const int plain = host.create("test.echo");
    host.connect(looping, 0, looping, 0);
    host.setRecording(false);
    // Atomic because the listener is called from both sending threads.
    std::atomic<int> plainSends{0};
    std::atomic<int> wrongOutlet{0};
    host.setListener(
        [&](const HostEvent& e)
        {
            if (const auto* sent = std::get_if<OutletEvent>(&e); sent && sent->object == plain)
            {
                ++plainSends;
                // Lists into inlet 1 come back from outlet 1.
                if (sent->outlet != 1)
                    ++wrongOutlet;
            }
        });
    constexpr int kRounds = 300;
    std::thread loops(
        [&]
        {
            for (int i = 0; i < kRounds; ++i)
                host.send(looping, 0, {L(1), L(2)});
        });
    // The other thread overflows its loop up to 300 times meanwhile. Exactly 300 echoes from the
    // plain object mean that none was dropped because of a stop on that thread.
    for (int i = 0; i < kRounds; ++i)
        host.send(plain, 1, {L(3), L(4)});
    loops.join();
    // Removed after the join, as the listener refers to local counters.
    host.setListener(nullptr);
    EXPECT_EQ(plainSends.load(), kRounds);
    EXPECT_EQ(wrongOutlet.load(), 0);
}

// --- attributes --------------------------------------------------------------

TEST_F(HostTest, AttributesReadAndWriteThroughTheClassAccessors)
{
    const int a = host.create("test.echo");
    EXPECT_EQ(host.getAttribute(a, "ratio"), Atoms{F(1.0)});
    // The integer 3 is stored as the double 3.0, since the attribute's own type decides and not
    // that of the atom.
    EXPECT_EQ(host.setAttribute(a, "ratio", {L(3)}), 0);
    EXPECT_EQ(echo(a).ratio, 3.0);
    EXPECT_EQ(host.getAttribute(a, "version"), Atoms{L(3)});

    host.setAttribute(a, "gain", {F(4.9)});
    // Conversion to an integer attribute cuts off the fraction: 4.9 becomes 4, not 5.
    EXPECT_EQ(host.getAttribute(a, "gain"), Atoms{L(4)});
    host.setAttribute(a, "gain", {L(-2)});
    EXPECT_EQ(echo(a).gain, 0);
    // Setting with no values is accepted without an exception and leaves the gain at 0.
    host.setAttribute(a, "gain", {});
    EXPECT_EQ(echo(a).gain, 0);

    // Clip on a setter attribute: the minimum only.
    host.setAttribute(a, "ratio", {F(-1.0)});
    EXPECT_EQ(echo(a).ratio, 0.0);
    host.setAttribute(a, "ratio", {F(1e6)});
    EXPECT_EQ(echo(a).ratio, 1e6);

    // Through the facade these are exceptions; the same mistakes sent as messages or box arguments
    // give console lines instead.
    EXPECT_THROW(host.setAttribute(a, "version", {L(1)}), HostError);
    EXPECT_THROW(host.setAttribute(a, "nope", {L(1)}), HostError);
    EXPECT_THROW(host.getAttribute(a, "nope"), HostError);
}

// Offset members are read and written with the size their type names, so a
// member declared with a type of another size shows up.
TEST_F(HostTest, OffsetAttributesTakeTheSizeTheirTypeNames)
{
    const int a = host.create("test.echo");
    // The member holds one byte, so only the low byte of 0x1234 is kept: 0x34. A wider write would
    // put the 0x12 into a neighbour, which the zero checks on before and after would show.
    host.setAttribute(a, "flag", {L(0x1234)});
    EXPECT_EQ(echo(a).flag, 0x34);
    EXPECT_EQ(std::string(echo(a).before, sizeof echo(a).before), std::string(3, '\0'));
    EXPECT_EQ(std::string(echo(a).after, sizeof echo(a).after), std::string(4, '\0'));
    EXPECT_EQ(host.getAttribute(a, "flag"), Atoms{L(0x34)});

    // This value needs more than 32 bits, and its low 32 bits are all zero, so a four-byte write
    // could not reproduce it.
    host.setAttribute(a, "mode", {L(std::int64_t{1} << 40)});
    EXPECT_EQ(echo(a).mode, std::int64_t{1} << 40);
}

// The host answers "get<attribute>" itself, out of the dumpout outlet; an
// object without one, or a name that is no readable attribute, is refused.
TEST_F(HostTest, GetMessagesAnswerOutOfDumpout)
{
    const int a = host.create("test.echo @gain 4");
    const int q = host.create("test.quiet");
    host.sendText(a, 0, "getgain");
    // The request works from either inlet. The answer leaves the dumpout outlet with the
    // attribute's name as its selector, without the "get".
    host.sendText(a, 1, "getratio");
    host.sendText(a, 0, "getstamp");
    host.sendText(a, 0, "getnope");
    host.sendText(a, 0, "get");
    host.sendText(q, 0, "getgain");
    const auto sent = host.eventsOf<OutletEvent>();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].outlet, 2);
    EXPECT_EQ(sent[0].selector, "gain");
    EXPECT_EQ(sent[0].atoms, Atoms{L(4)});
    EXPECT_EQ(sent[1].selector, "ratio");
    EXPECT_EQ(sent[1].atoms, Atoms{F(1.0)});
    EXPECT_EQ(sent[2].atoms, Atoms{L(42)});
    EXPECT_EQ(consoleTexts(),
              (std::vector<std::string>{"test.echo: doesn't understand \"getnope\"",
                                        "test.echo: doesn't understand \"get\"",
                                        "test.quiet: doesn't understand \"getgain\""}));
}

TEST_F(HostTest, GettersCanBeGivenHostStorage)
{
    const int a = host.create("test.echo");
    EXPECT_EQ(host.getAttribute(a, "stamp"), Atoms{L(42)});
    // The storage is filled beforehand to show what the getter does with it: stamp leaves the -1
    // in place although it otherwise answers 42, while ratio replaces the junk symbol with its
    // value.
    EXPECT_EQ(host.getAttributeInto(a, "stamp", L(-1)), Atoms{L(-1)});
    EXPECT_EQ(host.getAttributeInto(a, "ratio", S("junk")), Atoms{F(1.0)});
}

TEST_F(HostTest, TouchesReachObserversOnlyForRealAttributes)
{
    const int a = host.create("test.echo");
    // Setting ratio by message and touching gain each give one event. Touching an unknown name
    // gives none and is answered by the object's "touch refused" line, and the tell message adds
    // neither.
    host.sendText(a, 0, "ratio 2");
    host.sendText(a, 0, "touch gain");
    host.sendText(a, 0, "touch nothing");
    host.sendText(a, 0, "tell attr_modified");
    const auto touches = host.eventsOf<TouchEvent>();
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[0].object, a);
    EXPECT_EQ(touches[0].attribute, "ratio");
    EXPECT_EQ(touches[1].attribute, "gain");
    EXPECT_EQ(consoleTexts(), std::vector<std::string>{"touch refused"});
}

// --- console -----------------------------------------------------------------

TEST_F(HostTest, ConsoleLinesAreFormattedOnceAndAttributed)
{
    const int a = host.create("test.echo");
    const std::string longWord(3000, 'w');
    // Percent signs inside the data must arrive unchanged. If the finished text were used as a
    // format again, %s and %n would be interpreted.
    host.send(a, 0, "say", {S("50%"), S("%s%n")});
    host.sendText(a, 0, "sayf 0.5 x");
    host.sendText(a, 0, "warn careful");
    host.sendText(a, 0, "fail broken");
    host.send(a, 0, "anon", {S(longWord.c_str())});

    const auto lines = host.eventsOf<ConsoleEvent>();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].text, "50% %s%n");
    EXPECT_EQ(lines[1].text, "sayf got 2 atoms, 50% done, first 0.50");
    EXPECT_EQ(lines[2].level, ConsoleLevel::warning);
    EXPECT_EQ(lines[3].level, ConsoleLevel::error);
    EXPECT_EQ(lines[3].text, "broken");
    EXPECT_EQ(lines[0].object, a);
    // Object 0 stands for no object: this line was posted without naming one. Its 3000 characters
    // must also arrive uncut.
    EXPECT_EQ(lines[4].object, 0);
    EXPECT_EQ(lines[4].text, longWord);
}

TEST_F(HostTest, EventLogAndListenerSeeTheSameOrder)
{
    const int a = host.create("test.echo");
    std::vector<std::string> heard;
    // Records which alternative of the event variant arrived: 2 for a touch, 0 for an outlet, 1
    // for a console line. Reordering the alternatives would change the expected strings.
    host.setListener([&](const HostEvent& e) { heard.push_back(std::to_string(e.index())); });
    host.sendText(a, 0, "ratio 2");
    host.sendText(a, 0, "1 2");
    host.sendText(a, 0, "say hi");
    EXPECT_EQ(heard, (std::vector<std::string>{"2", "0", "1"}));

    const auto taken = host.takeEvents();
    // Taking the events hands over the log and empties it, as the next check shows.
    EXPECT_EQ(taken.size(), 3u);
    EXPECT_TRUE(host.events().empty());
}

TEST_F(HostTest, AListenerExceptionComesOutOfTheFacadeCall)
{
    const int a = host.create("test.echo");
    host.setListener(
        [](const HostEvent& e)
        {
            if (std::holds_alternative<OutletEvent>(e))
                throw std::runtime_error("listener gave up");
        });
    EXPECT_THROW(host.send(a, 0, {L(1)}), std::runtime_error);
    host.setListener(nullptr);
    // The module finished its handler: nothing was left half done.
    EXPECT_TRUE(consoleTexts().empty());
    host.send(a, 0, {L(2)});
    // Two events, because the first message was logged as well even though its listener threw.
    EXPECT_EQ(host.eventsOf<OutletEvent>().size(), 2u);
}

// --- freeing, proxies and host calls -------------------------------------------

TEST_F(HostTest, DestroyRunsTheDestructorAndCountsProxies)
{
    const int a = host.create("test.echo");
    const int b = host.create("test.echo @keepproxy 1");
    EXPECT_EQ(host.proxyCount(a), 1);
    // Each echo object makes one proxy for its second inlet, and this count covers all objects in
    // the host.
    EXPECT_EQ(host.liveProxyCount(), 2);

    host.destroy(a);
    EXPECT_FALSE(host.exists(a));
    EXPECT_EQ(host.liveProxyCount(), 1);
    const auto lines = host.eventsOf<ConsoleEvent>();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].object, a);
    EXPECT_EQ(lines[0].text, "freed");

    host.destroy(b); // leaves its proxy behind
    EXPECT_EQ(host.liveProxyCount(), 1);
    EXPECT_THROW(host.destroy(b), HostError);
    EXPECT_THROW(host.inletCount(b), HostError);
    // Numbers are not reused: both earlier objects are gone, yet the next one is 3.
    EXPECT_EQ(host.create("test.echo"), 3);
}

// Once audio has run, the DSP chain holds the object until z_dsp_free; a
// free function that skips it would leave the real host pointing at freed
// memory.
TEST_F(HostTest, AudioObjectsLeaveTheDspChainOnlyThroughZDspFree)
{
    const int clean = host.create("test.echo");
    const int leaky = host.create("test.echo @keepdsp 1");
    const int idle = host.create("test.echo @keepdsp 1");
    host.destroy(idle); // never reached by dsp64: not in the chain
    host.startAudio();
    // Drops the "freed" line of idle and the lines posted when audio started, so the list below
    // begins with clean.
    host.clearEvents();
    EXPECT_NO_THROW(host.destroy(clean));
    EXPECT_THROW(host.destroy(leaky), HostError);
    // The fault is thrown, but the object is gone all the same; a second destroy would find
    // nothing.
    EXPECT_FALSE(host.exists(leaky));
    // The first "freed" comes from clean. For leaky, the proxy fault comes before its own "freed"
    // line and the chain fault after it, so the order shows at which point each check runs.
    EXPECT_EQ(consoleTexts(),
              (std::vector<std::string>{
                  "freed",
                  "test.echo: freed a proxy before z_dsp_free, while the DSP chain still holds "
                  "the object",
                  "freed",
                  "test.echo: freed without z_dsp_free: the DSP chain would point at freed "
                  "memory"}));
}

TEST_F(HostTest, HostCallsReachTheirPrivateMethods)
{
    const int a = host.create("test.echo");
    const int q = host.create("test.quiet");
    // The second argument selects the side, 1 for an inlet and 2 for an outlet; the third is the
    // index counted from 0.
    EXPECT_EQ(host.assist(a, 1, 1), "inlet 1");
    EXPECT_EQ(host.assist(a, 2, 2), "outlet 2");
    EXPECT_FALSE(host.inletIsCold(a, 0));
    EXPECT_TRUE(host.inletIsCold(a, 1));
    // The 7 is the echo object's own return value passed through. The quiet object gives 0 and
    // posts nothing.
    EXPECT_EQ(host.notify(a, "attr_modified"), 7);
    EXPECT_EQ(host.notify(q, "attr_modified"), 0);

    host.startAudio();
    // Called without arguments, startAudio uses 44100 Hz and vectors of 64, which the object
    // reports from its dsp64 method. Only a posts lines here; q adds none.
    EXPECT_EQ(consoleTexts(), (std::vector<std::string>{"notified by hostsim: attr_modified",
                                                        "dsp 44100 64 0 ok"}));
}

} // namespace
