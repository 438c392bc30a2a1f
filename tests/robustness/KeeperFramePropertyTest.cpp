// Long seeded runs through the built keeper module, each frame checked
// against what the keeper's rules allow.
//
// The scene puts every partial on its own lane, 1000 Hz from the next, so
// the tracker can only continue a partial with its own next peak. Partials
// are born and die, drop out for a frame or two (the tracker then ends the
// track and the return is a new one), and drift in level so that their
// order keeps changing. From the scene the test knows which tracks the
// tracker reports after each frame; every sounding voice must show one of
// them, or hold its last frequency at a falling level through a gap. On top
// of that it checks the rules a patch relies on: free voices are never left
// idle beside an unvoiced track, a continuing track keeps its voice unless a
// contender that led it for `hold` frames by `margin` dB takes it, and no
// hold lasts longer than `gap` frames.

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

// One run of peaks on a lane: what the tracker sees as one track.
struct Run
{
    std::int64_t startFrame = 0;
    std::int64_t endFrame = -1;
    std::vector<Peak> peaks;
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
            if (l.run >= 0 && unit() < 0.08)
            {
                mRuns[static_cast<std::size_t>(l.run)].endFrame = mFrame;
                l.run = -1;
                // Mostly a short dropout of the same partial; sometimes silence.
                const double u = unit();
                l.silentFrames = u < 0.5 ? 0 : u < 0.8 ? 1 : static_cast<int>(10 * unit());
                if (u >= 0.8)
                    l.mag = 0.0;
                continue;
            }
            if (l.run < 0)
            {
                if (l.mag == 0.0)
                {
                    if (unit() > 0.3)
                        continue;
                    l.freqHz = 1000.0 * static_cast<double>(lane + 1) + 100.0 * unit();
                    l.mag = 0.1 + 0.9 * unit();
                }
                mRuns.push_back(Run{mFrame, -1, {}});
                l.run = static_cast<std::int64_t>(mRuns.size()) - 1;
            }
            l.freqHz += unit() - 0.5;
            l.mag = std::clamp(l.mag * std::pow(10.0, (unit() - 0.5) / 10.0), 0.1, 1.0);
            mRuns[static_cast<std::size_t>(l.run)].peaks.push_back(Peak{l.freqHz, l.mag});
            freqs[lane] = l.freqHz;
            mags[lane] = l.mag;
        }
        ++mFrame;
    }

    const std::vector<Run>& runs() const noexcept { return mRuns; }

  private:
    struct Lane
    {
        std::int64_t run = -1;
        int silentFrames = 0;
        double freqHz = 0;
        double mag = 0;
    };

    double unit() { return std::uniform_real_distribution<double>(0.0, 1.0)(mRng); }

    std::vector<Lane> mLanes;
    std::vector<Run> mRuns;
    std::mt19937_64 mRng;
    std::int64_t mFrame = 0;
};

struct Reported
{
    std::size_t run;
    Peak peak;
};

