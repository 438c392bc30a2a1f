// The oscillator bank and the voice stream it reads: known voices must give
// known sines, ramps that only rise or fall, no clicks at any transition.

#include "AudioTestSupport.hpp"
#include "analysis/PeakAnalyser.hpp"
#include "tools/analyse/AudioFile.hpp"
#include "tools/analyse/FramesFile.hpp"
#include "tools/resynth/FramesHeader.hpp"
#include "tools/resynth/OscillatorBank.hpp"
#include "tools/resynth/ReferenceOscillatorBank.hpp"
#include "tools/resynth/VoiceStream.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <sstream>

namespace
{

using namespace tarno::tools;
using namespace tarno::analysis;
using namespace tarno::testsupport;

// Checks the resynthesis from voice frames to sound, and the readers that supply it. The first
// tests build a VoiceStream in memory, run it through resynthesise and measure the samples: pitch,
// level, ramps, largest step, and agreement with the slower reference bank. The next ones feed
// JSON lines and frames files to their parsers, both well formed and faulty. The rest run the
// built tarno-resynth and judge it by exit status, error text and the file it writes. With the
// default settings frame k lies at sample 1024 + 512 k, which many of the numbers below rest on.
constexpr double kRate = 44100.0;
constexpr double A = 1.0, S = 2.0, R = 3.0, T = 4.0, O = 0.0; // state codes

// One slot per column: {state, freq, mag} per frame.
struct Voice
{
    double state, freqHz, mag;
};

// Turns each frame's voices into the three parallel lists that addFrame takes. The order changes
// on the way: a Voice is written as state, frequency, magnitude, while addFrame wants states,
// magnitudes, frequencies.
VoiceStream streamOf(const std::vector<std::vector<Voice>>& frames)
{
    VoiceStream stream;
    for (const auto& frame : frames)
    {
        std::vector<double> states, mags, freqs;
        for (const Voice& v : frame)
        {
            states.push_back(v.state);
            mags.push_back(v.mag);
            freqs.push_back(v.freqHz);
        }
        stream.addFrame(states, mags, freqs);
    }
    return stream;
}

// One slot that attacks in frame 0 and sustains to the end. There is no release frame, so the
// stream stops while the voice still sounds.
std::vector<std::vector<Voice>> steadyVoice(double freqHz, double mag, std::size_t frames)
{
    std::vector<std::vector<Voice>> out;
    for (std::size_t k = 0; k < frames; ++k)
        out.push_back({{k == 0 ? A : S, freqHz, mag}});
    return out;
}

// The largest difference between neighbouring samples, used to find clicks. It is 0 for silence
// and for fewer than two samples; the subtraction is done in double so that float rounding adds
// nothing.
double largestStep(const std::vector<float>& x)
{
    double step = 0.0;
    for (std::size_t n = 1; n < x.size(); ++n)
        step = std::max(step, std::abs(static_cast<double>(x[n]) - x[n - 1]));
    return step;
}

// Measures the output with the project's own PeakAnalyser, so that a voice goes in as frequency
// and magnitude and must come back as the same pair.
TEST(Resynthesis, AConstantVoiceIsASineOfItsFrequencyAndAmplitude)
{
    for (double freqHz : {220.0, 1000.0, 4321.0})
    {
        SCOPED_TRACE(freqHz);
        ResynthSettings settings;
        const auto out = resynthesise(streamOf(steadyVoice(freqHz, 0.25, 20)), settings);
        // The sound runs for one hop after each frame, the last included: 1024 + 20 * 512 = 11264
        // samples.
        ASSERT_EQ(out.size(), settings.startSample + 20 * settings.hop);
        // Silent before the attack's ramp.
        EXPECT_EQ(*std::max_element(out.begin(), out.begin() + 1024 - 128), 0.0f);
        PeakAnalyser analyser(AnalysisSettings{}, kRate);
        // The window starts at 4096, well after the attack ends at 1024 and well before the end at
        // 11264, so it sees nothing but the steady sine.
        const auto peaks = analyser.analyseFrame(out.data() + 4096);
        ASSERT_FALSE(peaks.empty());
        // One cent is a ratio of about 1.00058, or some 0.58 Hz at 1000 Hz; the 0.1 dB below
        // allows about 1.2 percent in amplitude.
        EXPECT_LT(std::abs(cents(peaks[0].freqHz, freqHz)), 1.0);
        EXPECT_LT(std::abs(dB(peaks[0].magLinear) - dB(0.25)), 0.1);
    }
}

// Follows the envelope through the peak of each period of the sine, which shows the ramp without
// the oscillation.
TEST(Resynthesis, AttackAndReleaseRampMonotonicallyToAndFromZero)
{
    // A period of exactly 64 samples, and a fade of 8 periods, so that the
    // largest value of each period samples the envelope at the same point.
    const double freqHz = kRate / 64.0;
    ResynthSettings settings;
    // As long as one hop, so the attack fills samples 512 to 1024 and the release the whole hop
    // before the release frame.
    settings.fadeSamples = 512;
    // Frames 0 to 5 sound, frame 6 releases and frame 7 is off. The last one adds a hop of output
    // in which the silence can be checked.
    auto frames = steadyVoice(freqHz, 0.5, 6);
    frames.push_back({{R, freqHz, 0.5}});
    frames.push_back({{O, freqHz, 0.5}});
    const auto out = resynthesise(streamOf(frames), settings);

    // The largest absolute sample in the 64 from start on, which is one full period here.
    auto periodPeak = [&](std::size_t start)
    {
        double peak = 0.0;
        for (std::size_t n = start; n < start + 64; ++n)
            peak = std::max(peak, std::abs(static_cast<double>(out[n])));
        return peak;
    };
    // The attack ends on frame 0's time (sample 1024), the release on frame
    // 6's (1024 + 6 * 512).
    std::vector<double> attack, release;
    // Eight periods cover the ramp, each raising the envelope by an eighth. The first peak must
    // stay below 0.5 / 8 = 0.0625, and the last must lie between 0.4375 and 0.5.
    for (std::size_t start = 512; start < 1024; start += 64)
        attack.push_back(periodPeak(start));
    for (std::size_t start = 1024 + 5 * 512; start < 1024 + 6 * 512; start += 64)
        release.push_back(periodPeak(start));
    EXPECT_LT(attack.front(), 0.5 / 8.0 + 1e-6);
    EXPECT_GT(attack.back(), 0.5 * 7.0 / 8.0);
    EXPECT_LE(attack.back(), 0.5);
    EXPECT_TRUE(std::is_sorted(attack.begin(), attack.end())) << ::testing::PrintToString(attack);
    EXPECT_GT(release.front(), 0.5 * 7.0 / 8.0);
    EXPECT_LE(release.front(), 0.5);
    EXPECT_LT(release.back(), 0.5 / 8.0 + 1e-6);
    // Sorted when read backwards means that the peaks fall, or stay level, from first to last.
    EXPECT_TRUE(std::is_sorted(release.rbegin(), release.rend()))
        << ::testing::PrintToString(release);
    // A release has ended by the time of its own frame, so from sample 4096 on the output must be
    // exactly zero, not merely small.
    for (std::size_t n = 1024 + 6 * 512; n < out.size(); ++n)
        ASSERT_EQ(out[n], 0.0f) << n;
}

// Each case carries its own bound, summed from the sines and ramps that may sound at the same
// moment in it.
TEST(Resynthesis, NoTransitionStepsBeyondTheSlopeOfItsSines)
{
    // The steepest a sum of sines of amplitudes a_i at f_i can move in one
    // sample is sum(2 pi f_i a_i) / rate; the ramps add a_i / fade. A jump
    // in phase or level would step far beyond that.
    struct Case
    {
        const char* what;
        std::vector<std::vector<Voice>> frames;
        double bound;
    };
    // For the amplitude of 0.5 used in all cases this is about 0.0313 per sample, and twice that
    // at 880 Hz.
    const double sine440 = 2.0 * kPi * 440.0 * 0.5 / kRate;
    const double sine880 = 2.0 * kPi * 880.0 * 0.5 / kRate;
    // The default fade is 128 samples, so a voice at 0.5 rises or falls by about 0.0039 per
    // sample.
    const double ramp = 0.5 / 128.0;
    // A retrigger fades the old sine out while the new one fades in, hence two sines and two
    // ramps, about 0.102 in all. In release then attack the two do not overlap: the release ends
    // at sample 2048 and the attack's ramp begins at 2560 - 128 = 2432, so the steeper sine with
    // one ramp is enough.
    const Case cases[] = {
        {"retrigger",
         {{{A, 440.0, 0.5}}, {{S, 440.0, 0.5}}, {{T, 880.0, 0.5}}, {{S, 880.0, 0.5}}},
         sine440 + sine880 + 2.0 * ramp},
        {"retrigger at the same frequency",
         {{{A, 440.0, 0.5}}, {{S, 440.0, 0.5}}, {{T, 440.0, 0.5}}, {{S, 440.0, 0.5}}},
         2.0 * sine440 + 2.0 * ramp},
        {"glide an octave in one hop",
         {{{A, 440.0, 0.5}}, {{S, 440.0, 0.5}}, {{S, 880.0, 0.5}}, {{S, 880.0, 0.5}}},
         sine880 + ramp},
        {"release then attack on the same slot",
         {{{A, 440.0, 0.5}}, {{S, 440.0, 0.5}}, {{R, 440.0, 0.5}}, {{A, 880.0, 0.5}}},
         sine880 + ramp},
        {"a second slot starts while the first sustains",
         {{{A, 440.0, 0.5}, {O, 0.0, 0.0}},
          {{S, 440.0, 0.5}, {A, 880.0, 0.5}},
          {{S, 440.0, 0.5}, {S, 880.0, 0.5}}},
         sine440 + sine880 + ramp},
        {"the stream ends while sounding", {{{A, 880.0, 0.5}}, {{S, 880.0, 0.5}}}, sine880 + ramp},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto out = resynthesise(streamOf(c.frames), ResynthSettings{});
        // One percent of slack covers rounding, while a jump in phase or level would exceed the
        // bound by far more.
        EXPECT_LE(largestStep(out), c.bound * 1.01);
        EXPECT_GT(largestStep(out), 0.5 * sine440); // it did sound
    }
}

// The band is open at both ends: 0 Hz and exactly half the sample rate are silent too, as are
// negative frequencies and those above.
TEST(Resynthesis, FrequenciesOutsideTheBandSoundNothing)
{
    for (double freqHz : {0.0, -100.0, kRate / 2.0, 30000.0})
    {
        SCOPED_TRACE(freqHz);
        const auto out = resynthesise(streamOf(steadyVoice(freqHz, 0.5, 4)), ResynthSettings{});
        // The output starts in silence, so a largest step of zero means that it stays silent
        // throughout.
        EXPECT_EQ(largestStep(out), 0.0);
    }
}

// The fast bank against the sine-per-sample reference, on seeded random
// streams that visit every transition, glides that leave the band, fades
// longer than the hop and a first hop cut short by an early start; then on
// one long steady voice, over which a phasor left to itself would drift.
TEST(Resynthesis, MatchesTheSinePerSampleReference)
{
    struct Run
    {
        // Shown when a comparison fails; for the random streams it holds the seed, which is enough
        // to build the same stream again.
        std::string what;
        VoiceStream voices;
        ResynthSettings settings;
    };
    std::vector<Run> runs;
    for (std::uint32_t seed = 1; seed <= 40; ++seed)
    {
        // Each seed has its own generator, so one stream does not depend on those before it.
        // Adding, removing or moving a draw below changes what every seed stands for.
        std::mt19937 random(seed);
        // Returns one of its arguments with equal chance. All are converted to double so that one
        // array can hold them; the whole numbers used here survive the cast back unchanged.
        const auto pick = [&](auto... options)
        {
            const double values[] = {static_cast<double>(options)...};
            return values[std::uniform_int_distribution<std::size_t>(0, sizeof...(options) -
                                                                            1)(random)];
        };
        ResynthSettings settings;
        settings.sampleRate = pick(44100.0, 8000.0);
        settings.hop = static_cast<std::size_t>(pick(1, 3, 64, 100, 512));
        // 600 is longer than every hop above, so ramps run across frame boundaries, while a fade
        // of 1 is almost a hard switch.
        settings.fadeSamples = static_cast<std::size_t>(pick(1, 7, 128, 600));
        // With a start of 0 or 37, a fade of 128 or 600 would have to begin before the first
        // sample, so the first ramp has less room than it asks for.
        settings.startSample = static_cast<std::size_t>(pick(0, 37, 1024));
        const std::size_t slots = std::uniform_int_distribution<std::size_t>(1, 5)(random);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        std::vector<std::vector<Voice>> frames(
            std::uniform_int_distribution<std::size_t>(1, 40)(random), std::vector<Voice>(slots));
        for (auto& frame : frames)
            for (Voice& v : frame)
            {
                const double nyquistHz = settings.sampleRate / 2.0;
                // S stands four times among eight options, so about half the states sustain and
                // voices last long enough to be compared. States are drawn without regard to the
                // frame before, so sequences such as a sustain after off occur as well.
                v.state = pick(O, A, S, S, S, S, R, T);
                // About one frequency in ten is at or outside the edge of the band; the others lie
                // between 0 and half the sample rate. This makes glides enter and leave the band.
                v.freqHz = unit(random) < 0.1 ? pick(0.0, -50.0, nyquistHz, 1.5 * nyquistHz)
                                              : nyquistHz * unit(random);
                v.mag = unit(random) < 0.1 ? 0.0 : unit(random);
            }
        runs.push_back({"seed " + std::to_string(seed), streamOf(frames), settings});
    }
    ResynthSettings longHops;
    // 65536 samples per hop over 40 frames make 2621440 samples, about 59 seconds at 44100 Hz.
    longHops.hop = std::size_t{1} << 16;
    runs.push_back(
        {"a steady voice for a minute", streamOf(steadyVoice(3111.1, 0.5, 40)), longHops});

    for (const Run& run : runs)
    {
        SCOPED_TRACE(run.what);
        const auto fast = resynthesise(run.voices, run.settings);
        // The same voices and settings go to both banks, so any difference comes from how the
        // samples are computed.
        const auto reference = resynthesiseReference(run.voices, run.settings);
        ASSERT_EQ(fast.size(), reference.size());
        // The tolerance is 1e-6 up to a level of 1 and grows in proportion above it: up to five
        // voices can add up to more than 1, where floats are spaced more widely. The first bad
        // sample ends the test, which avoids thousands of reports.
        for (std::size_t n = 0; n < fast.size(); ++n)
            ASSERT_NEAR(fast[n], reference[n], 1e-6 * std::max(1.0f, std::abs(reference[n])))
                << "sample " << n;
    }
}

// A frame arrives as three lists in the order states, magnitudes, frequencies, from outlets 2, 1
// and 0. The console line, the line of object 2 and the blank line must be passed over without
// disturbing that order, and the whole number 880 must read like 880.0.
TEST(VoiceStream, ReadsTheFramesOfOneObjectFromJsonLines)
{
    std::istringstream in(
        R"({"event":"console","object":1,"level":"warning","text":"x"}
{"event":"outlet","object":2,"outlet":2,"selector":"list","atoms":[1.0]}
{"event":"outlet","object":1,"outlet":2,"selector":"list","atoms":[1.0,1.0]}
{"event":"outlet","object":1,"outlet":1,"selector":"list","atoms":[0.5,0.25]}
{"event":"outlet","object":1,"outlet":0,"selector":"list","atoms":[440.0,880]}

{"event":"outlet","object":1,"outlet":2,"selector":"list","atoms":[2.0,4.0]}
{"event":"outlet","object":1,"outlet":1,"selector":"list","atoms":[0.5,0.5]}
{"event":"outlet","object":1,"outlet":0,"selector":"list","atoms":[441.0,220.0]}
)");
    // Object 1 is asked for by number because the text also holds an outlet line of object 2.
    const VoiceStream s = readVoiceJson(in, 1);
    ASSERT_EQ(s.slots, 2u);
    ASSERT_EQ(s.frames.size(), 2u);
    EXPECT_EQ(s.frames[0][1].state, SlotState::attack);
    EXPECT_EQ(s.frames[0][1].freqHz, 880.0);
    EXPECT_EQ(s.frames[0][1].mag, 0.25);
    // Slot 1 has the code 4.0 in the second frame, which must come out as a retrigger.
    EXPECT_EQ(s.frames[1][1].state, SlotState::retrigger);
    EXPECT_EQ(s.frames[1][1].freqHz, 220.0);
}

// Lines as tarno-max writes them take a quick path, and every other JSON
// the general parser: each spelling of the states line must give the same
// frame, and each malformed one the same error.
TEST(VoiceStream, ReadsEverySpellingOfALineAlike)
{
    // The magnitudes and frequencies stay the same for every spelling, so a difference in the
    // result can come from the states line alone.
    const std::string rest =
        R"({"event":"outlet","object":1,"outlet":1,"selector":"list","atoms":[0.5,0.25]}
{"event":"outlet","object":1,"outlet":0,"selector":"list","atoms":[440.0,880.0]}
)";
    // Every entry means the states 1 and 0. They vary spaces and a trailing carriage return, the
    // order of fields, number forms such as 2.0, 1e0 and 0.1E1, an escaped letter in a name, and
    // extra nested fields. Where atoms occurs twice the last must win, as 7 is not a voice state;
    // null must read as off.
    const std::string spellings[] = {
        R"({"event":"outlet","object":1,"outlet":2,"selector":"list","atoms":[1.0,0.0]})",
        " { \"event\" : \"outlet\" ,\t\"object\":1 , \"outlet\":2,\"selector\":\"list\", "
        "\"atoms\" : [ 1 , 0 ] } \r",
        R"({"atoms":[1,-0],"selector":"list","outlet":2.0,"object":1e0,"event":"outlet"})",
        R"({"event":"outlet","object":1,"outlet":2,"selector":"list","atoms":[0.1E1,null]})",
        R"({"event":"outlet","object":1,"outlet":2,"selector":"list","atoms":[7,7],"atoms":[1,0]})",
        R"({"event":"outlet","object":1,"outlet":2,"selector":"list","\u0061toms":[1,0]})",
        R"({"note":"é","more":{"a":[true,"x"]},"event":"outlet","object":1,"outlet":2,)"
        R"("selector":"list","atoms":[1,0]})",
        // A field of another type counts as absent: this line is no event.
        R"({"event":"outlet","object":1,"outlet":"2","selector":"list","atoms":[9]})"
        "\n"
        R"({"event":"outlet","object":1,"outlet":2,"selector":"list","atoms":[1,0]})",
    };
    for (const std::string& states : spellings)
    {
        SCOPED_TRACE(states);
        std::istringstream in(states + "\n" + rest);
        const VoiceStream s = readVoiceJson(in);
        ASSERT_EQ(s.frames.size(), 1u);
        ASSERT_EQ(s.slots, 2u);
        EXPECT_EQ(s.frames[0][0].state, SlotState::attack);
        EXPECT_EQ(s.frames[0][1].state, SlotState::off);
        // A slot that is off keeps the frequency it was sent.
        EXPECT_EQ(s.frames[0][1].freqHz, 880.0);
    }

