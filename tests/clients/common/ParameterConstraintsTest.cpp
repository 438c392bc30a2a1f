#include "clients/voiceallocator/VoiceAllocatorParameters.hpp"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace tarno::client
{
namespace
{

using namespace voiceallocator;

TEST(LongRuntimeMaxParam, CeilingIsUserMaxWhenSetElseTheInitialCount)
{
    const LongRuntimeMaxParam own(5, -1);
    EXPECT_EQ(own.max(), 5);
    // The constructor does not clamp: value stays 5 although max() answers 3.
    const LongRuntimeMaxParam capped(5, 3);
    EXPECT_EQ(capped.value, 5);
    EXPECT_EQ(capped.userMax, 3);
    EXPECT_EQ(capped.initial, 5);
    EXPECT_EQ(capped.max(), 3);
    EXPECT_EQ(LongRuntimeMaxParam(0, 0).max(), 0);

    // The ceiling follows initial, not value, once value has moved.
    LongRuntimeMaxParam moved(4, -1);
    moved.value = 9;
    EXPECT_EQ(moved.max(), 4);
}

class VoiceAllocatorConstraints : public ::testing::Test
{
  protected:
    // mView refers into mSet, so mSet must stay declared first; members are initialised in
    // declaration order.
    VoiceAllocatorParameterSet mSet{voiceAllocatorParameters};
    VoiceAllocatorParameterView& mView = mSet.view();
};

// Each case constrains one candidate with a fresh Result and checks the
// outcome, the status and the text.
TEST_F(VoiceAllocatorConstraints, ClampsAndReportsEachStepVerbatim)
{
    struct Case
    {
        const char* what;
        std::function<std::string(VoiceAllocatorParameterView&, Result&)> run;
        std::string expectedValue;
        const char* expectedText;
    };
    // Formats a double the way Result does. Comparing text also makes the NaN case checkable, as
    // NaN is not equal to itself.
    const auto number = [](double v)
    {
        Result r;
        r.append(v);
        return r.message();
    };
    const Case cases[] = {
        {"trackProb above its maximum",
         [&](auto& v, Result& r) { return number(v.template constrainImpl<kTrackProb>(1.5, &r)); },
         "1", "trackProb value (1.5) above absolute maximum (1)"},
        {"birthLowThreshold below its integer minimum",
         [&](auto& v, Result& r)
         { return number(v.template constrainImpl<kBirthLowThreshold>(-200.0, &r)); },
         "-144", "birthLowThreshold value, -200, below absolute minimum -144"},
        {"birthLowThreshold above its integer maximum",
         [&](auto& v, Result& r)
         { return number(v.template constrainImpl<kBirthLowThreshold>(5.0, &r)); },
         "0", "birthLowThreshold value (5) above absolute maximum (0)"},
        {"trackFreqRange above its maximum",
         [&](auto& v, Result& r)
         { return number(v.template constrainImpl<kTrackFreqRange>(20000.0, &r)); },
         "10000", "trackFreqRange value (20000) above absolute maximum (10000)"},
        {"minTrackLen below its minimum",
         [](auto& v, Result& r)
         { return std::to_string(v.template constrainImpl<kMinTrackLen>(0, &r)); },
         "1", "minTrackLen value, 0, below absolute minimum 1"},
        {"minTrackLen above its ceiling",
         [](auto& v, Result& r)
         { return std::to_string(v.template constrainImpl<kMinTrackLen>(1000000, &r)); },
         "65536", "minTrackLen value (1000000) above absolute maximum (65536)"},
        {"numVoices above its user maximum",
         [](auto& v, Result& r)
         {
             return std::to_string(
                 v.template constrainImpl<kNumVoices>(LongRuntimeMaxParam(10, 8), &r).value);
         },
         "8", "numVoices value, 10, above user defined maximum 8"},
        {"numVoices above a ceiling below the floor: both steps back to back",
         [](auto& v, Result& r)
         {
             // The constructor sets value and initial alike, so value is raised afterwards. With
             // userMax 0 the upper step takes 1 down to 0, then the lower step takes 0 back up to
             // 1. Both sentences land in the same Result without a separator, and the value ends
             // where it began.
             LongRuntimeMaxParam p(0, 0);
             p.value = 1;
             return std::to_string(v.template constrainImpl<kNumVoices>(p, &r).value);
         },
         "1",
         "numVoices value, 1, above user defined maximum 0"
         "numVoices value, 0, below absolute minimum 1"},
        {"numVoices 0 with userMax 0: only the floor reports",
         [](auto& v, Result& r)
         {
             // 0 is not above the ceiling of 0, so the upper step stays quiet and the floor alone
             // lifts the value to 1.
             return std::to_string(
                 v.template constrainImpl<kNumVoices>(LongRuntimeMaxParam(0, 0), &r).value);
         },
         "1", "numVoices value, 0, below absolute minimum 1"},
        {"trackProb below its minimum then nothing above",
         [&](auto& v, Result& r) { return number(v.template constrainImpl<kTrackProb>(-1.0, &r)); },
         "0", "trackProb value, -1, below absolute minimum 0"},
        {"NaN passes both double steps but both report",
         [&](auto& v, Result& r)
         {
             // NaN comes back as NaN, yet both steps report, and the text shows nan where the
             // limit would stand.
             return number(v.template constrainImpl<kTrackProb>(
                 std::numeric_limits<double>::quiet_NaN(), &r));
         },
         "nan",
         "trackProb value, nan, below absolute minimum nan"
         "trackProb value (nan) above absolute maximum (nan)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Text accumulates in a Result, so one shared between the cases would mix their messages.
        Result r;
        EXPECT_EQ(c.run(mView, r), c.expectedValue);
        EXPECT_EQ(r.status(), Result::kWarning);
        EXPECT_EQ(r.message(), c.expectedText);
    }
}

TEST_F(VoiceAllocatorConstraints, ValuesInsideOrOnABoundLeaveTheResultUntouched)
{
    // Starting from an error with its own text makes any write visible, so one Result can serve
    // all the calls below.
    Result r(Result::kError, "earlier text");
    EXPECT_EQ(mView.constrainImpl<kTrackProb>(0.0, &r), 0.0);
    EXPECT_EQ(mView.constrainImpl<kTrackProb>(1.0, &r), 1.0);
    EXPECT_EQ(mView.constrainImpl<kTrackProb>(0.7, &r), 0.7);
    EXPECT_EQ(mView.constrainImpl<kBirthHighThreshold>(-144.0, &r), -144.0);
    EXPECT_EQ(mView.constrainImpl<kTrackFreqRange>(10000.0, &r), 10000.0);
    EXPECT_EQ(mView.constrainImpl<kMinTrackLen>(1, &r), 1);
    EXPECT_EQ(mView.constrainImpl<kMinTrackLen>(65536, &r), 65536);
    EXPECT_EQ(mView.constrainImpl<kNumVoices>(LongRuntimeMaxParam(8, 8), &r).value, 8);
    // With no userMax the ceiling is the initial count 1, equal to the floor, so 1 lies on both
    // bounds at once.
    EXPECT_EQ(mView.constrainImpl<kNumVoices>(LongRuntimeMaxParam(1, -1), &r).value, 1);
    EXPECT_EQ(r.status(), Result::kError);
    EXPECT_EQ(r.message(), "earlier text");
}

TEST_F(VoiceAllocatorConstraints, StepsAppendAfterEarlierTextAndClampSilentlyWithoutAResult)
{
    Result r(Result::kOk, "[");
    // One clamp moves the status from kOk to kWarning and leaves the earlier text in front.
    mView.constrainImpl<kMinTrackLen>(-5, &r);
    EXPECT_EQ(r.status(), Result::kWarning);
    EXPECT_EQ(r.message(), "[minTrackLen value, -5, below absolute minimum 1");

    // Clamping does not depend on a Result being given; a null pointer only drops the report.
    EXPECT_EQ(mView.constrainImpl<kTrackMagRange>(500.0, nullptr), 200.0);
    EXPECT_EQ(mView.constrainImpl<kNumVoices>(LongRuntimeMaxParam(12, 8), nullptr).value, 8);
}

// The text reads as before; the lines let a console show each step alone.
TEST_F(VoiceAllocatorConstraints, EachStepIsALineOfItsOwn)
{
    Result r;
    // A box with the voice count -3, once its first step has raised it to 1.
    LongRuntimeMaxParam voices(-3, -3);
    voices.value = 1;
    mView.constrainImpl<kNumVoices>(voices, &r);
    EXPECT_EQ(r.message(), "numVoices value, 1, above user defined maximum -3"
                           "numVoices value, -3, below absolute minimum 1");
    std::vector<std::string> lines;
    r.forEachLine([&](std::string_view line) { lines.emplace_back(line); });
    EXPECT_EQ(lines, (std::vector<std::string>{"numVoices value, 1, above user defined maximum -3",
                                               "numVoices value, -3, below absolute minimum 1"}));
}

TEST_F(VoiceAllocatorConstraints, EnumIndexIsClampedToItsOptionsWithoutAWord)
{
    // The two options allow indices 0 and 1, so 7 becomes 1 and -3 becomes 0. The status stays
    // kOk, so a caller can notice the change only by comparing values.
    Result r;
    EXPECT_EQ(mView.constrainImpl<kPrioritisedVoices>(7, &r), 1);
    EXPECT_EQ(mView.constrainImpl<kPrioritisedVoices>(-3, &r), 0);
    EXPECT_EQ(mView.constrainImpl<kPrioritisedVoices>(1, &r), 1);
    EXPECT_EQ(r.status(), Result::kOk);
    EXPECT_EQ(r.message(), "");
}

} // namespace
} // namespace tarno::client
