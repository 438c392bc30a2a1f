// tarno.peaks~ through the built module, as the host runs it: sound played
// into its signal inlet in vectors on the audio thread, the frames it makes
// sent by its clock on the scheduler thread (deterministic audio, so each
// run gives the same events), and its attributes and messages from the
// caller's thread. The substitute host fails any run in which the audio
// thread sends, posts, locks or asks the host for memory, or in which an
// outlet is called under the object's region.

#include "ModuleFixture.hpp"

#if TARNO_COUNTS_HEAP
#include "HeapCount.hpp"
#endif

#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace tarno::hosttest
{
namespace
{

constexpr double kRate = 44100.0;

std::vector<double> sines(const std::vector<std::pair<double, double>>& parts, std::size_t count)
{
    const double twoPi = 2.0 * std::acos(-1.0);
    std::vector<double> x(count, 0.0);
    for (const auto& [freqHz, amp] : parts)
        for (std::size_t n = 0; n < count; ++n)
            x[n] += amp * std::sin(twoPi * freqHz * static_cast<double>(n) / kRate);
    return x;
}

struct Frame
{
    std::vector<double> freqsHz;
    std::vector<double> mags;
};

class Analyser : public ModuleTest
{
  protected:
    void SetUp() override { host.loadModule(TARNO_PEAKS_MODULE_PATH); }

    int makePeaks(const std::string& arguments = "")
    {
        return host.create("tarno.peaks~" + (arguments.empty() ? "" : " " + arguments));
    }

    // The frames the object sent since the last call: a magnitudes list on
    // outlet 1, then a frequencies list of the same length on outlet 0.
    std::vector<Frame> frames(int object)
    {
        std::vector<Frame> found;
        std::vector<OutletEvent> sent;
        for (const auto& e : outlets())
            if (e.object == object)
                sent.push_back(e);
        for (std::size_t i = 0; i < sent.size(); ++i)
        {
            if (sent[i].outlet == 2)
                continue;
            EXPECT_EQ(sent[i].selector, "list");
            EXPECT_EQ(sent[i].outlet, 1) << "magnitudes first";
            if (i + 1 >= sent.size() || sent[i].outlet != 1)
                break;
            EXPECT_EQ(sent[i + 1].outlet, 0);
            Frame f{numbers(sent[i + 1].atoms), numbers(sent[i].atoms)};
            EXPECT_EQ(f.freqsHz.size(), f.mags.size());
            found.push_back(std::move(f));
            ++i;
        }
        host.clearEvents();
        return found;
    }

    std::vector<Frame> play(int object, const std::vector<double>& x, long vector = 64)
    {
        host.startAudio(kRate, vector);
        host.play(object, x);
        host.stopAudio();
        return frames(object);
    }
};

TEST_F(Analyser, SendsEveryHopOneFrameOfPeaksLoudestFirst)
{
    const int object = makePeaks();
    const auto f = play(object, sines({{440.0, 0.5}, {1000.0, 0.25}}, 2048 + 9 * 512));
    ASSERT_EQ(f.size(), 10u);
    for (const Frame& frame : f)
    {
        ASSERT_EQ(frame.freqsHz.size(), 2u);
        EXPECT_LT(std::abs(1200.0 * std::log2(frame.freqsHz[0] / 440.0)), 1.0);
        EXPECT_LT(std::abs(1200.0 * std::log2(frame.freqsHz[1] / 1000.0)), 1.0);
        EXPECT_LT(std::abs(20.0 * std::log10(frame.mags[0] / 0.5)), 0.1);
        EXPECT_LT(std::abs(20.0 * std::log10(frame.mags[1] / 0.25)), 0.1);
    }
    EXPECT_TRUE(consoleTexts(ConsoleLevel::error).empty());
}

// The voice objects take an empty frame and release their voices.
TEST_F(Analyser, SilenceStillSendsAFrameEveryHop)
{
    const int object = makePeaks();
    const auto f = play(object, std::vector<double>(2048 + 3 * 512, 0.0));
    ASSERT_EQ(f.size(), 4u);
    for (const Frame& frame : f)
        EXPECT_TRUE(frame.freqsHz.empty());
}

TEST_F(Analyser, GivesTheSameFramesWhateverTheVectorSize)
{
    const auto x = sines({{300.0, 0.3}, {1250.0, 0.1}, {3333.0, 0.05}}, 2048 + 12 * 512 + 100);
    std::vector<std::vector<Frame>> runs;
    for (const long vector : {1L, 64L, 1024L})
    {
        SCOPED_TRACE(vector);
        runs.push_back(play(makePeaks(), x, vector));
    }
    ASSERT_EQ(runs[0].size(), 13u);
    for (std::size_t r = 1; r < runs.size(); ++r)
        for (std::size_t k = 0; k < runs[0].size(); ++k)
        {
            EXPECT_EQ(runs[r][k].freqsHz, runs[0][k].freqsHz);
            EXPECT_EQ(runs[r][k].mags, runs[0][k].mags);
        }
}

// A new window size takes effect at the next vector, the input so far
// carried over: no gap in the frames.
TEST_F(Analyser, AChangeOfSizeWhileAudioRunsTakesEffectAtOnce)
{
    const int object = makePeaks();
    host.startAudio(kRate, 64);
    const auto x = sines({{440.0, 0.5}}, 4096 + 16 * 512);
    host.play(object, {x.begin(), x.begin() + 4096 + 8 * 512});
    EXPECT_EQ(frames(object).size(), 13u);
    host.setAttribute(object, "size", {Atom{std::int64_t{4096}}});
    host.setAttribute(object, "hop", {Atom{std::int64_t{256}}});
    host.play(object, {x.begin() + 4096 + 8 * 512, x.end()});
    host.stopAudio();
    EXPECT_EQ(frames(object).size(), 8u * 512 / 256);
    EXPECT_EQ(longAttr(object, "delay"), 2048);
    EXPECT_TRUE(consoleTexts(ConsoleLevel::error).empty());
}

TEST_F(Analyser, ClampsItsAttributesAndReportsItsDelay)
{
    const int object = makePeaks("@size 1000 @hop 2000 @padding 3");
    EXPECT_EQ(longAttr(object, "size"), 1000);
    EXPECT_EQ(longAttr(object, "hop"), 1000);
    EXPECT_EQ(longAttr(object, "padding"), 4);
    EXPECT_EQ(longAttr(object, "delay"), 500);
    EXPECT_EQ(longAttr(object, "dropped"), 0);
    const auto creation = consoleTexts(ConsoleLevel::warning);
    EXPECT_EQ(creation.size(), 2u);

    host.clearEvents();
    host.setAttribute(object, "warnings", {Atom{std::int64_t{1}}});
    host.setAttribute(object, "size", {Atom{std::int64_t{10}}});
    EXPECT_EQ(longAttr(object, "size"), 64);
    // The hop follows the window down, and its observers hear of it.
    EXPECT_EQ(longAttr(object, "hop"), 64);
    const auto warnings = consoleTexts(ConsoleLevel::warning);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0], "size value, 10, below absolute minimum 64");
    bool hopTouched = false;
    for (const auto& t : touches())
        hopTouched = hopTouched || t.attribute == "hop";
    EXPECT_TRUE(hopTouched);
    EXPECT_THROW(host.setAttribute(object, "delay", {Atom{std::int64_t{3}}}), hostsim::HostError);
}