// The runs the tracker reports after `frame`: alive at frame + 1 -
// minTrackLen and at least minTrackLen frames long, with that frame's peak.
std::vector<Reported> reported(const std::vector<Run>& runs, std::int64_t frame,
                               std::int64_t minTrackLen)
{
    std::vector<Reported> out;
    const std::int64_t d = frame + 1 - minTrackLen;
    if (d < 0)
        return out;
    for (std::size_t r = 0; r < runs.size(); ++r)
    {
        const Run& run = runs[r];
        if (d < run.startFrame)
            continue;
        if (run.endFrame >= 0 && (run.endFrame <= d || run.endFrame - run.startFrame < minTrackLen))
            continue;
        out.push_back(Reported{r, run.peaks[static_cast<std::size_t>(d - run.startFrame)]});
    }
    return out;
}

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
    std::vector<double> freqs, mags;
    Sent before{3, std::vector<double>(n, 0.0), std::vector<double>(n, 0.0),
                std::vector<double>(n, 0.0)};
    std::vector<std::int64_t> slotRun(n, -1); // the run each slot showed, -1 none or held
    std::vector<int> heldFor(n, 0);
    std::map<std::size_t, std::int64_t> firstReported;
    int evictions = 0, holds = 0;
    for (std::int64_t f = 0; f < 300; ++f)
    {
        scene.next(freqs, mags);
        frame(object, freqs, mags);
        const Sent s = take();
        const std::vector<Reported> report = reported(scene.runs(), f, c.minTrackLen);
        std::map<std::size_t, Peak> now;
        for (const Reported& r : report)
        {
            now[r.run] = r.peak;
            firstReported.emplace(r.run, f);
        }

        SCOPED_TRACE(::testing::Message() << "frame " << f);
        ASSERT_EQ(s.lists, 3);
        ASSERT_EQ(s.freqs.size(), n);
        ASSERT_EQ(s.mags.size(), n);
        ASSERT_EQ(s.states.size(), n);

        std::vector<std::int64_t> runs(n, -1);
        bool anyFree = false;
        std::size_t voiced = 0;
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
                heldFor[v] = 0;
                continue;
            }
            if (state == 2)
            {
                ASSERT_TRUE(sounding(before.states[v])) << "a sustain after silence";
            }
            const auto shown =
                std::find_if(report.begin(), report.end(),
                             [&](const Reported& r) { return r.peak.freqHz == s.freqs[v]; });
            if (shown != report.end())
            {
                runs[v] = static_cast<std::int64_t>(shown->run);
                ++voiced;
                ASSERT_NEAR(s.mags[v], shown->peak.mag, 1e-9);
                heldFor[v] = 0;
                if (state == 2 && slotRun[v] >= 0 && slotRun[v] != runs[v])
                {
                    // Going on with another run: the same lane after a gap.
                    ASSERT_LT(std::abs(s.freqs[v] - before.freqs[v]), 60.0);
                    ASSERT_EQ(now.count(static_cast<std::size_t>(slotRun[v])), 0u)
                        << "a continuing track gave up its voice without a retrigger";
                }
                continue;
            }
            // Not a reported peak: a voice held through a gap.
            ASSERT_EQ(state, 2) << "an attack on something not reported";
            ASSERT_EQ(s.freqs[v], before.freqs[v]);
            ASSERT_LT(s.mags[v], before.mags[v]);
            ++heldFor[v];
            ++holds;
            ASSERT_LE(heldFor[v], c.gap) << "held past the gap";
        }

        // No run on two slots.
        std::vector<std::int64_t> sorted;
        for (std::int64_t r : runs)
            if (r >= 0)
                sorted.push_back(r);
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end())
            << "a track on two slots";

        // A free voice beside an unvoiced reported track: never.
        if (anyFree)
        {
            ASSERT_EQ(voiced, report.size()) << "a free voice while a track goes unvoiced";
        }

        // A continuing track keeps its slot, or a contender took it by the
        // rules: reported for hold frames, and ahead by the margin.
        for (std::size_t v = 0; v < n; ++v)
        {
            if (slotRun[v] < 0 || !now.count(static_cast<std::size_t>(slotRun[v])))
                continue;
            SCOPED_TRACE(::testing::Message() << "slot " << v);
            if (runs[v] == slotRun[v])
                continue;
            ASSERT_EQ(s.states[v], 4) << "a continuing track lost its voice without a retrigger";
            ASSERT_GE(runs[v], 0);
            const auto taker = static_cast<std::size_t>(runs[v]);
            ASSERT_LE(firstReported.at(taker), f - c.hold + 1) << "taken before hold frames";
            if (c.priority != 0)
            {
                const Peak& lost = now.at(static_cast<std::size_t>(slotRun[v]));
                EXPECT_GT(rankDb(now.at(taker), c.priority),
                          rankDb(lost, c.priority) + marginDb - 1e-9);
            }
            else
            {
                EXPECT_LT(now.at(taker).freqHz,
                          now.at(static_cast<std::size_t>(slotRun[v])).freqHz);
            }
            ++evictions;
        }

        for (std::size_t v = 0; v < n; ++v)
            if (runs[v] >= 0 || !sounding(s.states[v]))
                slotRun[v] = runs[v];
        before = s;
    }
    RecordProperty("evictions", evictions);
    RecordProperty("holds", holds);
}

INSTANTIATE_TEST_SUITE_P(Grid, KeeperFrameProperties, ::testing::ValuesIn(grid()),
                         [](const ::testing::TestParamInfo<GridCase>& info)
                         { return describe(info.param); });

} // namespace
} // namespace tarno::hosttest
