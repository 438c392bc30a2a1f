// Settings by name in real Pd: the "@name value" creation arguments and the
// parameter messages reach the setting they name, counts and their maxima
// included, and "get" reads every setting back under the same names.

#include "PdSession.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

using namespace tarno::pdtest;

using Messages = std::vector<std::vector<std::string>>;

TEST(PdSettings, CreationArgumentsAndMessagesLandWhereGetReadsThem)
{
    struct Case
    {
        const char* arguments;
        const char* numVoices;    // after creation
        const char* maxNumVoices; // after creation, and for good
        const char* trackProb;
    };
    const Case cases[] = {
        {"2 @numvoices 4 16 @trackprob 0.25", "4", "16", "0.25"},
        {"3 @maxnumvoices 12", "3", "12", "0.5"},
        {"8 @maxnumvoices 0", "8", "8", "0.5"},
        {"32 @maxnumvoices 16", "32", "32", "0.5"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.arguments);
        const PdSession session("settings");
        session.write("player.pd",
                      framePlayerPatch(std::string("tarno.voiceallocator ") + c.arguments));
        // After creation a maximum is fixed: the count stops at it.
        session.write("in.txt", "0 get;\n"
                                "0 maxnumvoices 100;\n"
                                "0 numvoices 100;\n"
                                "0 get numvoices maxnumvoices;\n");
        const PdRun run = session.run({"player.pd"});
        ASSERT_EQ(run.status, 0) << run.output;

        const Messages expected = {
            {"3", "numvoices", c.numVoices},
            {"3", "maxnumvoices", c.maxNumVoices},
            {"3", "prioritisedvoices", "0"},
            {"3", "birthlowthreshold", "-24"},
            {"3", "birthhighthreshold", "-60"},
            {"3", "mintracklen", "1"},
            {"3", "trackmagrange", "15"},
            {"3", "trackfreqrange", "50"},
            {"3", "trackprob", c.trackProb},
            {"3", "warnings", "0"},
            {"3", "latency", "0"},
            {"3", "numvoices", c.maxNumVoices},
            {"3", "maxnumvoices", c.maxNumVoices},
        };
        EXPECT_EQ(messagesOf(session.read("out.txt")), expected) << run.output;
        EXPECT_TRUE(linesWith(run.output, "error").empty()) << run.output;
    }
}

// The values an object shows beside its parameters ("delay" of the keeper,
// in frames) answer "get" as they are now, as in Max.
TEST(PdSettings, ReadOnlyValuesAnswerGetToo)
{
    const PdSession session("read-only");
    session.write("player.pd", framePlayerPatch("tarno.voicekeeper 4 @mintracklen 3"));
    session.write("in.txt", "0 get delay;\n"
                            "0 mintracklen 5;\n"
                            "0 get delay latency;\n");
    const PdRun run = session.run({"player.pd"});
    ASSERT_EQ(run.status, 0) << run.output;
    const Messages expected = {{"3", "delay", "2"}, {"3", "delay", "4"}, {"3", "latency", "0"}};
    EXPECT_EQ(messagesOf(session.read("out.txt")), expected) << run.output;
    EXPECT_TRUE(linesWith(run.output, "error").empty()) << run.output;
}

} // namespace