// "clear" forgets the input; it is acknowledged on dumpout, so that the
// lists wired into a voice object carry nothing but frames.
TEST_F(Analyser, ClearIsAcknowledgedOnDumpout)
{
    const int object = makePeaks();
    host.send(object, 0, "clear", {});
    const auto sent = outlets();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].outlet, 2);
    EXPECT_EQ(sent[0].selector, "clear");
}

TEST_F(Analyser, BadSamplesNeverReachAnOutputAndTheFramesGoOn)
{
    const int object = makePeaks();
    auto x = sines({{440.0, 0.5}}, 2048 + 19 * 512);
    x[3000] = std::numeric_limits<double>::quiet_NaN();
    x[3001] = std::numeric_limits<double>::infinity();
    x[3002] = -std::numeric_limits<double>::infinity();
    x[3003] = 1e-320;
    x[3004] = 1e300;
    const auto f = play(object, x);
    ASSERT_EQ(f.size(), 20u);
    for (const Frame& frame : f)
        for (std::size_t i = 0; i < frame.freqsHz.size(); ++i)
        {
            EXPECT_TRUE(std::isfinite(frame.freqsHz[i]));
            EXPECT_TRUE(std::isfinite(frame.mags[i]));
        }
    // Once the bad samples have left the window, the sine is back.
    ASSERT_FALSE(f.back().freqsHz.empty());
    EXPECT_LT(std::abs(f.back().freqsHz[0] - 440.0), 0.5);
}

