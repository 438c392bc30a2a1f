// "Did you mean" hints: close names, and no hint where none is close.

#include "tools/tarnomax/NameHints.hpp"

#include <gtest/gtest.h>

namespace
{

using tarno::tools::didYouMean;

TEST(NameHints, NameTheNearestWhenASlipExplainsIt)
{
    const std::vector<std::string> attributes = {"numvoices",      "maxnumvoices",      "trackprob",
                                                 "trackfreqrange", "birthlowthreshold", "warnings"};
    struct Case
    {
        const char* name;
        std::vector<std::string> candidates;
        const char* hint;
    };
    // A slip may be a dropped letter (numvoics), a swapped pair (clera) or one wrong letter (gat),
    // and a difference in case alone still earns a hint. Equally near names are listed together in
    // candidate order, so "go", two edits from "gat", stays out. A one-letter name gets no hint
    // although y is one edit from x, nor does a name that is itself a candidate.
    const Case cases[] = {
        {"numvoics", attributes, " (did you mean \"numvoices\"?)"},
        {"NumVoices", attributes, " (did you mean \"numvoices\"?)"},
        {"trackprb", attributes, " (did you mean \"trackprob\"?)"},
        {"birthlowthresold", attributes, " (did you mean \"birthlowthreshold\"?)"},
        {"clera", {"clear", "reset"}, " (did you mean \"clear\"?)"},
        {"gat", {"get", "gap", "hat", "go"}, " (did you mean \"get\", \"gap\" or \"hat\"?)"},
        {"nosuch", {"touch", "say"}, ""},
        {"x", {"y"}, ""},
        {"numvoices", attributes, ""},
        {"zzz", {}, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(didYouMean(c.name, c.candidates), c.hint);
    }
}

} // namespace
