// The substitute host running a signal object: the DSP chain, perform
// routines on the audio thread, clocks on the scheduler thread, and what
// the audio thread may not do, with the stand-in of TestTap.c.

#include "hostsim/Host.hpp"

#include <chrono>
#include <gtest/gtest.h>
#include <mutex>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

namespace
{

using namespace tarno::hostsim;

// What test.tap~ sends for one vector.
struct Summary
{
    long index = 0;
    double first = 0, last = 0, sum = 0;
    long frames = 0, numins = 0, numouts = 0;
    long performed = 0; // vectors run when its clock went off
};

Summary summaryOf(const OutletEvent& e)
{
    auto number = [&](size_t i) { return std::get<double>(e.atoms.at(i)); };
    auto count = [&](size_t i) { return static_cast<long>(std::get<std::int64_t>(e.atoms.at(i))); };
    return {count(0), number(1), number(2), number(3), count(4), count(5), count(6), count(7)};
}

std::vector<double> ramp(size_t n)
{
    std::vector<double> samples(n);
    std::iota(samples.begin(), samples.end(), 1.0);
    return samples;
}

std::string failureOf(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const HostError& e)
    {
        return e.what();
    }
    return "no HostError";
}

class AudioTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        host.loadModule(TARNO_TEST_TAP_MODULE);
        host.loadModule(TARNO_TEST_ECHO_MODULE);
    }

    std::vector<Summary> summaries(int object) const
    {
        std::vector<Summary> found;
        for (const auto& e : host.eventsOf<OutletEvent>())
            if (e.object == object && e.selector == "list")
                found.push_back(summaryOf(e));
        return found;
    }

    std::vector<ConsoleEvent> errors() const
    {
        std::vector<ConsoleEvent> found;
        for (const auto& e : host.eventsOf<ConsoleEvent>())
            if (e.level == ConsoleLevel::error)
                found.push_back(e);
        return found;
    }

    // Waits, in real time, until the free-running audio has run `vectors`
    // more vectors.
    void waitForVectors(long vectors)
    {
        const long until = host.vectorsPlayed() + vectors;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (host.vectorsPlayed() < until && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_GE(host.vectorsPlayed(), until);
    }

    Host host;
};

// Every perform routine in the chain runs once per vector, on the samples
// of its object's signal inlet: the played block in vectors of the vector
// size, the last one filled up with silence, and silence elsewhere.
TEST_F(AudioTest, PerformRunsInVectorsOnTheInletSamples)
{
    const int played = host.create("test.tap~");
    const int silent = host.create("test.tap~");
    host.startAudio(44100, 64);
    host.play(played, ramp(150));
    EXPECT_EQ(host.vectorsPlayed(), 3);

    const auto got = summaries(played);
    ASSERT_EQ(got.size(), 3u);
    const double sums[] = {64 * 65 / 2.0, (128 * 129 - 64 * 65) / 2.0,
                           (150 * 151 - 128 * 129) / 2.0};
    for (size_t k = 0; k < got.size(); ++k)
    {
        SCOPED_TRACE(k);
        EXPECT_EQ(got[k].index, static_cast<long>(k));
        EXPECT_EQ(got[k].frames, 64);
        EXPECT_EQ(got[k].numins, 1);
        EXPECT_EQ(got[k].numouts, 0);
        EXPECT_EQ(got[k].first, 64.0 * static_cast<double>(k) + 1);
        EXPECT_EQ(got[k].last, k < 2 ? 64.0 * static_cast<double>(k) + 64 : 0.0);
        EXPECT_EQ(got[k].sum, sums[k]);
    }
    const auto quiet = summaries(silent);
    ASSERT_EQ(quiet.size(), 3u);
    for (const auto& s : quiet)
        EXPECT_EQ(s.sum, 0.0);
    EXPECT_TRUE(errors().empty());
}

