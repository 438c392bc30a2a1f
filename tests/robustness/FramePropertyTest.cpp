// Long seeded runs through the built modules, every frame checked against
// what the object must send.
//
// The scene puts every partial on its own frequency lane, 1000 Hz from the
// next, drifting by a fraction of a hertz and a fraction of a dB, so that
// the tracker can only continue a partial with its own next peak. Partials
// are born and die, drop out for a frame or more (and come back, or not),
// and the whole frame falls silent now and then; entries that are no peak
// are sprinkled where a lane is silent. The tracker oracle, fed the same
// frames, says which tracks are reported after each frame, with which peak,
// and which of them are held over a gap.
//
// On every frame of either object: three lists of numVoices values, valid
// finite codes and values, a release showing the slot's last values, no
// track on two slots. Then, for the allocator, the exact slots: the slot
// oracle given the report in priority order, cut to the voice count. For
// the keeper, which can hold a voice back, its rules: every sounding voice
// shows a reported track, no free voice beside an unvoiced track, a
// continuing track keeps its voice unless a contender took it by the rules
// (ahead by the margin for hold frames, or at once as an onset or from a
// held track), and nothing held starts a voice.

#include "HostileEntries.hpp"
#include "ModuleFixture.hpp"
#include "SlotOracle.hpp"
#include "TrackerOracle.hpp"
#include "clients/voicekeeper/EqualLoudness.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <sstream>
#include <utility>

namespace tarno::hosttest
{
namespace
{

using algorithm::SinePeak;
using hostsim::HostEvent;
using testsupport::OracleSlot;
using testsupport::SlotOracle;
using testsupport::TrackerOracle;

class LaneScene
{
  public:
    LaneScene(int lanes, std::uint64_t seed) : mLanes(static_cast<std::size_t>(lanes)), mRng(seed)
    {
    }

    // Advances one frame: one entry per lane, zeros where a lane is silent.
    void next(std::vector<double>& freqs, std::vector<double>& mags)
    {
        freqs.assign(mLanes.size(), 0.0);
        mags.assign(mLanes.size(), 0.0);
        const bool silence = unit() < 0.02;
        for (std::size_t lane = 0; lane < mLanes.size(); ++lane)
        {
            Lane& l = mLanes[lane];
            if (l.silentFrames > 0)
            {
                --l.silentFrames;
                continue;
            }
            if (l.sounding && (silence || unit() < 0.08))
            {
                l.sounding = false;
                // Mostly a short dropout of the same partial; sometimes its end.
                const double u = unit();
                l.silentFrames = u < 0.5 ? 0 : u < 0.8 ? 1 : static_cast<int>(10 * unit());
                if (u >= 0.8)
                    l.mag = 0.0;
                continue;
            }
            if (!l.sounding)
            {
                if (l.mag == 0.0)
                {
                    if (silence || unit() > 0.3)
                        continue;
                    l.freqHz = 1000.0 * static_cast<double>(lane + 1) + 100.0 * unit();
                    l.mag = 0.1 + 0.9 * unit();
                }
                l.sounding = true;
            }
            l.freqHz += unit() - 0.5;
            l.mag = std::clamp(l.mag * std::pow(10.0, (unit() - 0.5) / 10.0), 0.1, 1.0);
            freqs[lane] = l.freqHz;
            mags[lane] = l.mag;
        }
    }

  private:
    struct Lane
    {
        bool sounding = false;
        int silentFrames = 0;
        double freqHz = 0;
        double mag = 0;
    };

    double unit() { return std::uniform_real_distribution<double>(0.0, 1.0)(mRng); }