    // Each breaks the JSON grammar in one way: leading zeros, missing digits, a plus sign, names
    // that are not numbers, stray commas, a missing brace, text after the object, a raw tab, a
    // byte that is not UTF-8, an unknown escape and a cut-off literal. Several would not be outlet
    // events even if well formed, so syntax has to be checked before a line is passed over.
    const std::string malformed[] = {
        R"({"atoms":[01]})", R"({"atoms":[1.]})",    R"({"atoms":[.5]})",
        R"({"atoms":[+1]})", R"({"atoms":[NaN]})",   R"({"atoms":[Infinity]})",
        R"({"atoms":[1,]})", R"({"outlet":2,})",     R"({"event":"outlet")",
        R"({"outlet":2} x)", "{\"event\":\"a\tb\"}", "{\"event\":\"\xff\"}",
        R"({"event":"\x"})", R"({"atoms":[nul]})",
    };
    for (const std::string& line : malformed)
    {
        SCOPED_TRACE(line);
        std::istringstream in(line + "\n");
        try
        {
            readVoiceJson(in);
            // Reached when no exception came, which is the failure here; an exception of another
            // type leaves the test body and fails it as well.
            ADD_FAILURE() << "accepted";
        }
        catch (const VoiceStreamError& e)
        {
            EXPECT_STREQ(e.what(), "line 1: not a JSON line");
        }
    }
}

