// Long seeded runs through the built keeper module, each frame checked
// against what the keeper's rules allow.
//
// The scene puts every partial on its own lane, 1000 Hz from the next, so
// the tracker can only continue a partial with its own next peak. Partials
// are born and die, drop out for a frame or more, and drift in level so
// that their order keeps changing. A small model of the tracker, gap
// bridging included, follows the scene lane by lane, so the test knows
// which tracks are reported after each frame, with which peak, and which of
// them are held over a gap. Every sounding voice must show one of them; on
// top of that the test checks the rules a patch relies on: free voices are
// never left idle beside an unvoiced track, a continuing track keeps its
// voice unless a contender that led it for `hold` frames by `margin` dB
// takes it (at once, in the level orders, from a held track), and nothing
// held starts a voice.

#include "HostileEntries.hpp"
#include "ModuleFixture.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <sstream>
#include <utility>

namespace tarno::hosttest
{
namespace
{

using hostsim::HostEvent;

struct Peak
{
    double freqHz = 0;
    double mag = 0;
};

class LaneScene
{
  public:
    LaneScene(int lanes, std::uint64_t seed) : mLanes(static_cast<std::size_t>(lanes)), mRng(seed)
    {
    }

    void next(std::vector<double>& freqs, std::vector<double>& mags)
    {
        freqs.assign(mLanes.size(), 0.0);
        mags.assign(mLanes.size(), 0.0);
        for (std::size_t lane = 0; lane < mLanes.size(); ++lane)
        {
            Lane& l = mLanes[lane];
            if (l.silentFrames > 0)
            {
                --l.silentFrames;
                continue;
            }
            if (l.sounding && unit() < 0.08)
            {
                l.sounding = false;
                // Mostly a short dropout of the same partial; sometimes silence.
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
                    if (unit() > 0.3)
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

struct Reported
{
    std::size_t track;
    Peak peak;
    bool held;  // held over a gap at the reported frame, its partial not back
    Peak heard; // the last real peak, for the margin of a held track
};

// The tracker with gap bridging, lane by lane, for the default matching
// parameters: a track that misses its lane's peak is held (its last real
// peak's frequency, 6 dB quieter per held frame) for up to `gap` frames and
// continues when a peak its tracker would accept comes back; otherwise that
// peak starts a new track and the held one runs out its gap beside it.
class TrackerModel
{
  public:
    TrackerModel(int lanes, std::int64_t gap)
        : mLane(static_cast<std::size_t>(lanes), -1), mGap(gap)
    {
    }

    void next(const std::vector<double>& freqs, const std::vector<double>& mags)
    {
        std::vector<bool> took(mTracks.size(), false);
        for (std::size_t lane = 0; lane < mLane.size(); ++lane)
        {
            if (freqs[lane] == 0.0)
                continue;
            const Peak peak{freqs[lane], mags[lane]};
            std::int64_t& current = mLane[lane];
            if (current >= 0 && continues(mTracks[static_cast<std::size_t>(current)], peak))
            {
                Track& t = mTracks[static_cast<std::size_t>(current)];
                t.peaks.push_back(peak);
                t.held.push_back(false);
                t.heard = peak;
                t.missed = 0;
                took[static_cast<std::size_t>(current)] = true;
                continue;
            }
            mTracks.push_back(Track{mFrame, -1, {peak}, {false}, peak, 0});
            took.push_back(true);
            current = static_cast<std::int64_t>(mTracks.size()) - 1;
        }
        for (std::size_t i = 0; i < mTracks.size(); ++i)
        {
            Track& t = mTracks[i];
            if (t.endFrame >= 0 || took[i])
                continue;
            if (t.missed < mGap)
            {
                ++t.missed;
                t.peaks.push_back(
                    Peak{t.heard.freqHz, t.heard.mag * std::pow(10.0, -6.0 * t.missed / 20.0)});
                t.held.push_back(true);
            }
            else
            {
                t.endFrame = mFrame;
            }
        }
        ++mFrame;
    }

    // After frame `frame`: the tracks alive at frame + 1 - minTrackLen that
    // live (or lived) at least minTrackLen frames, with that frame's peak.
    std::vector<Reported> reported(std::int64_t minTrackLen) const
    {
        std::vector<Reported> out;
        const std::int64_t d = mFrame - minTrackLen;
        if (d < 0)
            return out;
        for (std::size_t i = 0; i < mTracks.size(); ++i)
        {
            const Track& t = mTracks[i];
            if (d < t.startFrame)
                continue;
            if (t.endFrame >= 0 && (t.endFrame <= d || t.endFrame - t.startFrame < minTrackLen))
                continue;
            const auto k = static_cast<std::size_t>(d - t.startFrame);
            const std::int64_t last = t.endFrame >= 0 ? t.endFrame : mFrame;
            out.push_back(Reported{i, t.peaks[k], t.missed > 0 && d >= last - t.missed, t.heard});
        }
        return out;
    }

  private:
    struct Track
    {
        std::int64_t startFrame;
        std::int64_t endFrame;
        std::vector<Peak> peaks;
        std::vector<bool> held;
        Peak heard;
        std::int64_t missed;
    };

    // The tracker's acceptance with trackMagRange 15, trackFreqRange 50
    // and trackProb 0.5, against the last real peak.
    static bool continues(const Track& t, const Peak& p)
    {
        if (t.endFrame >= 0)
            return false;
        const double logRatio = std::log((0.5 - 1.0) / (0.5 - 2.0));
        const double freqVariance = -(50.0 * 50.0) * logRatio;
        const double magVariance = -(15.0 * 15.0) * logRatio;
        const double df = t.heard.freqHz - p.freqHz;
        const double dm = 20.0 * std::log10(t.heard.mag) - 20.0 * std::log10(p.mag);
        const double cost = 1.0 - std::exp(-(df * df) / freqVariance - (dm * dm) / magVariance);
        return 1.0 - (1.0 - 0.5) * cost > cost;
    }

    std::vector<Track> mTracks;
    std::vector<std::int64_t> mLane; // the lane's newest track
    std::int64_t mGap;
    std::int64_t mFrame = 0;
};

// The keeper's lead for an onset, which takes a voice at once.
constexpr double kOnsetLeadDb = 10.0;

double rankDb(const Peak& p, int priority)
{
    const double levelDb = 20.0 * std::log10(p.mag);
    if (priority == 1)
        return levelDb;
    // A-weighting, the curve the keeper's third order uses.
    const double f2 = p.freqHz * p.freqHz;
    const double ra = 12194.0 * 12194.0 * f2 * f2 /
                      ((f2 + 20.6 * 20.6) * std::sqrt((f2 + 107.7 * 107.7) * (f2 + 737.9 * 737.9)) *
                       (f2 + 12194.0 * 12194.0));
    return levelDb + 20.0 * std::log10(ra) + 2.0;
}

struct GridCase
{
    int numVoices;
    int minTrackLen;
    int priority;
    int lanes;
    int hold;
    int gap;
};

std::string describe(const GridCase& c)
{
    std::ostringstream s;
    s << "numVoices" << c.numVoices << "_minTrackLen" << c.minTrackLen << "_priority" << c.priority
      << "_lanes" << c.lanes << "_hold" << c.hold << "_gap" << c.gap;
    return s.str();
}

std::ostream& operator<<(std::ostream& out, const GridCase& c)
{
    return out << describe(c);
}

std::vector<GridCase> grid()
{
    std::vector<GridCase> cases;
    for (int numVoices : {1, 3, 8})
        for (int minTrackLen : {1, 3})
            for (int priority : {0, 1, 2})
                for (int lanes : {4, 24})
                    for (auto [hold, gap] : {std::pair{3, 2}, std::pair{1, 0}, std::pair{5, 4}})
                        cases.push_back(
                            GridCase{numVoices, minTrackLen, priority, lanes, hold, gap});
    return cases;
}

class KeeperFrameProperties : public ModuleTest, public ::testing::WithParamInterface<GridCase>
{
  protected:
    struct Sent
    {
        int lists = 0;
        std::vector<double> freqs, mags, states;
    };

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

TEST_P(KeeperFrameProperties, EveryFrameKeepsTheKeepersRules)
{
    const GridCase c = GetParam();
    const std::uint64_t seed =
        0x2545f4914f6cdd1dULL ^
        static_cast<std::uint64_t>(c.numVoices * 1000003 + c.minTrackLen * 1009 + c.priority * 17 +
                                   c.lanes * 7919 + c.hold * 31 + c.gap * 131);
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    const auto n = static_cast<std::size_t>(c.numVoices);
    const double marginDb = 3.0;

    std::ostringstream box;
    box << c.numVoices << " @mintracklen " << c.minTrackLen << " @prioritisedvoices " << c.priority
        << " @hold " << c.hold << " @gap " << c.gap << " @margin " << marginDb;
    const int object = make(box.str());
    ASSERT_EQ(longAttr(object, "delay"), c.minTrackLen - 1);
    listen(object);

    LaneScene scene(c.lanes, seed);
    TrackerModel tracker(c.lanes, c.gap);
    // Entries that are no peak, where a lane is silent: the keeper must skip
    // them, so the model never sees them.
    std::mt19937_64 hostile(seed + 1);
    std::vector<double> freqs, mags;
    Sent before{3, std::vector<double>(n, 0.0), std::vector<double>(n, 0.0),
                std::vector<double>(n, 0.0)};
    std::vector<std::int64_t> slotTrack(n, -1); // the track each slot showed
    std::map<std::size_t, std::int64_t> firstReported;
    int evictions = 0, holds = 0;
    for (std::int64_t f = 0; f < 300; ++f)
    {
        scene.next(freqs, mags);
        tracker.next(freqs, mags);
        testsupport::sprinkleHostileEntries(freqs, mags, 0.05, hostile);
        frame(object, freqs, mags);
        const Sent s = take();
        const std::vector<Reported> report = tracker.reported(c.minTrackLen);
        std::map<std::size_t, Reported> now;
        std::size_t audible = 0;
        for (const Reported& r : report)
        {
            now[r.track] = r;
            firstReported.emplace(r.track, f);
            audible += r.held ? 0 : 1;
        }

        SCOPED_TRACE(::testing::Message() << "frame " << f);
        ASSERT_EQ(s.lists, 3);
        ASSERT_EQ(s.freqs.size(), n);
        ASSERT_EQ(s.mags.size(), n);
        ASSERT_EQ(s.states.size(), n);

        std::vector<std::int64_t> tracks(n, -1);
        bool anyFree = false;
        std::size_t voicedAudible = 0;
        for (std::size_t v = 0; v < n; ++v)
        {
            SCOPED_TRACE(::testing::Message() << "slot " << v);
            const double state = s.states[v];
            ASSERT_TRUE(state == 0 || sounding(state) || state == 3) << state;
            ASSERT_TRUE(std::isfinite(s.freqs[v]) && std::isfinite(s.mags[v]));
            if (!sounding(state))
            {
                anyFree = true;
                if (state == 3)
                {
                    // A release shows the slot's last values, after a sounding frame.
                    ASSERT_TRUE(sounding(before.states[v]));
                    ASSERT_EQ(s.freqs[v], before.freqs[v]);
                }
                continue;
            }
            if (state == 2)
            {
                ASSERT_TRUE(sounding(before.states[v])) << "a sustain after silence";
            }
            // Every sounding voice shows a reported track; a lane's held
            // peak and its last real one share a frequency, so the level
            // tells them apart.
            const auto shown = std::find_if(report.begin(), report.end(),
                                            [&](const Reported& r) {
                                                return r.peak.freqHz == s.freqs[v] &&
                                                       std::abs(r.peak.mag - s.mags[v]) <= 1e-9;
                                            });
            ASSERT_NE(shown, report.end()) << "a voice that shows no reported track";
            tracks[v] = static_cast<std::int64_t>(shown->track);
            if (shown->held)
            {
                ++holds;
                ASSERT_EQ(state, 2) << "a held track started a voice";
            }
            else
            {
                ++voicedAudible;
            }
            if (state == 2 && tracks[v] != slotTrack[v])
            {
                // A voice whose track ended or is held passes on only to a
                // track of its pitch (within a quarter tone).
                const auto last = now.find(static_cast<std::size_t>(slotTrack[v]));
                ASSERT_TRUE(last == now.end() || last->second.held) << "a sustain on another track";
                ASSERT_LT(std::abs(1200.0 * std::log2(s.freqs[v] / before.freqs[v])), 50.0)
                    << "passed on to another pitch";
            }
        }

        // No track on two slots.
        std::vector<std::int64_t> sorted;
        for (std::int64_t t : tracks)
            if (t >= 0)
                sorted.push_back(t);
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end())
            << "a track on two slots";

        // A free voice beside an unvoiced audible track: never.
        if (anyFree)
        {
            ASSERT_EQ(voicedAudible, audible) << "a free voice while a track goes unvoiced";
        }

        // A continuing track keeps its slot, or a contender took it by the
        // rules: reported for hold frames and ahead by the margin, or, in
        // the level orders, ahead of a held track's last real level.
        for (std::size_t v = 0; v < n; ++v)
        {
            if (slotTrack[v] < 0 || !sounding(before.states[v]) ||
                !now.count(static_cast<std::size_t>(slotTrack[v])))
                continue;
            SCOPED_TRACE(::testing::Message() << "slot " << v);
            if (tracks[v] == slotTrack[v])
                continue;
            const Reported& lost = now.at(static_cast<std::size_t>(slotTrack[v]));
            const Reported& taker = now.at(static_cast<std::size_t>(tracks[v]));
            // A held voice passed on to a track of its pitch (checked above).
            if (lost.held &&
                std::abs(1200.0 * std::log2(taker.peak.freqHz / before.freqs[v])) < 50.0)
                continue;
            ASSERT_EQ(s.states[v], 4) << "a continuing track lost its voice without a retrigger";
            if (c.priority != 0)
            {
                const Peak& lostLevel = lost.held ? lost.heard : lost.peak;
                EXPECT_GT(rankDb(taker.peak, c.priority),
                          rankDb(lostLevel, c.priority) + marginDb - 1e-9);
            }
            else
            {
                EXPECT_LT(taker.peak.freqHz, lost.peak.freqHz);
            }
            // In the level orders an onset, a contender 10 dB or more ahead,
            // and any contender ahead of a held track need not wait.
            const bool onset = c.priority != 0 && rankDb(taker.peak, c.priority) >
                                                      rankDb(lost.peak, c.priority) + kOnsetLeadDb;
            if (!(lost.held && c.priority != 0) && !onset)
            {
                ASSERT_LE(firstReported.at(taker.track), f - c.hold + 1)
                    << "taken before hold frames";
            }
            ++evictions;
        }

        for (std::size_t v = 0; v < n; ++v)
            slotTrack[v] = tracks[v];
        before = s;
    }
    RecordProperty("evictions", evictions);
    RecordProperty("holds", holds);
}

// The most voices a box can have all wait through a silent frame, and as
// many new tracks come back, each within reach of dozens of waiting voices:
// every voice goes on, and the frame takes no longer than the tracker's.
using KeeperCrowds = ModuleTest;

TEST_F(KeeperCrowds, EveryVoiceWaitingBesideAsManyNewTracksGoesOn)
{
    constexpr int kVoices = 32767;
    const int object = make(std::to_string(kVoices) + " @prioritisedvoices 0");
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

INSTANTIATE_TEST_SUITE_P(Grid, KeeperFrameProperties, ::testing::ValuesIn(grid()),
                         [](const ::testing::TestParamInfo<GridCase>& info)
                         { return describe(info.param); });

} // namespace
} // namespace tarno::hosttest
