#pragma once

// EqualLoudness weights a partial's level by how loud the ear hears it:
// the equal-loudness contour of ISO 226:2003 at one listening level, in
// phon. A contour gives, for each frequency, the sound pressure level a
// sine needs to sound as loud as a sine at 1 kHz; the weight of a
// frequency is the 1 kHz level minus that one, so 0 at 1 kHz, negative in
// the bass, where the ear needs more level, and positive around 3 kHz.
//
// The contours flatten as the level rises: at 40 phon (what the A-weighting
// curve stands for) 100 Hz weighs -24 dB, at 80 phon -12 dB. Music heard
// at a normal level is nearer the flat ones, so a weighting for quiet
// sounds drops the bass of a loud phrase.
//
// The contour is computed at the standard's 29 frequencies, from 20 Hz to
// 12.5 kHz, by its formula and table, when the level is set, and
// interpolated linearly in log frequency between them; below 20 Hz and
// above 12.5 kHz the end weights hold. Setting the level is the only
// costly step; a weight is a logarithm and a short search.

#include <array>
#include <cstddef>

namespace tarno::client::voicekeeper
{

class EqualLoudness
{
  public:
    // The levels the standard's formula holds for (above 80 phon only up
    // to 4 kHz).
    static constexpr double kMinPhon = 20.0;
    static constexpr double kMaxPhon = 90.0;
    static constexpr std::size_t kPoints = 29;

    // requires: kMinPhon <= phon <= kMaxPhon (values beyond are clamped).
    explicit EqualLoudness(double phon) noexcept;

    // effects: the contour at phon, clamped to the standard's range; a NaN
    // leaves the level as it was.
    void setLevel(double phon) noexcept;
    double level() const noexcept { return mPhon; }

    // The sound pressure level (dB) of the contour at one of the standard's
    // frequencies, point 0 (20 Hz) to kPoints - 1 (12.5 kHz).
    double contourDb(std::size_t point) const noexcept { return mContourDb[point]; }

    // returns: the weight of freqHz in dB at the level set; -infinity for a
    // frequency that is not positive and finite.
    double weightDb(double freqHz) const noexcept;

  private:
    double mPhon = 0.0;
    std::array<double, kPoints> mLog2Hz{};
    std::array<double, kPoints> mContourDb{};
    std::array<double, kPoints> mWeightDb{};
};

} // namespace tarno::client::voicekeeper