// Deterministic audio runs every clock that fell due by the end of a
// vector before the next vector starts, in the logical time of the
// vectors: at 44100 Hz a vector of 64 lasts 1.45 ms, so a clock set 1.5 ms
// ahead goes off after the second vector, one set 5 ms ahead after the
// fourth.
TEST_F(AudioTest, ClocksRunAfterTheVectorInWhichTheyFallDue)
{
    struct Case
    {
        double delayMs;
        std::vector<long> performed; // when each vector's summary left
    };
    const Case cases[] = {
        {0.0, {1, 2, 3, 4, 5, 6, 7, 8}},
        {1.5, {2, 2, 4, 4, 6, 6, 8, 8}},
        {5.0, {4, 4, 4, 4, 8, 8, 8, 8}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.delayMs);
        const int tap = host.create("test.tap~ @delay " + std::to_string(c.delayMs));
        host.startAudio(44100, 64);
        host.clearEvents();
        host.play(tap, ramp(8 * 64));
        std::vector<long> performed;
        for (const auto& s : summaries(tap))
            performed.push_back(s.performed);
        EXPECT_EQ(performed, c.performed);
        host.destroy(tap);
    }
}

TEST_F(AudioTest, PlayRefusesWhatCannotBePlayed)
{
    const int echo = host.create("test.echo");
    const int tap = host.create("test.tap~");
    EXPECT_EQ(failureOf([&] { host.play(tap, {1.0}); }), "audio is off: startAudio turns it on");
    EXPECT_NE(failureOf([&] { host.startAudio(0.0); }).find("sample rate"), std::string::npos);
    EXPECT_NE(failureOf([&] { host.startAudio(44100, 0); }).find("vector size"), std::string::npos);
    EXPECT_FALSE(host.audioOn());

    host.startAudio();
    const int late = host.create("test.tap~");
    EXPECT_EQ(failureOf([&] { host.play(echo, {1.0}); }),
              "test.echo (object 1) has no signal inlet 0: it has 0");
    EXPECT_EQ(failureOf([&] { host.play(tap, {1.0}, 1); }),
              "test.tap~ (object 2) has no signal inlet 1: it has 1");
    EXPECT_NE(failureOf([&] { host.play(late, {1.0}); }).find("no perform routine"),
              std::string::npos);
    EXPECT_NE(failureOf([&] { host.playLooped(tap, {1.0}); }).find("free-running"),
              std::string::npos);
    host.stopAudio();
    EXPECT_FALSE(host.audioOn());
    EXPECT_EQ(host.vectorsPlayed(), 0);
}

// Nothing on the audio thread may call an outlet, post, ask the host for
// memory or enter a region: each is an error line attributed to the object
// and fails the play. An outlet call or a post from there is dropped; the
// clock's routine, on the scheduler thread, still sends.
TEST_F(AudioTest, TheAudioThreadMayNotSendPostAllocateOrLock)
{
    struct Case
    {
        int misuse;
        const char* call;
    };
    const Case cases[] = {
        {1, "outlet_bang"}, {2, "object_post"}, {3, "sysmem_newptr"}, {4, "critical_enter"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.call);
        const int tap = host.create("test.tap~ @misuse " + std::to_string(c.misuse));
        host.startAudio();
        host.clearEvents();
        const std::string failure = failureOf([&] { host.play(tap, ramp(64)); });
        const std::string expected = std::string(c.call) + " on the audio thread";
        EXPECT_NE(failure.find(expected), std::string::npos) << failure;

        const auto lines = host.eventsOf<ConsoleEvent>();
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines[0].text.find(expected), std::string::npos) << lines[0].text;
        for (const auto& line : lines)
        {
            EXPECT_EQ(line.object, tap);
            EXPECT_EQ(line.level, ConsoleLevel::error);
            EXPECT_NE(line.text.find("on the audio thread"), std::string::npos) << line.text;
        }
        const auto sent = host.eventsOf<OutletEvent>();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].selector, "list");
        host.destroy(tap);
    }
}