    std::vector<Lane> mLanes;
    std::mt19937_64 mRng;
};

// The frame as both objects read it, into the oracle: every entry with a
// frequency and a magnitude, its level in dB, the loudest level at least
// -144; the default tracking parameters.
void track(TrackerOracle& oracle, const std::vector<double>& freqs, const std::vector<double>& mags,
           std::int64_t minTrackLen)
{
    std::vector<SinePeak> peaks;
    double maxDb = -144.0;
    for (std::size_t i = 0; i < freqs.size(); ++i)
    {
        if (freqs[i] == 0.0 || mags[i] == 0.0)
            continue;
        peaks.push_back(SinePeak{freqs[i], algorithm::levelOfMagnitude(mags[i]), false});
        maxDb = std::max(maxDb, peaks.back().logMag);
    }
    oracle.processFrame(peaks, maxDb, minTrackLen, -24.0, -60.0, 15.0, 50.0, 0.5);
}

enum class Object
{
    Allocator,
    Keeper
};

struct GridCase
{
    Object object;
    int numVoices;
    int minTrackLen;
    int priority;
    int lanes;
    int hold; // the keeper's; margin 3 dB
    int gap;
};

std::string describe(const GridCase& c)
{
    std::ostringstream s;
    s << (c.object == Object::Allocator ? "allocator" : "keeper") << "_numVoices" << c.numVoices
      << "_minTrackLen" << c.minTrackLen << "_priority" << c.priority << "_lanes" << c.lanes;
    if (c.object == Object::Keeper)
        s << "_hold" << c.hold << "_gap" << c.gap;
    return s.str();
}

std::ostream& operator<<(std::ostream& out, const GridCase& c)
{
    return out << describe(c);
}

std::vector<GridCase> grid()
{
    std::vector<GridCase> cases;
    for (int numVoices : {1, 2, 8, 64})
        for (int minTrackLen : {1, 3, 50})
            for (int priority : {0, 1})
                for (int lanes : {0, 1, 16, 256, 1024})
                    cases.push_back(
                        GridCase{Object::Allocator, numVoices, minTrackLen, priority, lanes, 1, 0});
    for (int numVoices : {1, 3, 8})
        for (int minTrackLen : {1, 3})
            for (int priority : {0, 1, 2})
                for (int lanes : {4, 24})
                    for (auto [hold, gap] : {std::pair{3, 2}, std::pair{1, 0}, std::pair{5, 4}})
                        cases.push_back(GridCase{Object::Keeper, numVoices, minTrackLen, priority,
                                                 lanes, hold, gap});
    return cases;
}

const char* classOf(Object object)
{
    return object == Object::Allocator ? "tarno.voiceallocator" : "tarno.voicekeeper";
}

// The three lists of one frame, state first, as one object sent them.
struct Sent
{
    int lists = 0;
    std::vector<double> freqs, mags, states;
};

class FrameProperties : public ModuleTest, public ::testing::WithParamInterface<GridCase>
{
  protected:
    void SetUp() override
    {
        host.loadModule(GetParam().object == Object::Allocator ? TARNO_MODULE_PATH
                                                               : TARNO_KEEPER_MODULE_PATH);
    }

    int makeObject(const std::string& arguments)
    {
        return host.create(std::string(classOf(GetParam().object)) + " " + arguments);
    }

    void listen(int object)
    {
        host.setRecording(false);
        host.setListener(
            [this, object](const HostEvent& event)
            {
                const auto* e = std::get_if<OutletEvent>(&event);
                if (e == nullptr || e->object != object || e->outlet > 2)
                    return;
                ++mSent.lists;
                std::vector<double>& row = e->outlet == 0   ? mSent.freqs
                                           : e->outlet == 1 ? mSent.mags
                                                            : mSent.states;
                row = numbers(e->atoms);
            });
    }

    Sent take() { return std::exchange(mSent, Sent{}); }

