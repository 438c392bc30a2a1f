#pragma once

// Entries of a frame that are no peak: a frequency that is not finite or not
// above 0, or a magnitude that is not finite. The objects skip each one on
// its own, so a frame with them must give exactly what it gives without
// them. sprinkle() puts them where a frame has no peak (both values 0), so
// that a test's own model of the frame stays as it was.

#include <cstddef>
#include <limits>
#include <random>
#include <vector>

namespace tarno::testsupport
{

struct HostileEntry
{
    const char* name;
    double freqHz;
    double mag;
};

inline const std::vector<HostileEntry>& hostileEntries()
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    static const std::vector<HostileEntry> entries{
        {"infinite frequency", inf, 0.5},    {"negative infinite frequency", -inf, 0.5},
        {"negative frequency", -100.0, 0.5}, {"NaN frequency", nan, 0.5},
        {"infinite magnitude", 300.0, inf},  {"negative infinite magnitude", 300.0, -inf},
        {"NaN magnitude", 300.0, nan},       {"both NaN", nan, nan},
        {"infinite both", inf, inf},         {"negative frequency, loud", -5000.0, 1e300},
    };
    return entries;
}

// Replaces each empty entry (frequency and magnitude 0) by a hostile one
// with the given probability. The draws come from rng alone.
template <typename Rng>
void sprinkleHostileEntries(std::vector<double>& freqs, std::vector<double>& mags, double share,
                            Rng& rng)
{
    const auto& entries = hostileEntries();
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (std::size_t i = 0; i < freqs.size() && i < mags.size(); ++i)
    {
        if (freqs[i] != 0.0 || mags[i] != 0.0 || !(unit(rng) < share))
            continue;
        const HostileEntry& e = entries[static_cast<std::size_t>(rng() % entries.size())];
        freqs[i] = e.freqHz;
        mags[i] = e.mag;
    }
}

} // namespace tarno::testsupport
