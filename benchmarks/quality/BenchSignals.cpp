/*
 * Builds the signals of one set in two ways and joins them in a single list. Signals of known
 * partials are rendered in memory by fromKnown, which also works out the partial count and any
 * crossing from the partial list. Phrases are rendered to WAV files and read back, with their
 * onsets taken from the notes. The name filter runs last, so the whole set is rendered whatever
 * names are asked for.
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

using tools::KnownPartial;
using tools::KnownSignal;

KnownPartial glide(double fromHz, double toHz, double amp)
{
    return KnownPartial{0.1, 2.9, fromHz, toHz, amp, 0.0, 0.0};
}

// Signals of known partials beyond the tools' catalogue.
std::vector<KnownSignal> extraSignals(SignalSet set)
{
    std::vector<KnownSignal> out;
    if (set == SignalSet::Quality)
    {
        // Two glides alone, crossing at 600 Hz; and two that cross slowly,
        // so that their peaks stay merged for longer.
        out.push_back({"two-glides",
                       "two glides that cross",
                       44100.0,
                       3.0,
                       {glide(400.0, 900.0, 0.25), glide(900.0, 400.0, 0.22)},
                       0.0,
                       7});
        out.push_back({"slow-crossing",
                       "two glides that cross slowly",
                       44100.0,
                       3.0,
                       {glide(550.0, 750.0, 0.2), glide(750.0, 550.0, 0.2)},
                       0.0,
                       8});
    }
    else if (set == SignalSet::HeldOut)
    {
        // Glides 10 dB apart crossing twice as fast, and a harmonic tone on
        // 55 Hz with more partials than 8 voices.
        out.push_back({"wide-crossing",
                       "two glides 10 dB apart that cross fast",
                       44100.0,
                       3.0,
                       {glide(250.0, 1000.0, 0.3), glide(1000.0, 250.0, 0.095)},
                       0.0,
                       9});
        KnownSignal low{"low-tone", "a harmonic tone on 55 Hz", 44100.0, 3.0, {}, 0.0, 10};
        // Partials at 55, 110, ..., 660 Hz with amplitudes 0.4, 0.2, ..., 0.033, all sounding from
        // 0.1 to 2.9 s, so mostAtOnce gives 12.
        for (int h = 1; h <= 12; ++h)
            low.partials.push_back(KnownPartial{0.1, 2.9, 55.0 * h, 55.0 * h, 0.4 / h, 0.0, 0.0});
        out.push_back(low);
    }
    return out;
}

// The most partials of the signal that sound at once.
std::size_t mostAtOnce(const KnownSignal& s)
{
    std::size_t most = 0;
    // The end is exclusive: a partial that stops at 1.0 s is not counted with one that starts at
    // 1.0 s. Without partials the loop does not run and the result is 0.
    for (const KnownPartial& p : s.partials)
    {
        // The count is highest at some partial's onset.
        const auto atOnset = static_cast<std::size_t>(
            std::count_if(s.partials.begin(), s.partials.end(),
                          [&](const KnownPartial& q)
                          { return q.onsetSec <= p.onsetSec && p.onsetSec < q.endSec; }));
        most = std::max(most, atOnset);
    }
    return most;
}

// Whether two of its partials cross in frequency while both sound.
bool hasCrossing(const KnownSignal& s)
{
    for (const KnownPartial& a : s.partials)
        for (const KnownPartial& b : s.partials)
        {
            const double from = std::max(a.onsetSec, b.onsetSec);
            const double to = std::min(a.endSec, b.endSec);
            // The frequency difference must change sign over the shared time. For two-glides it is
            // 400 - 900 = -500 Hz at 0.1 s and 900 - 400 = 500 Hz at 2.9 s, a negative product.
            // Partials that only meet at one end give 0 and do not count.
            if (&a != &b && from < to &&
                (a.freqAt(from) - b.freqAt(from)) * (a.freqAt(to) - b.freqAt(to)) < 0.0)
                return true;
        }
    return false;
}

BenchSignal fromKnown(const KnownSignal& s)
{
    BenchSignal b{s.name, false, tools::renderKnownSignal(s), {}};
    // The onsets signal's notes share harmonics with their neighbours:
    // only their fundamentals count as known onsets there.
    for (std::size_t i = 0; i < s.partials.size(); ++i)
    {
        // Relies on that signal listing three partials per note with the fundamental first:
        // indices 0, 3, 6 and so on are kept. mostAtOnce below still counts the others.
        if (s.name == "onsets" && i % 3 != 0)
            continue;
        const auto& p = s.partials[i];
        b.onsets.push_back(KnownOnset{p.onsetSec, p.startHz, p.endSec});
    }
    b.mostPartials = s.noiseRms > 0.0 ? 0 : mostAtOnce(s);
    b.crossing = hasCrossing(s);
    return b;
}

std::vector<BenchSignal> knownBenchSignals(SignalSet set)
{
    std::vector<BenchSignal> out;
    // The held-out set takes nothing from the catalogue; the core set in turn gets nothing from
    // extraSignals.
    if (set != SignalSet::HeldOut)
        for (const KnownSignal& s : tools::knownSignals())
            if (s.name != "demo")
                out.push_back(fromKnown(s));
    for (const KnownSignal& s : extraSignals(set))
        out.push_back(fromKnown(s));
    return out;
}

std::vector<InstrumentPhrase> phrasesOf(SignalSet set)
{
    if (set == SignalSet::HeldOut)
        return heldOutPhrases();
    std::vector<InstrumentPhrase> phrases = instrumentPhrases();
    if (set == SignalSet::Quality)
        for (InstrumentPhrase& p : bassPhrases())
            phrases.push_back(std::move(p));
    return phrases;
}

std::vector<BenchSignal> phraseSignals(const std::filesystem::path& workDir, double sampleRate,
                                       SignalSet set, bool& skipped)
{
    std::vector<BenchSignal> out;
    const auto soundFont = findSoundFont();
    skipped = false;
    for (const InstrumentPhrase& phrase : phrasesOf(set))
    {
        // The phrase name doubles as the file name, so two phrases of a set must not share one.
        const std::filesystem::path wav = workDir / (phrase.name + ".wav");
        // The font test comes first, so *soundFont is read only when a font was found. Without one
        // every phrase is skipped and the result is empty.
        if (!soundFont || !renderPhrase(phrase, *soundFont, wav.string(), sampleRate))
        {
            skipped = true;
            continue;
        }
        tools::MonoAudio audio = tools::readMono(wav.string());
        // mostPartials and crossing keep their defaults, 0 and false: the partials of a rendered
        // instrument are not known.
        BenchSignal b{phrase.name, true, std::move(audio.samples), {}};
        for (const PhraseNote& n : phrase.notes)
            b.onsets.push_back(KnownOnset{n.onsetSec, keyHz(n.key), n.endSec});
        out.push_back(std::move(b));
    }
    return out;
}

void keepOnly(std::vector<BenchSignal>& signals, const std::vector<std::string>& only)
{
    if (only.empty())
        return;
    std::vector<BenchSignal> kept;
    // Keeps the order of signals, not that of only; a name that matches nothing is passed over
    // silently.
    for (auto& s : signals)
        if (std::find(only.begin(), only.end(), s.name) != only.end())
            kept.push_back(std::move(s));
    signals = std::move(kept);
}

} // namespace

std::vector<BenchSignal> benchSignals(const std::filesystem::path& workDir, double sampleRate,
                                      const std::vector<std::string>& only, bool& skipped,
                                      SignalSet set)
{
    std::vector<BenchSignal> signals = knownBenchSignals(set);
    for (auto& s : phraseSignals(workDir, sampleRate, set, skipped))
        signals.push_back(std::move(s));
    keepOnly(signals, only);
    return signals;
}

} // namespace tarno::bench
