// Bad creation arguments and bad messages in real Pd: every object is still
// created, every mistake gets one clear console line naming the object's
// class, and the object goes on working (a frame sent afterwards comes out)
// while Pd keeps running to the end of the patch.

#include "PdSession.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

using namespace tarno::pdtest;

// Objects 0 to 8 are made from bad (or odd) box texts; object 9 receives
// bad messages on both inlets, then one good frame, whose lists and every
// info reply are written to out.txt before Pd quits. Object 25 has its
// state outlet wired back to its own left inlet. Two objects are made in a
// subpatch and deleted again at once, proxy inlets and all.
const char* kPatch = R"(#N canvas 0 50 900 500 10;
#X obj 10 10 tarno.voiceallocator foo;
#X obj 10 30 tarno.voiceallocator 4 7;
#X obj 10 50 tarno.voiceallocator 2 @nosuch 3;
#X obj 10 70 tarno.voiceallocator 2 @trackprob abc;
#X obj 10 90 tarno.voiceallocator 2 @trackprob 7;
#X obj 10 110 tarno.voiceallocator -3;
#X obj 10 130 tarno.voiceallocator 100000;
#X obj 10 150 tarno.voiceallocator 2 @numvoices;
#X obj 10 170 tarno.voiceallocator 3 @mintracklen 2 4 @birthlowthreshold;
#X obj 10 300 tarno.voiceallocator 2;
#X obj 10 200 loadbang;
#X obj 10 220 t b b b;
#X msg 300 240 nosuch 1 \, trackprob abc \, get nosuch \, warnings \, maxnumvoices 4 \, warnings 1 \, numvoices 1e+30 \, maxnumvoices 4 \, trackprob 1e+400 \, trackprob \, get numvoices trackprob \, list foo 440 \, numvoices \, prioritisedvoices 9 \, clear;
#X msg 200 260 hello there \, 0.25 \, bang \, symbol foo \, 0.5 0.25;
#X msg 10 260 440 880;
#X obj 10 340 list prepend 0;
#X obj 110 340 list prepend 1;
#X obj 210 340 list prepend 2;
#X obj 310 340 list prepend 3;
#X obj 10 370 list prepend add;
#X obj 10 390 list trim;
#X obj 10 410 textfile;
#X msg 200 410 write out.txt;
#X obj 10 280 t b b b;
#X msg 100 440 \; pd quit;
#X obj 500 10 tarno.voiceallocator 2;
#X msg 500 30 440;
#N canvas 0 50 300 200 scratch 0;
#X restore 600 10 pd scratch;
#X msg 600 30 \; pd-scratch obj 10 10 tarno.voiceallocator 3 \; pd-scratch obj 10 40 tarno.voicekeeper 2 @hold 2 \; pd-scratch clear;
#X obj 10 190 tarno.voiceallocator 2 @prioritisedvoices 9;
#X connect 11 2 28 0;
#X connect 26 0 25 0;
#X connect 25 2 25 0;
#X connect 11 2 26 0;
#X connect 10 0 11 0;
#X connect 11 2 12 0;
#X connect 11 1 13 0;
#X connect 11 0 23 0;
#X connect 23 2 14 0;
#X connect 23 1 22 0;
#X connect 23 0 24 0;
#X connect 12 0 9 0;
#X connect 13 0 9 1;
#X connect 14 0 9 0;
#X connect 9 0 15 0;
#X connect 9 1 16 0;
#X connect 9 2 17 0;
#X connect 9 3 18 0;
#X connect 15 0 19 0;
#X connect 16 0 19 0;
#X connect 17 0 19 0;
#X connect 18 0 19 0;
#X connect 19 0 20 0;
#X connect 20 0 21 0;
#X connect 22 0 21 0;
)";

TEST(PdRobustness, BadArgumentsAndMessagesGetClearLinesAndTheObjectsWorkOn)
{
    const PdSession session("robustness");
    session.write("bad.pd", kPatch);
    const PdRun run = session.run({"bad.pd"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(linesWith(run.output, "couldn't create").empty()) << run.output;

    struct Expected
    {
        const char* line;
        std::size_t count;
    };
    const Expected lines[] = {
        {"error: tarno.voiceallocator: creation argument 'foo' is not a number; the default is "
         "used",
         1},
        {"tarno.voiceallocator: warning: Too many arguments. Got 2, expect at most 1", 1},
        {"error: tarno.voiceallocator: creation argument @nosuch: no such parameter; ignored", 1},
        {"error: tarno.voiceallocator: trackprob: 'abc' is not a number; ignored", 2},
        {"tarno.voiceallocator: warning: trackProb value (7) above absolute maximum (1)", 1},
        // Each constraint step on a line of its own.
        {"tarno.voiceallocator: warning: numVoices value, -3, below absolute minimum 1", 2},
        {"tarno.voiceallocator: warning: numVoices value, 1, above user defined maximum -3", 1},
        {"tarno.voiceallocator: warning: numVoices maximum, 100000, above the longest list an "
         "outlet can send; using 32767",
         1},
        {"error: tarno.voiceallocator: no method for 'nosuch'", 1},
        {"error: tarno.voiceallocator: get: no setting named 'nosuch'; known: numvoices "
         "maxnumvoices prioritisedvoices",
         1},
        {"error: tarno.voiceallocator: warnings: needs 0 or 1", 1},
        // Gated by "warnings": only the second try, with warnings on, speaks.
        {"tarno.voiceallocator: warning: maxnumvoices attribute can only be set at object "
         "instantiation",
         1},
        {"tarno.voiceallocator: warning: numVoices value, 9223372036854775807, above user "
         "defined maximum 2",
         1},
        // A value that is no finite number is clamped as in Max, not refused.
        {"tarno.voiceallocator: warning: trackProb value (inf) above absolute maximum (1)", 1},
        {"error: tarno.voiceallocator: no method for 'hello'", 1},
        // What Max takes without a word, Pd says.
        {"tarno.voiceallocator: numvoices: needs a value; nothing changed", 2},
        {"tarno.voiceallocator: prioritisedvoices: 9 is no option (0 to 1); set to 1", 2},
        {"tarno.voiceallocator: an empty list on inlet 1: the next frame has no peaks", 1},
        {"error: tarno.voiceallocator: inlet 1: 'foo' is not a number; read as 0", 1},
        {"error: tarno.voiceallocator: inlet 0: 'foo' is not a number; read as 0", 1},
        {"error: tarno.voiceallocator: list: arrived while the object was still sending its "
         "output (a feedback connection?); ignored",
         1},
    };
    for (const Expected& e : lines)
        EXPECT_EQ(linesWith(run.output, e.line).size(), e.count)
            << "expected " << e.count << " of: " << e.line << "\nin:\n"
            << run.output;
    // Nothing else went wrong: every error line is one of those above.
    EXPECT_EQ(linesWith(run.output, "error").size(), 11u) << run.output;

    // The replies, then the good frame's three lists, states first.
    const auto messages = messagesOf(session.read("out.txt"));
    const std::vector<std::vector<std::string>> expected = {
        {"3", "numvoices", "2"}, {"3", "trackprob", "0.5"}, {"2", "0", "0"},
        {"1", "0", "0"},         {"0", "0", "0"},           {"3", "clear"},
        {"2", "1", "1"},         {"1", "0.5", "0.25"},      {"0", "440", "880"}};
    EXPECT_EQ(messages, expected);
}

} // namespace