    Sent mSent;
};

bool sounding(double state)
{
    return state == 1 || state == 2 || state == 4;
}

// The lists any frame of either object must send.
void expectWellFormed(const Sent& s, const Sent& before, std::size_t n)
{
    ASSERT_EQ(s.lists, 3);
    ASSERT_EQ(s.freqs.size(), n);
    ASSERT_EQ(s.mags.size(), n);
    ASSERT_EQ(s.states.size(), n);
    for (std::size_t v = 0; v < n; ++v)
    {
        SCOPED_TRACE(::testing::Message() << "slot " << v);
        const double state = s.states[v];
        ASSERT_TRUE(state == 0 || state == 1 || state == 2 || state == 3 || state == 4) << state;
        ASSERT_TRUE(std::isfinite(s.freqs[v]) && std::isfinite(s.mags[v]));
        if (state == 3)
        {
            // A release shows the slot's last values, after a sounding frame.
            ASSERT_TRUE(sounding(before.states[v]));
            ASSERT_EQ(s.freqs[v], before.freqs[v]);
        }
        if (state == 2)
        {
            ASSERT_TRUE(sounding(before.states[v])) << "a sustain after silence";
        }
    }
}

// The allocator's slots: the report in priority order (ties by track
// number), cut to the voice count, assigned by the slot oracle.
void expectAllocation(const Sent& s, const std::vector<TrackerOracle::Entry>& report,
                      SlotOracle& model, int priority, std::size_t n)
{
    std::vector<TrackerOracle::Entry> candidates = report;
    const bool byLoudness = priority == 1;
    std::sort(candidates.begin(), candidates.end(),
              [byLoudness](const TrackerOracle::Entry& a, const TrackerOracle::Entry& b)
              {
                  if (byLoudness && a.voice.mag != b.voice.mag)
                      return a.voice.mag > b.voice.mag;
                  if (!byLoudness && a.voice.freq != b.voice.freq)
                      return a.voice.freq < b.voice.freq;
                  return a.voice.trackId < b.voice.trackId;
              });
    if (candidates.size() > n)
        candidates.resize(n);
    const std::vector<OracleSlot> before = model.slots();
    std::vector<OracleSlot> kept;
    for (const auto& k : candidates)
        kept.push_back(OracleSlot{k.voice.freq, k.voice.mag, k.voice.trackId, 1});
    model.assign(kept);
    const std::vector<OracleSlot>& expected = model.slots();

    std::vector<double> soundingFreqs;
    for (std::size_t i = 0; i < n; ++i)
    {
        SCOPED_TRACE(::testing::Message() << "slot " << i);
        // A track among the first numVoices candidates that sounded on this
        // slot goes on sounding here.
        const bool stays =
            std::any_of(candidates.begin(), candidates.end(),
                        [&](const auto& k) { return k.voice.trackId == before[i].trackId; });
        if (sounding(before[i].state) && stays)
        {
            ASSERT_EQ(s.states[i], 2) << "the slot's track moved";
        }
        ASSERT_EQ(s.states[i], expected[i].state);
        ASSERT_EQ(s.freqs[i], expected[i].freq);
        ASSERT_NEAR(s.mags[i], expected[i].mag, 1e-12 * expected[i].mag);
        if (sounding(s.states[i]))
            soundingFreqs.push_back(s.freqs[i]);
    }
    // Peaks of one frame are distinct, so two slots sounding the same
    // frequency carry one track.
    std::sort(soundingFreqs.begin(), soundingFreqs.end());
    ASSERT_EQ(std::adjacent_find(soundingFreqs.begin(), soundingFreqs.end()), soundingFreqs.end())
        << "a track on two slots";
}

// The keeper's lead for an onset, which takes a voice at once.
constexpr double kOnsetLeadDb = 10.0;
constexpr double kMarginDb = 3.0;
// Within this many dB of the frame's loudest track a contender takes a
// voice as soon as it leads by the margin; a settled one (reported for
// kSettledFrames frames before) only within kSettledBandDb, and by a third
// more margin against a track that is not held.
constexpr double kLoudBandDb = 25.0;
constexpr std::int64_t kSettledFrames = 5;
constexpr double kSettledBandDb = 20.0;
constexpr double kSettledMarginDb = 4.0;
// A held voice fades by kHeldFallDb a held frame where no peak could hide
// its partial; against a contender within kHeldFadedBandDb of the loudest
// track it stands at that faded level. The tracker's report fades a held
// track by kTrackerFallDb a frame, which tells how long it has been held.
constexpr double kHeldFallDb = 12.0;
constexpr double kHeldFadedBandDb = 20.0;
constexpr double kTrackerFallDb = 6.0;

double rankDb(double freqHz, double levelDb, int priority)
{
    if (priority == 1)
        return levelDb;
    // The equal-loudness weighting the keeper's third order uses, at its
    // default listening level.
    static const client::voicekeeper::EqualLoudness loudness(80.0);
    return levelDb + loudness.weightDb(freqHz);
}

double rankDb(const algorithm::VoicePeak& voice, int priority)
{
    return rankDb(voice.freq, 20.0 * std::log10(voice.mag), priority);
}

// Frame by frame, what the keeper's rules allow.
class KeeperRules
{
  public:
    KeeperRules(const GridCase& c) : mCase(c), mSlotTrack(static_cast<std::size_t>(c.numVoices), -1)
    {
    }

