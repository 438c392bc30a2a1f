#pragma once

// Short instrument phrases for the quality benchmark: MIDI files written
// here, rendered by the fluidsynth program with the General MIDI sound font
// (both Debian packages), reverb and chorus off and float samples, so a
// render is the same on every run. The notes' fundamentals and onsets are
// known, which is what the onset figures are measured on.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarno::bench
{

struct PhraseNote
{
    double onsetSec = 0.0;
    double endSec = 0.0;
    int key = 60; // MIDI key number; 69 is 440 Hz
    int velocity = 90;
    int part = 0; // which of the phrase's instruments plays it
};

struct InstrumentPhrase
{
    std::string name;
    std::string description;
    std::vector<int> programs; // General MIDI program of each part, from 0
    double vibratoHz = 0.0;    // pitch-bend vibrato of every part, none when 0
    double vibratoCents = 0.0;
    std::vector<PhraseNote> notes;
};

double keyHz(int key) noexcept;

// piano melody, piano chords, legato flute, violin with vibrato.
std::vector<InstrumentPhrase> instrumentPhrases();

// Phrases whose fundamentals reach below 160 Hz, where the ear's weighting
// of quiet sounds would drop them: piano chords over a bass line, a
// clarinet over low strings.
std::vector<InstrumentPhrase> bassPhrases();

// Phrases kept out of every choice the benchmark informs, to measure them
// afresh: cello with vibrato, organ chords over pedal notes, a guitar
// arpeggio, a brass melody.
std::vector<InstrumentPhrase> heldOutPhrases();

// returns: the bytes of a format-0 MIDI file that plays the phrase, part p
// on MIDI channel p (the drum channel, 9, passed over).
std::vector<std::uint8_t> midiFile(const InstrumentPhrase& phrase);

// The sound font the renders use, when installed.
std::optional<std::string> findSoundFont();

// Writes the phrase's MIDI file beside wavPath and renders it there with
// fluidsynth at the given rate. returns: false when fluidsynth is missing
// or fails (nothing is thrown, so the benchmark can go on without it).
bool renderPhrase(const InstrumentPhrase& phrase, const std::string& soundFont,
                  const std::string& wavPath, double sampleRate);

} // namespace tarno::bench
