// Long seeded runs through the built module, checked frame by frame against
// what the allocation must give.
//
// The input is a scene of partials whose identity the test knows: every
// partial lives on its own frequency lane, 1000 Hz from the next, and drifts
// by a fraction of a hertz, so the tracker can only ever continue a partial
// with its own next peak. Partials die, are reborn (as new tracks) and fall
// silent all at once now and then. From the scene alone the test then knows
// which tracks the tracker reports after each frame (the peaks of
// minTrackLen - 1 frames earlier, of tracks that lived long enough), and the
// slot oracle turns those into the three lists the object must send. On top of that exact
// comparison every frame is checked for the properties a patch relies on.

#include "HostileEntries.hpp"
#include "ModuleFixture.hpp"
#include "SlotOracle.hpp"

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>

namespace tarno::hosttest
{
namespace
{

using hostsim::HostEvent;
using testsupport::OracleSlot;
using testsupport::SlotOracle;

struct Peak
{
    double freqHz = 0;
    double mag = 0;
};

// A partial's life: born in startFrame, peaks[k] in frame startFrame + k,
// first frame without a peak endFrame (-1 while alive).
struct Partial
{
    std::int64_t id = 0;
    std::int64_t startFrame = 0;
    std::int64_t endFrame = -1;
    std::vector<Peak> peaks;
};

class PartialScene
{
  public:
    PartialScene(int lanes, std::uint64_t seed)
        : mLanes(static_cast<std::size_t>(lanes)), mRng(seed)
    {
    }

    // Advances one frame; returns the two lists to send (one entry per lane,
    // zeros where a lane is silent).
    void next(std::vector<double>& freqs, std::vector<double>& mags)
    {
        freqs.assign(mLanes.size(), 0.0);
        mags.assign(mLanes.size(), 0.0);
        const bool silence = unit() < 0.02;
        for (std::size_t lane = 0; lane < mLanes.size(); ++lane)
        {
            Lane& l = mLanes[lane];
            if (l.partial >= 0 && (silence || unit() < 0.05))
            {
                mPartials[static_cast<std::size_t>(l.partial)].endFrame = mFrame;
                l.partial = -1;
                continue;
            }
            if (l.partial < 0)
            {
                if (silence || unit() > 0.3)
                    continue;
                Partial p;
                p.id = static_cast<std::int64_t>(mPartials.size()) + 1;
                p.startFrame = mFrame;
                mPartials.push_back(p);
                l.partial = static_cast<std::int64_t>(mPartials.size()) - 1;
                l.freqHz = 1000.0 * static_cast<double>(lane + 1) + 100.0 * unit();
                l.mag = 0.1 + 0.9 * unit();
            }
            l.freqHz += unit() - 0.5;
            l.mag = std::clamp(l.mag * (0.99 + 0.02 * unit()), 0.1, 1.0);
            mPartials[static_cast<std::size_t>(l.partial)].peaks.push_back(Peak{l.freqHz, l.mag});
            freqs[lane] = l.freqHz;
            mags[lane] = l.mag;
        }
        ++mFrame;
    }

    const std::vector<Partial>& partials() const noexcept { return mPartials; }

  private:
    struct Lane
    {
        std::int64_t partial = -1;
        double freqHz = 0;
        double mag = 0;
    };

    double unit() { return std::uniform_real_distribution<double>(0.0, 1.0)(mRng); }

    std::vector<Lane> mLanes;
    std::vector<Partial> mPartials;
    std::mt19937_64 mRng;
    std::int64_t mFrame = 0;
};

struct Candidate
{
    double freqHz;
    double mag;
    std::int64_t track;
};

// The tracks reported after frame `frame` has been processed: those alive
// in frame frame + 1 - minTrackLen that live (or lived) at least minTrackLen
// frames, with their peak of that frame; magnitudes as the dB round trip
// gives them back.
std::vector<Candidate> reported(const std::vector<Partial>& partials, std::int64_t frame,
                                std::int64_t minTrackLen)
{
    std::vector<Candidate> out;
    const std::int64_t d = frame + 1 - minTrackLen;
    if (d < 0)
        return out;
    for (const Partial& p : partials)
    {
        if (d < p.startFrame)
            continue;
        if (p.endFrame >= 0 && (p.endFrame <= d || p.endFrame - p.startFrame < minTrackLen))
            continue;
        const Peak& peak = p.peaks[static_cast<std::size_t>(d - p.startFrame)];
        const double logMag = 20.0 * std::log10(std::max(0x1p-52, peak.mag));
        out.push_back(Candidate{peak.freqHz, std::pow(10.0, logMag / 20.0), p.id});
    }
    return out;
}

struct GridCase
{
    int numVoices;
    int minTrackLen;
    int priority;
    int peaks;
};

std::string describe(const GridCase& c)
{
    std::ostringstream s;
    s << "numVoices" << c.numVoices << "_minTrackLen" << c.minTrackLen
      << (c.priority ? "_loudest" : "_lowest") << "_peaks" << c.peaks;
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
                for (int peaks : {0, 1, 16, 256, 4096})
                    cases.push_back(GridCase{numVoices, minTrackLen, priority, peaks});
    return cases;
}

class FrameProperties : public ModuleTest, public ::testing::WithParamInterface<GridCase>
{
  protected:
    // The three lists of the frame just sent, state first.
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