    void expect(const Sent& s, const Sent& before, const std::vector<TrackerOracle::Entry>& report,
                std::int64_t f)
    {
        const auto n = static_cast<std::size_t>(mCase.numVoices);
        std::map<std::int64_t, TrackerOracle::Entry> now;
        std::size_t audible = 0;
        for (const auto& r : report)
        {
            now[r.voice.trackId] = r;
            mFirstReported.emplace(r.voice.trackId, f);
            audible += r.held ? 0 : 1;
        }

        std::vector<std::int64_t> tracks(n, -1);
        bool anyFree = false;
        std::size_t voicedAudible = 0;
        for (std::size_t v = 0; v < n; ++v)
        {
            SCOPED_TRACE(::testing::Message() << "slot " << v);
            const double state = s.states[v];
            if (!sounding(state))
            {
                anyFree = true;
                continue;
            }
            // Every sounding voice shows a reported track: its peak, or for
            // a held track its last real frequency at no more than its last
            // real level (the keeper fades it unless a peak could hide it).
            const auto shown = std::find_if(
                report.begin(), report.end(),
                [&](const auto& r)
                {
                    return r.voice.freq == s.freqs[v] &&
                           (r.held ? s.mags[v] <= std::pow(10.0, r.heard.logMag / 20.0) + 1e-9
                                   : std::abs(r.voice.mag - s.mags[v]) <= 1e-9);
                });
            ASSERT_NE(shown, report.end()) << "a voice that shows no reported track";
            tracks[v] = shown->voice.trackId;
            if (shown->held)
            {
                ++mHolds;
                ASSERT_EQ(state, 2) << "a held track started a voice";
            }
            else
            {
                ++voicedAudible;
            }
            if (state == 2 && tracks[v] != mSlotTrack[v])
            {
                // A voice whose track ended or is held passes on only to a
                // track of its pitch (within a quarter tone).
                const auto last = now.find(mSlotTrack[v]);
                ASSERT_TRUE(last == now.end() || last->second.held) << "a sustain on another track";
                ASSERT_LT(std::abs(1200.0 * std::log2(s.freqs[v] / before.freqs[v])), 50.0)
                    << "passed on to another pitch";
            }
        }

        std::vector<std::int64_t> sorted;
        for (std::int64_t t : tracks)
            if (t >= 0)
                sorted.push_back(t);
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end())
            << "a track on two slots";

        if (anyFree)
        {
            ASSERT_EQ(voicedAudible, audible) << "a free voice while a track goes unvoiced";
        }

