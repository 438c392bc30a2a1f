/*
 * Follows spectral peaks from frame to frame: each call to processFrame continues active tracks
 * with the closest peaks, opens tracks for loud peaks left over and ends tracks that found none.
 * getActiveVoices then reads every reported track at one delayed frame, and prune drops ended
 * tracks which that delay has passed. The three share the frame counter and the last
 * minTrackLength, so the order per frame is process, report, prune.
 */
#pragma once

// The tracking algorithm transcribed as plainly as possible, for the tests
// to compare the real one against: std::vector everywhere, every history
// kept whole, every (track, peak) pair a candidate, one sort. Ties are broken
// as the real tracker documents (track order, then peak order), so that the
// two can be compared exactly even where costs are equal.

#include "algorithms/SinePeak.hpp"
#include "algorithms/VoicePeak.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarno::algorithm::testing
{

class OracleTracker
{
  public:
    // An active track gains exactly one peak per frame, so peaks[i] belongs to frame startFrame +
    // i. endFrame is the first frame without a peak, or -1 while the track runs; an ended track
    // therefore holds endFrame - startFrame peaks.
    struct Track
    {
        std::vector<SinePeak> peaks;
        std::int64_t startFrame = 0;
        std::int64_t endFrame = -1;
        bool active = true;
        bool assigned = true;
        std::int64_t trackId = 0;
    };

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
            // Scales the variances so that a pair differing in one dimension only is accepted up
            // to range * -l. With matchProb 0.5, l is log(1/3), about -1.1, so a freqRange of 50
            // Hz reaches about 55 Hz. At matchProb 1 both variances become infinite.
            const double l = std::log((matchProb - 1.0) / (matchProb - 2.0));
            mMagVariance = -(magRange * magRange) * l;
            mFreqVariance = -(freqRange * freqRange) * l;
        }
        assignGreedy(peaks, maxDb);
        ++mCurrentFrame;
    }

    std::vector<VoicePeak> getActiveVoices() const
    {
        std::vector<VoicePeak> report;
        // The counter has already moved past the processed frame, so minTrackLength 1 reads the
        // newest peak and 3 reads two frames back. A value below 1 would index past the end of an
        // active history.
        const std::int64_t d = mCurrentFrame - mMinTrackLength;
        if (d < 0)
        {
            return report;
        }
        for (const Track& t : mTracks)
        {
            if (d < t.startFrame)
            {
                continue;
            }
            // An ended track is still reported until the delayed frame reaches its end, but only
            // if it lived long enough: one with start 10 and end 12 is never shown at
            // minTrackLength 3.
            if (t.endFrame >= 0 && (t.endFrame <= d || t.endFrame - t.startFrame < mMinTrackLength))
            {
                continue;
            }
            const SinePeak& p = t.peaks[static_cast<std::size_t>(d - t.startFrame)];
            // A level above that of the largest double reports the largest.
            const double mag = std::min(std::pow(10.0, p.logMag / 20.0), DBL_MAX);
            report.push_back(VoicePeak{p.freq, mag, t.trackId, 1});
        }
        return report;
    }

    void prune()
    {
        // Keeps the surviving tracks in birth order, on which both the report order and the
        // tie-breaking by track index depend.
        std::vector<Track> kept;
        for (Track& t : mTracks)
        {
            if (!(t.endFrame >= 0 && mCurrentFrame - mMinTrackLength >= t.endFrame))
            {
                kept.push_back(std::move(t));
            }
        }
        mTracks = std::move(kept);
    }

    const std::vector<Track>& tracks() const { return mTracks; }
    std::int64_t nextTrackId() const { return mNextTrackId; }

  private:
    struct Candidate
    {
        double cost;
        std::size_t track;
        std::size_t peak;
    };

    void assignGreedy(std::vector<SinePeak>& peaks, double maxDb)
    {
        for (Track& t : mTracks)
        {
            t.assigned = false;
        }
        std::vector<Candidate> candidates;
        for (std::size_t t = 0; t < mTracks.size(); ++t)
        {
            if (!mTracks[t].active)
            {
                continue;
            }
            const SinePeak& last = mTracks[t].peaks.back();
            for (std::size_t p = 0; p < peaks.size(); ++p)
            {
                const double df = last.freq - peaks[p].freq;
                const double dm = last.logMag - peaks[p].logMag;
                const double cost =
                    1.0 - std::exp(-(df * df) / mFreqVariance - (dm * dm) / mMagVariance);
                // A NaN would also break the strict ordering std::sort needs. It arises from 0 / 0
                // or inf / inf.
                if (!std::isnan(cost))
                { // never accepted, blocks nothing
                    candidates.push_back(Candidate{cost, t, p});
                }
            }
        }
        std::sort(candidates.begin(), candidates.end(),
                  [](const Candidate& a, const Candidate& b)
                  {
                      if (a.cost != b.cost)
                      {
                          return a.cost < b.cost;
                      }
                      return a.track != b.track ? a.track < b.track : a.peak < b.peak;
                  });
        for (const Candidate& c : candidates)
        {
            Track& t = mTracks[c.track];
            SinePeak& p = peaks[c.peak];
            if (t.assigned || p.assigned)
            {
                continue;
            }
            // Amounts to cost < 1 / (2 - matchProb), for example below 2/3 at matchProb 0.5.
            if (1.0 - (1.0 - mMatchProb) * c.cost > c.cost)
            {
                t.peaks.push_back(p);
                t.assigned = true;
                p.assigned = true;
            }
        }
        for (const SinePeak& p : peaks)
        {
            if (p.assigned)
            {
                continue;
            }
            // The threshold falls with frequency, from maxDb + birthLow at 0 Hz to nearly maxDb +
            // birthHigh at 20000 Hz. With -50 and -60 these are maxDb - 50 and about maxDb - 59.9.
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
            // Tracks born above start out assigned, so they survive this pass. An ended track is
            // never matched again; a returning partial gets a new id.
            if (t.active && !t.assigned)
            {
                t.active = false;
                t.endFrame = mCurrentFrame;
            }
        }
    }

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

} // namespace tarno::algorithm::testing