    Sent take()
    {
        Sent s = std::move(mSent);
        mSent = Sent{};
        return s;
    }

    Sent mSent;
};

TEST_P(FrameProperties, EveryFrameIsTheAllocationOfTheDelayedTracks)
{
    const GridCase c = GetParam();
    const std::uint64_t seed =
        0x9e3779b97f4a7c15ULL ^
        static_cast<std::uint64_t>(c.numVoices * 1000003 + c.minTrackLen * 1009 + c.priority * 17 +
                                   c.peaks);
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    const int frames = c.peaks >= 4096 ? 90 : c.peaks >= 256 ? 240 : 600;
    const std::size_t n = static_cast<std::size_t>(c.numVoices);

    std::ostringstream box;
    box << c.numVoices << " @mintracklen " << c.minTrackLen << " @prioritisedvoices " << c.priority;
    const int object = make(box.str());
    listen(object);

    PartialScene scene(c.peaks, seed);
    // Entries that are no peak, where a lane is silent: the object must
    // skip them, so the oracle never sees them.
    std::mt19937_64 hostile(seed + 1);
    SlotOracle model(c.numVoices);
    std::vector<double> freqs, mags;
    std::vector<OracleSlot> before = model.slots();
    for (std::int64_t f = 0; f < frames; ++f)
    {
        scene.next(freqs, mags);
        testsupport::sprinkleHostileEntries(freqs, mags, 0.05, hostile);
        frame(object, freqs, mags);
        const Sent s = take();

        // Levels are clamped at 0.1 and 1, so equal magnitudes are common:
        // they go by track number, the scene's partials being numbered in
        // the tracker's birth order.
        std::vector<Candidate> candidates = reported(scene.partials(), f, c.minTrackLen);
        const bool byLoudness = c.priority == 1;
        std::sort(candidates.begin(), candidates.end(),
                  [byLoudness](const Candidate& a, const Candidate& b)
                  {
                      if (byLoudness && a.mag != b.mag)
                          return a.mag > b.mag;
                      if (!byLoudness && a.freqHz != b.freqHz)
                          return a.freqHz < b.freqHz;
                      return a.track < b.track;
                  });
        if (candidates.size() > n)
            candidates.resize(n);
        std::vector<OracleSlot> kept;
        for (const Candidate& k : candidates)
            kept.push_back(OracleSlot{k.freqHz, k.mag, k.track, 1});
        model.assign(kept);
        const std::vector<OracleSlot>& expected = model.slots();

        SCOPED_TRACE(::testing::Message() << "frame " << f);
        ASSERT_EQ(s.lists, 3);
        ASSERT_EQ(s.freqs.size(), n);
        ASSERT_EQ(s.mags.size(), n);
        ASSERT_EQ(s.states.size(), n);
        std::vector<double> sounding;
        for (std::size_t i = 0; i < n; ++i)
        {
            SCOPED_TRACE(::testing::Message() << "slot " << i);
            ASSERT_TRUE(s.states[i] == 0 || s.states[i] == 1 || s.states[i] == 2 ||
                        s.states[i] == 3 || s.states[i] == 4)
                << s.states[i];
            ASSERT_TRUE(std::isfinite(s.freqs[i]) && std::isfinite(s.mags[i]));
            if (s.states[i] == 1 || s.states[i] == 2 || s.states[i] == 4)
                sounding.push_back(s.freqs[i]);

            // A track among the first numVoices candidates that sounded on
            // this slot goes on sounding here.
            const bool kept =
                std::any_of(candidates.begin(), candidates.end(),
                            [&](const Candidate& k) { return k.track == before[i].trackId; });
            if ((before[i].state == 1 || before[i].state == 2 || before[i].state == 4) && kept)
            {
                ASSERT_EQ(s.states[i], 2) << "the slot's track moved";
            }

            ASSERT_EQ(s.states[i], expected[i].state);
            ASSERT_EQ(s.freqs[i], expected[i].freq);
            ASSERT_NEAR(s.mags[i], expected[i].mag, 1e-12 * expected[i].mag);
        }
        // Peaks of one frame are distinct, so two slots sounding the same
        // frequency carry one track.
        std::sort(sounding.begin(), sounding.end());
        ASSERT_EQ(std::adjacent_find(sounding.begin(), sounding.end()), sounding.end())
            << "a track on two slots";
        before = expected;
    }
}

INSTANTIATE_TEST_SUITE_P(Grid, FrameProperties, ::testing::ValuesIn(grid()),
                         [](const ::testing::TestParamInfo<GridCase>& info)
                         { return describe(info.param); });

} // namespace
} // namespace tarno::hosttest