// Covers lines that are valid JSON but do not add up to frames, besides one that is not JSON. The
// messages are matched in part, with the line number where the place matters.
TEST(VoiceStream, RejectsWhatIsNotAVoiceStream)
{
    const std::string states = R"({"event":"outlet","object":1,"outlet":2,"atoms":)";
    const std::string mags = R"({"event":"outlet","object":1,"outlet":1,"atoms":)";
    const std::string freqs = R"({"event":"outlet","object":1,"outlet":0,"atoms":)";
    // Cuts the 8 characters of "atoms": off the head and puts the selector in before them, so the
    // fields stand in the same order as in the streams above.
    auto list = [](const std::string& head, const std::string& atoms)
    { return head.substr(0, head.size() - 8) + R"("selector":"list","atoms":)" + atoms + "}\n"; };
    const struct
    {
        const char* what;
        std::string text;
        std::string message;
    } cases[] = {
        {"not JSON", "{oops\n", "line 1: not a JSON line"},
        {"out of order", list(mags, "[1.0]"), "line 1: outlet 1 out of order"},
        {"lengths differ", list(states, "[1.0]") + list(mags, "[1.0]") + list(freqs, "[1.0,2.0]"),
         "line 3"},
        {"unknown state", list(states, "[7.0]") + list(mags, "[1.0]") + list(freqs, "[1.0]"),
         "not a voice state"},
        {"symbol atom", list(states, "[\"a\"]"), "not a number"},
        {"voice count changes",
         list(states, "[1.0]") + list(mags, "[1.0]") + list(freqs, "[1.0]") +
             list(states, "[1.0,1.0]") + list(mags, "[1.0,1.0]") + list(freqs, "[1.0,1.0]"),
         "changes from 1 to 2"},
        {"incomplete", list(states, "[1.0]"), "incomplete"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::istringstream in(c.text);
        try
        {
            readVoiceJson(in);
            ADD_FAILURE() << "accepted";
        }
        catch (const VoiceStreamError& e)
        {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(TarnoResynth, ReportsBadInputWithAClearErrorAndStatus)
{
    TempFolder folder("resynth-errors");
    std::ofstream(folder / "bad.json") << "{oops\n";
    const std::string out = (folder / "out.wav").string();
    // Status 2 is for the command line and 1 for files. With --hop 0 the names a and b do not
    // exist, yet the option is what gets reported. In the --frames row both inputs are bad, and
    // the missing frames file must be reported rather than the JSON. The signal demo needs no
    // input file, so an output path is enough.
    const struct
    {
        std::string arguments;
        int status;
        std::string message;
    } cases[] = {
        {"'" + (folder / "missing.json").string() + "' '" + out + "'", 1, "cannot read"},
        {"'" + (folder / "bad.json").string() + "' '" + out + "'", 1, "line 1"},
        {"'" + out + "'", 2, "VOICES.json and OUT.wav"},
        {"--hop 0 a b", 2, "--hop"},
        {"--frames '" + (folder / "missing.frames").string() + "' '" +
             (folder / "bad.json").string() + "' '" + out + "'",
         1, "cannot read"},
        {"--signal nothing '" + out + "'", 2, "no signal named nothing"},
        {"--signal demo '" + out + "'", 0, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.arguments);
        const ToolRun r = folder.run(TARNO_RESYNTH_TOOL, c.arguments);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

} // namespace

namespace
{

// Sends a header through writeFramesFile and back through readFramesHeader, so that writer and
// reader cannot drift apart unnoticed.
TEST(FramesHeader, ReadsTheSettingsAndTimesTheAnalyserWrites)
{
    AnalysisSettings settings;
    // The start is half a window, 1000 / 2 = 500 samples, which is the centre of the first one.
    settings.windowSize = 1000;
    settings.hop = 250;
    std::vector<PeakFrame> frames(13);
    // Steps of a quarter are exact in binary, so the last time, 0.5 + 12 * 0.25 = 3.5, can be
    // compared for equality after its trip through text.
    for (std::size_t k = 0; k < frames.size(); ++k)
        frames[k].timeSec = 0.5 + 0.25 * static_cast<double>(k);
    frames[3].peaks.push_back({440.0, 0.5});
    std::stringstream file;
    // The name holds a line break on purpose. If its second half landed on a line without #, it
    // would look like the first frame and end the header.
    writeFramesFile(file, "made\nby hand", settings, 8000.0, frames);

    const FramesHeader header = readFramesHeader(file);
    EXPECT_EQ(header.sampleRate, 8000.0);
    EXPECT_EQ(header.windowSize, 1000u);
    EXPECT_EQ(header.hop, 250u);
    EXPECT_EQ(header.startSample(), 500u);
    ASSERT_EQ(header.timesSec.size(), 13u); // over two "# times" lines
    EXPECT_EQ(header.timesSec[12], 3.5);
}

// A null error marks a text that must be accepted. The header ends at the first frame, so settings
// after it do not count, and an unknown setting such as colour=blue is passed over. A known one
// with a bad value is refused with its line number.
TEST(FramesHeader, LeavesOutWhatIsMissingAndRefusesWhatIsNotANumber)
{
    const struct
    {
        const char* text;
        bool hasRate;
        const char* error;
    } cases[] = {
        {"220 | 0.5\n# settings: rate=8000\n", false, nullptr}, // after the first frame
        {"# a frames file made by hand\n# settings: rate=48000 colour=blue\n|\n", true, nullptr},
        {"# settings: rate=fast\n", false, "line 1: the setting rate=fast"},
        {"#\n# settings: hop=2.5\n", false, "line 2: the setting hop=2.5"},
        {"# settings: window=0\n", false, "window=0 is not a positive whole number"},
        {"# times 0.1 0,2\n", false, "a frame time that is not a number: 0,2"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        std::istringstream in(c.text);
        try
        {
            const FramesHeader header = readFramesHeader(in);
            // Fails when a text that should have been refused was accepted.
            EXPECT_EQ(c.error, nullptr);
            EXPECT_EQ(header.sampleRate.has_value(), c.hasRate);
            EXPECT_FALSE(header.hop.has_value());
        }
        catch (const FramesHeaderError& e)
        {
            // Must stop the test here: the next line passes the pointer to find, which may not be
            // given null.
            ASSERT_NE(c.error, nullptr) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
}

// The rate and hop come from the header and the start from half its window; an option on the
// command line overrides its own value and leaves the others alone.
TEST(TarnoResynth, TakesTheRateHopAndStartFromTheFramesHeader)
{
    TempFolder folder("resynth-header");
    std::ofstream(folder / "voices.json")
        << R"({"event":"outlet","object":1,"outlet":2,"selector":"list","atoms":[1.0]}
{"event":"outlet","object":1,"outlet":1,"selector":"list","atoms":[0.5]}
{"event":"outlet","object":1,"outlet":0,"selector":"list","atoms":[440.0]}
{"event":"outlet","object":1,"outlet":2,"selector":"list","atoms":[2.0]}
{"event":"outlet","object":1,"outlet":1,"selector":"list","atoms":[0.5]}
{"event":"outlet","object":1,"outlet":0,"selector":"list","atoms":[440.0]}
)";
    // A window of 100 gives a start of 50 samples.
    std::ofstream(folder / "voices.frames")
        << "# tarno-analyse x.wav\n# settings: rate=8000 window=100 hop=10\n440 | 0.5\n";
    std::ofstream(folder / "bare.frames") << "440 | 0.5\n";
    const std::string json = "'" + (folder / "voices.json").string() + "'";
    const std::string frames = "--frames '" + (folder / "voices.frames").string() + "' ";
    const std::string out = (folder / "out.wav").string();
    // The voices have two frames, so the length is the start plus two hops: 70 samples from the
    // header alone, and 90 with a hop of 20, where the start stays 50 although the rate has
    // changed. Each options text ends in a space because the JSON path is appended directly.
    const struct
    {
        std::string options;
        double rate;
        std::size_t samples;
    } cases[] = {
        {frames, 8000.0, 50 + 2 * 10},
        {frames + "--rate 16000 --hop 20 ", 16000.0, 50 + 2 * 20},
        {frames + "--start 0 ", 8000.0, 2 * 10},
        {"--rate 22050 ", 22050.0, 1024 + 2 * 512}, // no header: the defaults
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.options);
        const ToolRun r = folder.run(TARNO_RESYNTH_TOOL, c.options + json + " '" + out + "'");
        // All runs write the same file, so a failed one must stop the test before the sound of the
        // run before it is read.
        ASSERT_EQ(r.status, 0) << r.err;
        const MonoAudio audio = readMono(out);
        EXPECT_EQ(audio.sampleRate, c.rate);
        EXPECT_EQ(audio.samples.size(), c.samples);
    }
    // A frames file without settings is an error and does not fall back on a default rate, since
    // the user has named it as the source of the settings.
    const ToolRun bare =
        folder.run(TARNO_RESYNTH_TOOL, "--frames '" + (folder / "bare.frames").string() + "' " +
                                           json + " '" + out + "'");
    EXPECT_EQ(bare.status, 1);
    EXPECT_NE(bare.err.find("has no rate in a '# settings:' line (give --rate)"), std::string::npos)
        << bare.err;
}

} // namespace
