// The two output formats, line by line.

#include "tools/tarnomax/EventWriter.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>

namespace
{

using namespace tarno::hostsim;
using tarno::tools::EventWriter;
using tarno::tools::OutputFormat;

// Both streams are captured apart, so a test can check that a line reached one of them and that
// the other stayed empty.
struct Written
{
    std::string out;
    std::string err;
};

// Each call builds a new writer on two empty string streams, so nothing carries over between
// calls. The texts are copied out after body returns and stay valid once writer and streams are
// gone.
template <class F> Written write(OutputFormat format, F&& body)
{
    std::ostringstream out;
    std::ostringstream err;
    EventWriter writer(out, err, format);
    body(writer);
    return {out.str(), err.str()};
}

// The text and the JSON test both run this one sequence, so a change here must be matched in both
// expected strings.
void allEvents(EventWriter& w)
{
    w.event(OutletEvent{1, 2, "list", {1.0, 1.0}});
    w.event(OutletEvent{1, 0, "clear", {}});
    // One atom of each kind: the integer prints without a point, the string needs quotes for its
    // space, and 123456789.0 is rounded to 1.23457e+08 in text but stays whole in JSON.
    w.event(
        OutletEvent{2, 1, "list", {std::int64_t{3}, std::string("a b"), 0.1, 1e-7, 123456789.0}});
    w.event(ConsoleEvent{1, ConsoleLevel::warning,
                         "numVoices value, 12, above user defined maximum 8"});
    w.event(ConsoleEvent{0, ConsoleLevel::post, "50% \"quoted\""});
    w.event(TouchEvent{1, "latency"});
    w.attribute(1, "trackprob", {0.7});
}

TEST(EventWriter, TextLines)
{
    const Written w = write(OutputFormat::text, allEvents);
    // Seven calls give six lines, because a touch event has no text form. Object numbers are left
    // out too, and the selector is shown for "clear" but not for "list".
    EXPECT_EQ(w.out, "outlet 2: 1. 1.\n"
                     "outlet 0: clear\n"
                     "outlet 1: 3 \"a b\" 0.1 1.e-07 1.23457e+08\n"
                     "warning: numVoices value, 12, above user defined maximum 8\n"
                     "post: 50% \"quoted\"\n"
                     "attr trackprob: 0.7\n");
    EXPECT_EQ(w.err, "");
}

TEST(EventWriter, JsonLines)
{
    const Written w = write(OutputFormat::json, allEvents);
    // The comparison is exact, so key order counts as well. Here the touch event has its line, and
    // inner quotes are escaped, which the text format does not do.
    EXPECT_EQ(
        w.out,
        "{\"event\":\"outlet\",\"object\":1,\"outlet\":2,\"selector\":\"list\",\"atoms\":[1.0,1.0]}"
        "\n"
        "{\"event\":\"outlet\",\"object\":1,\"outlet\":0,\"selector\":\"clear\",\"atoms\":[]}\n"
        "{\"event\":\"outlet\",\"object\":2,\"outlet\":1,\"selector\":\"list\",\"atoms\":[3,\"a "
        "b\",0.1,1e-07,123456789.0]}\n"
        "{\"event\":\"console\",\"object\":1,\"level\":\"warning\",\"text\":\"numVoices value, 12, "
        "above user defined maximum 8\"}\n"
        "{\"event\":\"console\",\"object\":0,\"level\":\"post\",\"text\":\"50% \\\"quoted\\\"\"}\n"
        "{\"event\":\"touch\",\"object\":1,\"name\":\"latency\"}\n"
        "{\"event\":\"attr\",\"object\":1,\"name\":\"trackprob\",\"atoms\":[0.7]}\n");
}

TEST(EventWriter, JsonFloatsReadBackAsTheSameFloats)
{
    // 1.0 and 440.0 would read back as integers if written without a point, and 1.0 / 3.0 comes
    // back equal only if enough digits are written.
    const double values[] = {1.0, 0.1, 1.0 / 3.0, -2.5e-300, 6.02214076e23, 440.0};
    for (double v : values)
    {
        const Written w =
            write(OutputFormat::json, [v](EventWriter& e) { e.attribute(1, "x", {v}); });
        const auto j = nlohmann::json::parse(w.out);
        ASSERT_TRUE(j["atoms"][0].is_number_float()) << w.out;
        EXPECT_EQ(j["atoms"][0].get<double>(), v);
    }
    // JSON has no NaN, so null stands in its place and the line still parses.
    const Written w = write(OutputFormat::json, [](EventWriter& e) { e.attribute(1, "x", {NAN}); });
    EXPECT_TRUE(nlohmann::json::parse(w.out)["atoms"][0].is_null());
}

TEST(EventWriter, ScriptErrorsGoToTheirStream)
{
    const Written text = write(OutputFormat::text, [](EventWriter& e)
                               { e.scriptError("a.txt", 7, "inlet 3 does not exist"); });
    EXPECT_EQ(text.out, "");
    EXPECT_EQ(text.err, "a.txt:7: inlet 3 does not exist\n");
    // In JSON mode the error appears twice: as an object among the events, and as the same plain
    // line on the error stream that text mode writes.
    const Written json = write(OutputFormat::json, [](EventWriter& e)
                               { e.scriptError("a.txt", 7, "inlet 3 does not exist"); });
    EXPECT_EQ(json.out, "{\"event\":\"error\",\"script\":\"a.txt\",\"line\":7,\"text\":\"inlet 3 "
                        "does not exist\"}\n");
    EXPECT_EQ(json.err, text.err);
}

TEST(EventWriter, ClassListingShowsTypesAndLabels)
{
    ClassInfo info;
    info.name = "x.box";
    // In the text listing, code 8 reads A_GIMME, code 9 reads A_CANT and an empty type list reads
    // none.
    info.methods = {{"list", {8}}, {"reset", {}}, {"dsp64", {9}}};
    AttributeInfo latency;
    latency.name = "latency";
    latency.type = "long";
    // With a getter and no setter, the attribute is listed as read-only in text and as
    // "settable":false in JSON.
    latency.hasGetter = true;
    latency.properties["label"] = "Latency";
    AttributeInfo warnings;
    warnings.name = "warnings";
    warnings.type = "atom_long";
    warnings.hasGetter = warnings.hasSetter = true;
    warnings.hasClip = true;
    warnings.clip = {0.0, 1.0, true, true};
    warnings.properties["style"] = "onoff";
    info.attributes = {latency, warnings};

    EXPECT_EQ(write(OutputFormat::text, [&](EventWriter& e) { e.classListing(info); }).out,
              "class x.box\n"
              "method list: A_GIMME\n"
              "method reset: none\n"
              "method dsp64: A_CANT\n"
              "attribute latency: long, label \"Latency\", read-only\n"
              "attribute warnings: atom_long, style \"onoff\", clip 0. 1.\n");
    // Only fragments of the JSON are checked. The second one ends in two braces, so properties
    // must be the last key, and an attribute without a clip range gets no key for it between
    // settable and properties.
    const std::string json =
        write(OutputFormat::json, [&](EventWriter& e) { e.classListing(info); }).out;
    EXPECT_NE(
        json.find("{\"event\":\"method\",\"class\":\"x.box\",\"name\":\"reset\",\"types\":[]}"),
        std::string::npos);
    EXPECT_NE(
        json.find("\"name\":\"latency\",\"type\":\"long\",\"readable\":true,\"settable\":false,"
                  "\"properties\":{\"label\":\"Latency\"}}"),
        std::string::npos);
}

} // namespace