// Sound in, voices out: the analyser's lists into a voice object's inlets.
TEST_F(Analyser, PlayedIntoAVoiceObjectGivesItsVoicesAndSilenceReleasesThem)
{
    host.loadModule(TARNO_MODULE_PATH);
    const int peaks = makePeaks();
    const int voices = host.create("tarno.voiceallocator 2");
    host.connect(peaks, 1, voices, 1);
    host.connect(peaks, 0, voices, 0);
    auto x = sines({{440.0, 0.5}, {660.0, 0.3}}, 2048 + 9 * 512);
    x.resize(x.size() + 2048 + 3 * 512, 0.0);
    host.startAudio(kRate, 64);
    host.play(peaks, x);
    host.stopAudio();

    std::vector<std::vector<double>> states, freqs;
    for (const auto& e : outlets())
        if (e.object == voices && e.outlet == 2)
            states.push_back(numbers(e.atoms));
        else if (e.object == voices && e.outlet == 0)
            freqs.push_back(numbers(e.atoms));
    ASSERT_GE(states.size(), 12u);
    EXPECT_EQ(states[0], (std::vector<double>{1, 1}));
    EXPECT_EQ(states[5], (std::vector<double>{2, 2}));
    EXPECT_LT(std::abs(freqs[5][0] - 440.0), 0.5);
    EXPECT_LT(std::abs(freqs[5][1] - 660.0), 0.5);
    EXPECT_EQ(states.back(), (std::vector<double>{0, 0}));
    bool released = false;
    for (const auto& s : states)
        released = released || s == std::vector<double>{3, 3};
    EXPECT_TRUE(released);
}

#if TARNO_COUNTS_HEAP
// Once audio has run, neither the audio thread nor the clock asks the heap
// for anything from the module's own code.
TEST_F(Analyser, MakesNoHeapRequestsOnceAudioRuns)
{
    using testsupport::HeapCount;
    if (!HeapCount::available())
        GTEST_SKIP() << "heap requests are counted with glibc and no sanitizer only";
    const int object = makePeaks();
    host.setRecording(false);
    const auto x = sines({{440.0, 0.5}, {1000.0, 0.25}}, 44100);
    host.startAudio(kRate, 64);
    host.play(object, x);
    const int module = HeapCount::watch("tarno.peaks~");
    ASSERT_GE(module, 0);
    const std::int64_t before = HeapCount::requestsFrom(module);
    host.play(object, x);
    host.play(object, x);
    EXPECT_EQ(HeapCount::requestsFrom(module) - before, 0);
    host.stopAudio();
}
#endif

// Free-running audio, with attribute changes and messages from this thread
// at the same time: the strict host fails the run should the audio thread
// lock, allocate, post or send, and the thread sanitizer (scripts/test)
// any data race.
TEST_F(Analyser, TakesChangesFromAnotherThreadWhileAudioRuns)
{
    const int object = makePeaks("@numpeaks 8");
    host.setRecording(false);
    std::int64_t framesSeen = 0;
    host.setListener(
        [&](const hostsim::HostEvent& event)
        {
            if (const auto* sent = std::get_if<OutletEvent>(&event); sent && sent->outlet == 0)
                ++framesSeen;
        });
    host.startAudio(kRate, 64, hostsim::AudioMode::freeRunning);
    host.playLooped(object, sines({{440.0, 0.5}, {1000.0, 0.25}}, 8192));
    const auto start = std::chrono::steady_clock::now();
    std::int64_t changes = 0;
    while (std::chrono::steady_clock::now() - start <
           std::chrono::duration<double>(threadTestSeconds(1.0)))
    {
        host.setAttribute(object, "size", {Atom{std::int64_t{changes % 2 == 0 ? 4096 : 1024}}});
        host.setAttribute(object, "numpeaks", {Atom{std::int64_t{1 + changes % 16}}});
        // "clear" waits for a whole new window: not so often that none fills.
        host.send(object, 0, changes % 100 == 99 ? "clear" : "reset", {});
        host.getAttribute(object, "dropped");
        ++changes;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    host.stopAudio();
    host.setListener(nullptr);
    EXPECT_GT(changes, 0);
    EXPECT_GT(framesSeen, 0);
}

} // namespace
} // namespace tarno::hosttest