        // A continuing track keeps its slot, or a contender took it by the
        // rules: reported for hold frames and ahead by the margin, or, in
        // the level orders, ahead of a held track's last real level (or,
        // within kHeldFadedBandDb of the loudest track, of the level it
        // shows), within kLoudBandDb of the frame's loudest track (for a
        // settled contender kSettledBandDb), or in its first frame.
        double loudestRank = -std::numeric_limits<double>::infinity();
        for (const auto& r : report)
            if (!r.held && mCase.priority != 0)
                loudestRank = std::max(loudestRank, rankDb(r.voice, mCase.priority));
        for (std::size_t v = 0; v < n; ++v)
        {
            if (mSlotTrack[v] < 0 || !sounding(before.states[v]) || !now.count(mSlotTrack[v]))
                continue;
            SCOPED_TRACE(::testing::Message() << "slot " << v);
            if (tracks[v] == mSlotTrack[v])
                continue;
            const auto& lost = now.at(mSlotTrack[v]);
            const auto& taker = now.at(tracks[v]);
            // A held voice passed on to a track of its pitch (checked above).
            if (lost.held &&
                std::abs(1200.0 * std::log2(taker.voice.freq / before.freqs[v])) < 50.0)
                continue;
            ASSERT_EQ(s.states[v], 4) << "a continuing track lost its voice without a retrigger";
            const int priority = mCase.priority;
            const bool settled = f - mFirstReported.at(taker.voice.trackId) >= kSettledFrames;
            const double takerDepth =
                priority != 0 ? loudestRank - rankDb(taker.voice, priority) : 0.0;
            if (priority != 0)
            {
                double lostLevel =
                    lost.held ? lost.heard.logMag : 20.0 * std::log10(lost.voice.mag);
                if (lost.held && takerDepth <= kHeldFadedBandDb)
                {
                    const double heldFrames = std::round(
                        (lost.heard.logMag - 20.0 * std::log10(lost.voice.mag)) / kTrackerFallDb);
                    lostLevel -= kHeldFallDb * heldFrames;
                }
                const double lostRank =
                    rankDb(lost.held ? lost.heard.freq : lost.voice.freq, lostLevel, priority);
                const double margin = settled && !lost.held ? kSettledMarginDb : kMarginDb;
                EXPECT_GT(rankDb(taker.voice, priority), lostRank + margin - 1e-9);
            }
            else
            {
                EXPECT_LT(taker.voice.freq, lost.voice.freq);
            }
            // In the level orders an onset, a contender 10 dB or more ahead,
            // a new partial and any contender ahead of a held track need not
            // wait.
            const bool onset = priority != 0 && rankDb(taker.voice, priority) >
                                                    rankDb(lost.voice, priority) + kOnsetLeadDb;
            const bool loud =
                priority != 0 && takerDepth <= (settled ? kSettledBandDb : kLoudBandDb);
            const bool newPartial = priority != 0 && mFirstReported.at(taker.voice.trackId) == f;
            if (!(lost.held && priority != 0) && !onset && !loud && !newPartial)
            {
                ASSERT_LE(mFirstReported.at(taker.voice.trackId), f - mCase.hold + 1)
                    << "taken before hold frames";
            }
            ++mEvictions;
        }
        mSlotTrack = tracks;
    }

    int evictions() const { return mEvictions; }
    int holds() const { return mHolds; }