// Freeing a clock unsets it; a clock its object leaves behind is freed by
// the host, and when it was still set that is a fault (its routine would
// run on freed memory). Either way the routine never runs.
TEST_F(AudioTest, AFreedClockNeverRuns)
{
    for (const bool keepClock : {false, true})
    {
        SCOPED_TRACE(keepClock ? "clock left behind" : "clock freed");
        const int tap =
            host.create(std::string("test.tap~ @delay 100 @keepclock ") + (keepClock ? "1" : "0"));
        const int witness = host.create("test.tap~");
        host.startAudio();
        host.play(witness, ramp(64));
        host.clearEvents();
        const std::string failure = failureOf([&] { host.destroy(tap); });
        if (keepClock)
            EXPECT_NE(failure.find("still set"), std::string::npos) << failure;
        else
            EXPECT_EQ(failure, "no HostError");

        host.play(witness, std::vector<double>(100 * 64, 0.0)); // 145 ms
        EXPECT_TRUE(summaries(tap).empty());
        EXPECT_EQ(summaries(witness).size(), 100u);
        host.destroy(witness);
    }
}

// A clock used after it was freed is caught rather than followed: each
// use is a fault of its object, and the host, which keeps the record,
// stays whole.
TEST_F(AudioTest, AClockUsedAfterItWasFreedIsAFault)
{
    const int tap = host.create("test.tap~");
    EXPECT_THROW(host.sendText(tap, 0, "reuse"), HostError);
    std::vector<std::string> texts;
    for (const auto& e : errors())
    {
        EXPECT_EQ(e.object, tap);
        texts.push_back(e.text);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"test.tap~: clock_delay on a freed clock",
                                               "test.tap~: clock_unset on a freed clock",
                                               "test.tap~: freed a clock that was freed before"}));
}

// Free-running audio: the audio thread and the scheduler thread run at
// once with the caller's, the object is freed while they run, and every
// vector's summary arrives in order with the samples it was played.
TEST_F(AudioTest, FreeRunningAudioKeepsItsVectorsInOrder)
{
    const int echo = host.create("test.echo");
    const int tap = host.create("test.tap~");
    std::mutex seenMutex;
    std::vector<Summary> seen;
    host.setRecording(false);
    host.setListener(
        [&](const HostEvent& e)
        {
            const auto* sent = std::get_if<OutletEvent>(&e);
            if (sent != nullptr && sent->object == tap)
            {
                std::lock_guard<std::mutex> lock(seenMutex);
                seen.push_back(summaryOf(*sent));
            }
        });

    const std::vector<double> looped = ramp(1000);
    host.startAudio(44100, 64, AudioMode::freeRunning);
    host.playLooped(tap, looped);
    const long until = host.vectorsPlayed() + 200;
    for (std::int64_t i = 0; host.vectorsPlayed() < until; ++i)
        host.send(echo, 0, {Atom(i)}); // the caller's traffic meanwhile
    host.destroy(tap);
    waitForVectors(10);
    EXPECT_NO_THROW(host.stopAudio());
    host.setListener(nullptr);

    ASSERT_GE(seen.size(), 50u);
    long start = -1; // the first vector of the looped samples
    for (size_t k = 0; k < seen.size(); ++k)
    {
        const Summary& s = seen[k];
        SCOPED_TRACE(s.index);
        if (k > 0)
        {
            EXPECT_GT(s.index, seen[k - 1].index);
        }
        if (start < 0 && s.first != 0.0)
            start = s.index;
        if (start < 0)
        {
            EXPECT_EQ(s.sum, 0.0);
            continue;
        }
        const size_t at = static_cast<size_t>(s.index - start) * 64;
        EXPECT_EQ(s.first, looped[at % looped.size()]);
        EXPECT_EQ(s.last, looped[(at + 63) % looped.size()]);
    }
    EXPECT_GE(start, 0);
}

TEST_F(AudioTest, FaultsOfFreeRunningAudioComeOutOfStopAudio)
{
    host.create("test.tap~ @misuse 2");
    host.startAudio(44100, 64, AudioMode::freeRunning);
    waitForVectors(3);
    EXPECT_NE(failureOf([&] { host.stopAudio(); }).find("object_post on the audio thread"),
              std::string::npos);
    EXPECT_NO_THROW(host.stopAudio());
}

} // namespace
