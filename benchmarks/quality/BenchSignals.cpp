/*
 * Builds one list out of two sources: synthetic signals rendered in memory, and phrases rendered
 * to WAV files and read back as mono samples. Each entry carries the onsets its notes or partials
 * are known to have, so results can be checked against them. The filter by name runs last, so all
 * phrases are rendered even when one signal is asked for, and skipped may report a phrase that the
 * filter would have dropped.
 */
#include "BenchSignals.hpp"

#include "InstrumentPhrases.hpp"
#include "tools/analyse/AudioFile.hpp"
#include "tools/resynth/KnownSignals.hpp"

#include <algorithm>
#include <utility>

namespace tarno::bench
{

namespace
{

std::vector<BenchSignal> knownBenchSignals()
{
    std::vector<BenchSignal> out;
    for (const tools::KnownSignal& s : tools::knownSignals())
    {
        if (s.name == "demo")
            continue;
        BenchSignal b{s.name, false, tools::renderKnownSignal(s), {}};
        // The onsets signal's notes share harmonics with their neighbours:
        // only their fundamentals count as known onsets there.
        for (std::size_t i = 0; i < s.partials.size(); ++i)
        {
            // Indices 0, 3, 6 and so on pass, which relies on the partials being listed three to a
            // note with the fundamental first.
            if (s.name == "onsets" && i % 3 != 0)
                continue;
            const auto& p = s.partials[i];
            b.onsets.push_back(KnownOnset{p.onsetSec, p.startHz, p.endSec});
        }
        out.push_back(std::move(b));
    }
    return out;
}

std::vector<BenchSignal> phraseSignals(const std::filesystem::path& workDir, double sampleRate,
                                       bool& skipped)
{
    std::vector<BenchSignal> out;
    const auto soundFont = findSoundFont();
    // Cleared here, so a value left by the caller does not survive.
    skipped = false;
    for (const InstrumentPhrase& phrase : instrumentPhrases())
    {
        const std::filesystem::path wav = workDir / (phrase.name + ".wav");
        // Without a sound font the test stops at its first half, so the empty optional is not
        // dereferenced.
        if (!soundFont || !renderPhrase(phrase, *soundFont, wav.string(), sampleRate))
        {
            skipped = true;
            continue;
        }
        tools::MonoAudio audio = tools::readMono(wav.string());
        BenchSignal b{phrase.name, true, std::move(audio.samples), {}};
        for (const PhraseNote& n : phrase.notes)
            b.onsets.push_back(KnownOnset{n.onsetSec, keyHz(n.key), n.endSec});
        out.push_back(std::move(b));
    }
    return out;
}

// The result keeps the order of signals, not that of only, and a name that matches nothing is
// ignored silently.
void keepOnly(std::vector<BenchSignal>& signals, const std::vector<std::string>& only)
{
    if (only.empty())
        return;
    std::vector<BenchSignal> kept;
    for (auto& s : signals)
        if (std::find(only.begin(), only.end(), s.name) != only.end())
            kept.push_back(std::move(s));
    signals = std::move(kept);
}

} // namespace

std::vector<BenchSignal> benchSignals(const std::filesystem::path& workDir, double sampleRate,
                                      const std::vector<std::string>& only, bool& skipped)
{
    std::vector<BenchSignal> signals = knownBenchSignals();
    for (auto& s : phraseSignals(workDir, sampleRate, skipped))
        signals.push_back(std::move(s));
    keepOnly(signals, only);
    return signals;
}

} // namespace tarno::bench
