#pragma once

// What the quality benchmark measures on one run of the chain: the input,
// its analysed peaks, the voices an object made of them and their
// resynthesis. Frequencies are compared in cents; "near" is within a
// quarter tone (50 cents), "a jump" more than a semitone (100 cents).
//
//   snrDb           spectral SNR of the resynthesis against the input:
//                   10 log10(sum |X|^2 / sum (|X| - |Y|)^2) over the Hann
//                   magnitude spectra of both (2048 points, hop 512, bins
//                   up to the analysis limit), so phase does not count
//   lowShare        the share of the input's energy in those spectra that
//                   lies below kLowBandHz, the bass
//   lowBandDb       the resynthesis's energy below kLowBandHz against the
//                   input's there, in dB: how much of the bass it keeps
//   voicedFraction  of the energy of the input peaks, the share that a
//                   sounding voice is near (each peak voiced at most once)
//   takenLive       voices released or retriggered while the input still
//                   has a peak near the voice's last frequency: a voice
//                   taken from a track that goes on
//   flips           a slot's track changing in two consecutive frames and
//                   coming back near where it was (A, B, A)
//   shortRuns       runs of a slot (a start, then sustains) of fewer than 3
//                   frames that end before the stream does
//   jumps           frequency steps of more than a semitone within a run
//   onsetDelay      for each known onset, the frames from the first frame
//                   whose centre is past it to the first run that starts
//                   near its frequency (from 2 frames early to 20 late);
//                   the mean over those found, and the count never found

#include "analysis/PeakAnalyser.hpp"
#include "tools/resynth/VoiceStream.hpp"

#include <cstddef>
#include <vector>

namespace tarno::bench
{

struct KnownOnset
{
    double timeSec = 0.0;
    double freqHz = 0.0;
    double endSec = 0.0; // the partial ends here; no search beyond it
};

struct FrameTiming
{
    double sampleRate = 44100.0;
    std::size_t windowSize = 2048;
    std::size_t hop = 512;
    double maxFreqHz = 10000.0;
    // The sample frame 0 of the peaks stands for: its analysis window's
    // centre (half the analyser's window).
    std::size_t firstFrameSample = 1024;
};

// The top of the bass band, below which a weighting by the ear's curve
// for quiet sounds loses most.
constexpr double kLowBandHz = 160.0;

struct QualityFigures
{
    double snrDb = 0.0;
    double lowShare = 0.0;
    double lowBandDb = 0.0;
    double voicedFraction = 0.0;
    long takenLive = 0;
    long flips = 0;
    long shortRuns = 0;
    long runs = 0;
    long jumps = 0;
    double onsetDelayFrames = 0.0;
    long onsetsFound = 0;
    long onsetsMissed = 0;
};

// snrDb, lowShare and lowBandDb of the resynthesis output against the
// input (output padded or cut to the input's length); the other figures
// are left at 0. A band with no input energy gives a lowBandDb of 0.
QualityFigures spectralFigures(const std::vector<float>& input, const std::vector<float>& output,
                               const FrameTiming& timing);

double spectralSnrDb(const std::vector<float>& input, const std::vector<float>& output,
                     const FrameTiming& timing);

// Everything above but the spectral figures.
QualityFigures voiceFigures(const std::vector<analysis::PeakFrame>& peaks,
                            const tools::VoiceStream& voices, const std::vector<KnownOnset>& onsets,
                            const FrameTiming& timing);

} // namespace tarno::bench