  private:
    GridCase mCase;
    std::vector<std::int64_t> mSlotTrack; // the track each slot showed
    std::map<std::int64_t, std::int64_t> mFirstReported;
    int mEvictions = 0;
    int mHolds = 0;
};

TEST_P(FrameProperties, EveryFrameIsWhatTheObjectMustSend)
{
    const GridCase c = GetParam();
    const bool keeper = c.object == Object::Keeper;
    const std::uint64_t seed =
        (keeper ? 0x2545f4914f6cdd1dULL : 0x9e3779b97f4a7c15ULL) ^
        static_cast<std::uint64_t>(c.numVoices * 1000003 + c.minTrackLen * 1009 + c.priority * 17 +
                                   c.lanes * 7919 + c.hold * 31 + c.gap * 131);
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    const int frames = c.lanes >= 1024 ? 40 : c.lanes >= 256 ? 240 : keeper ? 300 : 600;
    const auto n = static_cast<std::size_t>(c.numVoices);

    std::ostringstream box;
    box << c.numVoices << " @mintracklen " << c.minTrackLen << " @prioritisedvoices " << c.priority;
    if (keeper)
        box << " @hold " << c.hold << " @gap " << c.gap << " @margin " << kMarginDb;
    const int object = makeObject(box.str());
    if (keeper)
    {
        ASSERT_EQ(longAttr(object, "delay"), c.minTrackLen - 1);
    }
    listen(object);

    LaneScene scene(c.lanes, seed);
    TrackerOracle tracker;
    tracker.setGap(keeper ? c.gap : 0);
    // Entries that are no peak, where a lane is silent: the object must skip
    // them, so the oracle never sees them.
    std::mt19937_64 hostile(seed + 1);
    SlotOracle slots(c.numVoices);
    KeeperRules rules(c);
    std::vector<double> freqs, mags;
    Sent before{3, std::vector<double>(n, 0.0), std::vector<double>(n, 0.0),
                std::vector<double>(n, 0.0)};
    for (std::int64_t f = 0; f < frames; ++f)
    {
        scene.next(freqs, mags);
        track(tracker, freqs, mags, c.minTrackLen);
        testsupport::sprinkleHostileEntries(freqs, mags, 0.05, hostile);
        frame(object, freqs, mags);
        const Sent s = take();
        const std::vector<TrackerOracle::Entry> report = tracker.report();
        tracker.prune();

        SCOPED_TRACE(::testing::Message() << "frame " << f);
        expectWellFormed(s, before, n);
        if (keeper)
            rules.expect(s, before, report, f);
        else
            expectAllocation(s, report, slots, c.priority, n);
        if (HasFatalFailure())
            return;
        before = s;
    }
    if (keeper)
    {
        RecordProperty("evictions", rules.evictions());
        RecordProperty("holds", rules.holds());
    }
}

INSTANTIATE_TEST_SUITE_P(Grid, FrameProperties, ::testing::ValuesIn(grid()),
                         [](const ::testing::TestParamInfo<GridCase>& info)
                         { return describe(info.param); });

// The most voices a box can have all wait through a silent frame, and as
// many new tracks come back, each within reach of dozens of waiting voices:
// every voice goes on, and the frame takes no longer than the tracker's.
class KeeperCrowds : public ModuleTest
{
  protected:
    void SetUp() override
    {
        host.loadModule(TARNO_KEEPER_MODULE_PATH);
        // A frame of 32767 tracks takes the sanitised build over the half
        // second the strict host allows a region; its time is not what
        // these tests check.
        host.allowRegionHoldsUpTo(std::chrono::seconds(10));
    }
};

TEST_F(KeeperCrowds, EveryVoiceWaitingBesideAsManyNewTracksGoesOn)
{
    constexpr int kVoices = 32767;
    const int object =
        host.create("tarno.voicekeeper " + std::to_string(kVoices) + " @prioritisedvoices 0");
    std::vector<double> freqs(kVoices), mags(kVoices, 0.5);
    for (int i = 0; i < kVoices; ++i)
        freqs[static_cast<std::size_t>(i)] = 100.0 + i;
    auto states = [&]
    {
        const auto sent = outlets();
        EXPECT_GE(sent.size(), 3u);
        return sent.size() < 3 ? std::vector<double>{} : numbers(sent[sent.size() - 3].atoms);
    };
    host.clearEvents();
    frame(object, freqs, mags);
    EXPECT_EQ(states(), std::vector<double>(kVoices, 1));
    host.clearEvents();
    frame(object, {}, {});
    EXPECT_EQ(states(), std::vector<double>(kVoices, 2)) << "held through the gap";
    for (double& f : freqs)
        f += 0.5;
    host.clearEvents();
    frame(object, freqs, mags);
    EXPECT_EQ(states(), std::vector<double>(kVoices, 2)) << "continued, no new attack";
}

} // namespace
} // namespace tarno::hosttest
