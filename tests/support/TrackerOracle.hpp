#pragma once

// The tracking algorithm transcribed as plainly as possible, for tests and
// benchmarks to compare the real tracker and the clients against:
// std::vector everywhere, every history kept whole, every (track, peak)
// pair a candidate, one sort. Ties are broken as the real tracker documents
// (track order, then peak order), so that the two can be compared exactly
// even where costs are equal.
//
// Gap bridging as PartialTracking::setGap describes it: with a gap of g
// frames, a track that finds no peak is held for up to g frames in a row,
// each held frame appending its last taken peak's frequency at a level
// fallDb lower per frame held, and is matched all the while with that last
// taken peak. With g = 0 (the default) a track ends in its first frame
// without a peak.

#include "algorithms/SinePeak.hpp"
#include "algorithms/VoicePeak.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace tarno::testsupport
{

class TrackerOracle
{
  public:
    using SinePeak = algorithm::SinePeak;
    using VoicePeak = algorithm::VoicePeak;

    struct Track
    {
        std::vector<SinePeak> peaks;
        std::int64_t startFrame = 0;
        std::int64_t endFrame = -1;
        bool active = true;
        bool assigned = true;
        std::int64_t trackId = 0;
        std::int64_t missed = 0; // frames in a row held over the gap
        SinePeak heard;          // the last peak taken, while held
    };

    // One entry of the report with what a voice client reads beside it:
    // whether the reported frame lies in the held frames at the end of the
    // track's life so far (its partial not back, as far as is known), and
    // the track's last taken peak.
    struct Entry
    {
        VoicePeak voice;
        bool held = false;
        SinePeak heard;
    };

    void setGap(std::int64_t frames, double fallDb = 6.0)
    {
        mGap = frames;
        mFallDb = fallDb;
    }

    void processFrame(std::vector<SinePeak>& peaks, double maxDb, std::int64_t minTrackLength,
                      double birthLow, double birthHigh, double magRange, double freqRange,
                      double matchProb)
    {
        mMinTrackLength = minTrackLength;
        mBirthLow = birthLow;
        mBirthRange = birthLow - birthHigh;
        if (magRange != mMagRange || freqRange != mFreqRange || matchProb != mMatchProb)
        {
            mMagRange = magRange;
            mFreqRange = freqRange;
            mMatchProb = matchProb;
            const double l = std::log((matchProb - 1.0) / (matchProb - 2.0));
            mMagVariance = -(magRange * magRange) * l;
            mFreqVariance = -(freqRange * freqRange) * l;
        }
        assignGreedy(peaks, maxDb);
        ++mCurrentFrame;
    }

    std::vector<Entry> report() const
    {
        std::vector<Entry> out;
        const std::int64_t d = mCurrentFrame - mMinTrackLength;
        if (d < 0)
            return out;
        for (const Track& t : mTracks)
        {
            if (d < t.startFrame)
                continue;
            if (t.endFrame >= 0 && (t.endFrame <= d || t.endFrame - t.startFrame < mMinTrackLength))
                continue;
            const SinePeak& p = t.peaks[static_cast<std::size_t>(d - t.startFrame)];
            // A level above that of the largest double reports the largest.
            const double mag = std::min(std::pow(10.0, p.logMag / 20.0), DBL_MAX);
            const std::int64_t lifeEnd = t.endFrame >= 0 ? t.endFrame : mCurrentFrame;
            out.push_back(Entry{VoicePeak{p.freq, mag, t.trackId, 1},
                                t.missed > 0 && d >= lifeEnd - t.missed, t.heard});
        }
        return out;
    }

    std::vector<VoicePeak> getActiveVoices() const
    {
        std::vector<VoicePeak> voices;
        for (const Entry& e : report())
            voices.push_back(e.voice);
        return voices;
    }

    void prune()
    {
        std::vector<Track> kept;
        for (Track& t : mTracks)
            if (!(t.endFrame >= 0 && mCurrentFrame - mMinTrackLength >= t.endFrame))
                kept.push_back(std::move(t));
        mTracks = std::move(kept);
    }

    const std::vector<Track>& tracks() const { return mTracks; }
    std::int64_t nextTrackId() const { return mNextTrackId; }

  private:
    bool accepts(double cost) const { return 1.0 - (1.0 - mMatchProb) * cost > cost; }

    struct Candidate
    {
        double cost;
        std::size_t track;
        std::size_t peak;
    };

    void assignGreedy(std::vector<SinePeak>& peaks, double maxDb)
    {
        for (Track& t : mTracks)
            t.assigned = false;
        std::vector<Candidate> candidates;
        for (std::size_t t = 0; t < mTracks.size(); ++t)
        {
            if (!mTracks[t].active)
                continue;
            const SinePeak& last =
                mTracks[t].missed > 0 ? mTracks[t].heard : mTracks[t].peaks.back();
            for (std::size_t p = 0; p < peaks.size(); ++p)
            {
                const double df = last.freq - peaks[p].freq;
                const double dm = last.logMag - peaks[p].logMag;
                const double cost =
                    1.0 - std::exp(-(df * df) / mFreqVariance - (dm * dm) / mMagVariance);
                // A candidate the walk rejects (a NaN cost among them)
                // blocks nothing, so it need not be sorted.
                if (accepts(cost))
                    candidates.push_back(Candidate{cost, t, p});
            }
        }
        std::sort(candidates.begin(), candidates.end(),
                  [](const Candidate& a, const Candidate& b)
                  {
                      if (a.cost != b.cost)
                          return a.cost < b.cost;
                      return a.track != b.track ? a.track < b.track : a.peak < b.peak;
                  });
        for (const Candidate& c : candidates)
        {
            Track& t = mTracks[c.track];
            SinePeak& p = peaks[c.peak];
            if (t.assigned || p.assigned)
                continue;
            t.peaks.push_back(p);
            t.assigned = true;
            t.missed = 0;
            p.assigned = true;
        }
        for (const SinePeak& p : peaks)
        {
            if (p.assigned)
                continue;
            const double threshold = std::pow(0.0075, p.freq / 20000.0) * mBirthRange +
                                     ((mBirthLow + maxDb) - mBirthRange);
            if (p.logMag > threshold)
            {
                Track t;
                t.peaks.push_back(p);
                t.startFrame = mCurrentFrame;
                t.trackId = mNextTrackId++;
                mTracks.push_back(std::move(t));
            }
        }
        for (Track& t : mTracks)
        {
            if (!t.active || t.assigned)
                continue;
            if (t.missed < mGap)
            {
                if (t.missed == 0)
                    t.heard = t.peaks.back();
                ++t.missed;
                t.peaks.push_back(SinePeak{
                    t.heard.freq, t.heard.logMag - mFallDb * static_cast<double>(t.missed), false});
                continue;
            }
            t.active = false;
            t.endFrame = mCurrentFrame;
        }
    }

    std::int64_t mGap = 0;
    double mFallDb = 6.0;
    std::int64_t mMinTrackLength = 1;
    std::int64_t mCurrentFrame = 0;
    std::vector<Track> mTracks;
    double mMagRange = 0.0;
    double mMagVariance = 0.0;
    double mFreqRange = 0.0;
    double mFreqVariance = 0.0;
    double mMatchProb = 0.0;
    std::int64_t mNextTrackId = 1;
    double mBirthLow = 0.0;
    double mBirthRange = 0.0;
};

// Two reports (lists of VoicePeak-like entries) compared bit for bit.
// returns: "" when they are the same, otherwise the first difference.
template <typename ReportA, typename ReportB>
std::string reportDifference(const ReportA& a, const ReportB& b)
{
    const auto same = [](double x, double y) { return std::memcmp(&x, &y, sizeof x) == 0; };
    std::ostringstream text;
    if (a.size() != b.size())
    {
        text << "report sizes " << a.size() << " and " << b.size();
        return text.str();
    }
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        if (a[i].trackId != b[i].trackId || !same(a[i].freq, b[i].freq) ||
            !same(a[i].mag, b[i].mag) || a[i].state != b[i].state)
        {
            text.precision(17);
            text << "entry " << i << ": track " << a[i].trackId << " (" << a[i].freq << " Hz, "
                 << a[i].mag << ") against track " << b[i].trackId << " (" << b[i].freq << " Hz, "
                 << b[i].mag << ")";
            return text.str();
        }
    }
    return "";
}

} // namespace tarno::testsupport
