/*
 * Holds the phrases as lists of timed notes and turns one into audio through a child process.
 * midiFile gathers a phrase's notes, programs and vibrato as events with absolute ticks, sorts
 * them and writes the differences between ticks into a one-track MIDI file. renderPhrase saves
 * those bytes next to the WAV path, starts fluidsynth on them and waits for it to end. Times stay
 * in seconds until midiFile, so the onsets a caller reads from the notes are those in the file, to
 * the nearest millisecond.
 */
#include "InstrumentPhrases.hpp"

#include <algorithm>
#include <cmath>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tarno::bench
{
namespace
{

const double kPi = std::acos(-1.0);
// One tick is one millisecond: 1000 ticks per quarter note at a tempo of
// one quarter note per second.
constexpr int kTicksPerQuarter = 1000;
constexpr std::uint32_t kMicrosPerQuarter = 1000000;
constexpr double kBendRangeCents = 200.0; // the General MIDI default

// One MIDI message at an absolute tick. Ticks become deltas only after the sort in midiFile, so
// events may be added in any order.
struct Event
{
    std::int64_t tick;
    int order; // at one tick: note offs, then controls, then note ons
    std::vector<std::uint8_t> bytes;
};

std::int64_t tickOf(double sec)
{
    // Rounds, so that a note's end and the next onset meet on one tick even if their doubles
    // differ in the last bits. The 1000 holds only with the tempo and division above.
    return std::llround(sec * 1000.0);
}

// Seven bits per byte, highest group first, the top bit set on every byte but the last: 1000 is 7
// * 128 + 104 and becomes 0x87 0x68. The groups come out lowest first, so they are buffered and
// written backwards. Five bytes hold any 32-bit value, and 0 still gives one byte.
void putVarLen(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    std::uint8_t buffer[5];
    int n = 0;
    buffer[n++] = static_cast<std::uint8_t>(value & 0x7f);
    while ((value >>= 7) != 0)
        buffer[n++] = static_cast<std::uint8_t>((value & 0x7f) | 0x80);
    while (n > 0)
        out.push_back(buffer[--n]);
}

void putBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<std::uint8_t>((value >> (8 * i)) & 0xff));
}

std::uint8_t low7(int value)
{
    // A data byte with its top bit set would be read as a status byte.
    return static_cast<std::uint8_t>(std::clamp(value, 0, 127));
}

PhraseNote note(double onsetSec, double lengthSec, int key, int velocity = 90, int part = 0)
{
    return PhraseNote{onsetSec, onsetSec + lengthSec, key, velocity, part};
}

// Part p plays on channel p, but for the drum channel.
std::uint8_t channelOf(int part)
{
    // Part 8 gives channel 8, part 9 gives 10 and part 14 gives 15. Higher parts are clamped to 15
    // too, so at most 15 parts have a channel of their own.
    return static_cast<std::uint8_t>(std::clamp(part < 9 ? part : part + 1, 0, 15));
}

} // namespace

double keyHz(int key) noexcept
{
    return 440.0 * std::pow(2.0, (key - 69) / 12.0);
}

std::vector<InstrumentPhrase> instrumentPhrases()
{
    std::vector<InstrumentPhrase> phrases;

    InstrumentPhrase melody{"piano-melody", "piano melody", {0}, 0.0, 0.0, {}};
    const int melodyKeys[] = {72, 74, 76, 79, 76, 72, 69, 67, 72, 76, 79, 84};
    for (int i = 0; i < 12; ++i)
        melody.notes.push_back(note(0.1 + 0.25 * i, i == 11 ? 0.6 : 0.24, melodyKeys[i]));
    phrases.push_back(melody);

    InstrumentPhrase chords{"piano-chords", "piano chords", {0}, 0.0, 0.0, {}};
    const int chordKeys[4][4] = {
        {60, 64, 67, 72}, {65, 69, 72, 77}, {67, 71, 74, 77}, {60, 64, 67, 72}};
    for (int c = 0; c < 4; ++c)
        for (int key : chordKeys[c])
            chords.notes.push_back(note(0.1 + 0.7 * c, 0.65, key, 80));
    phrases.push_back(chords);

    InstrumentPhrase flute{"flute-legato", "legato flute", {73}, 0.0, 0.0, {}};
    const int fluteKeys[] = {79, 81, 83, 86, 83, 81, 79, 76};
    // Neighbours differ in key, so the note off that arrives 20 ms into the next note does not end
    // it.
    for (int i = 0; i < 8; ++i)
        flute.notes.push_back(note(0.1 + 0.35 * i, 0.37, fluteKeys[i])); // overlapping: legato
    phrases.push_back(flute);

    InstrumentPhrase violin{"violin-vibrato", "violin with vibrato", {40}, 5.5, 25.0, {}};
    const int violinKeys[] = {67, 74, 81, 76};
    for (int i = 0; i < 4; ++i)
        violin.notes.push_back(note(0.1 + 0.8 * i, 0.78, violinKeys[i]));
    phrases.push_back(violin);
    return phrases;
}

std::vector<InstrumentPhrase> bassPhrases()
{
    std::vector<InstrumentPhrase> phrases;

    // Bass notes on C2, A1, F2 and G1 (65, 55, 87 and 49 Hz) under chords.
    InstrumentPhrase piano{"piano-bass", "piano chords over a bass line", {0}, 0.0, 0.0, {}};
    const int bassKeys[4] = {36, 33, 41, 31};
    const int chordKeys[4][3] = {{60, 64, 67}, {57, 60, 64}, {57, 60, 65}, {55, 59, 62}};
    for (int c = 0; c < 4; ++c)
    {
        piano.notes.push_back(note(0.1 + 0.7 * c, 0.65, bassKeys[c], 95));
        for (int key : chordKeys[c])
            piano.notes.push_back(note(0.1 + 0.7 * c, 0.65, key, 70));
    }
    phrases.push_back(piano);

    // Strings on B1, E2, G2 and B2 (62 to 123 Hz) under a clarinet melody.
    InstrumentPhrase clarinet{
        "clarinet-strings", "a clarinet over low strings", {71, 48}, 0.0, 0.0, {}};
    const int stringKeys[4] = {35, 40, 43, 47};
    // Each string note ends on the tick where the next begins; the sort in midiFile puts the note
    // off first.
    for (int i = 0; i < 4; ++i)
        clarinet.notes.push_back(note(0.1 + 0.8 * i, 0.8, stringKeys[i], 90, 1));
    const int clarinetKeys[8] = {62, 66, 69, 71, 69, 66, 64, 62};
    for (int i = 0; i < 8; ++i)
        clarinet.notes.push_back(note(0.1 + 0.4 * i, 0.38, clarinetKeys[i], 85));
    phrases.push_back(clarinet);
    return phrases;
}

std::vector<InstrumentPhrase> heldOutPhrases()
{
    std::vector<InstrumentPhrase> phrases;

    InstrumentPhrase cello{"cello-vibrato", "cello with vibrato", {42}, 5.0, 20.0, {}};
    const int celloKeys[] = {36, 43, 48, 55, 52, 45};
    for (int i = 0; i < 6; ++i)
        cello.notes.push_back(note(0.1 + 0.6 * i, 0.58, celloKeys[i]));
    phrases.push_back(cello);

    InstrumentPhrase organ{"organ-pedal", "organ chords over pedal notes", {19}, 0.0, 0.0, {}};
    const int organKeys[4][4] = {
        {36, 60, 64, 67}, {41, 60, 65, 69}, {43, 59, 62, 67}, {36, 55, 64, 72}};
    for (int c = 0; c < 4; ++c)
        for (int key : organKeys[c])
            organ.notes.push_back(note(0.1 + 0.8 * c, 0.75, key, 80));
    phrases.push_back(organ);

    // Each string rings on under the next: up to six notes at once.
    InstrumentPhrase guitar{"guitar-arpeggio", "a nylon guitar arpeggio", {24}, 0.0, 0.0, {}};
    const int guitarKeys[2][6] = {{40, 47, 52, 56, 59, 64}, {45, 52, 57, 60, 64, 69}};
    // The length shrinks by as much as the onset moves, so a group ends together: the first has
    // onsets from 0.1 to 0.85 s and ends at 1.25 s, 50 ms before the second begins.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 6; ++i)
            guitar.notes.push_back(
                note(0.1 + 1.2 * c + 0.15 * i, 1.15 - 0.15 * i, guitarKeys[c][i], 85));
    phrases.push_back(guitar);

    InstrumentPhrase brass{"brass-melody", "a brass melody", {61}, 0.0, 0.0, {}};
    const int brassKeys[] = {55, 60, 64, 67, 65, 62, 59, 55};
    for (int i = 0; i < 8; ++i)
        brass.notes.push_back(note(0.1 + 0.3 * i, i == 7 ? 0.6 : 0.28, brassKeys[i]));
    phrases.push_back(brass);
    return phrases;
}

std::vector<std::uint8_t> midiFile(const InstrumentPhrase& phrase)
{
    std::vector<Event> events;
    events.push_back({0, 1, {0xff, 0x51, 0x03, 0x0f, 0x42, 0x40}}); // tempo: 1000000 us
    static_assert(kMicrosPerQuarter == 0x0f4240, "the tempo bytes above");
    for (std::size_t p = 0; p < phrase.programs.size(); ++p)
        events.push_back({0,
                          1,
                          {static_cast<std::uint8_t>(0xc0 | channelOf(static_cast<int>(p))),
                           low7(phrase.programs[p])}});
    // The latest end, which need not be that of the last note listed: in clarinet-strings the
    // strings end at 3.3 s, the final clarinet note at 3.28 s.
    double lastSec = 0.0;
    for (const PhraseNote& n : phrase.notes)
    {
        const std::uint8_t channel = channelOf(n.part);
        events.push_back(
            {tickOf(n.onsetSec),
             2,
             {static_cast<std::uint8_t>(0x90 | channel), low7(n.key), low7(n.velocity)}});
        events.push_back(
            {tickOf(n.endSec), 0, {static_cast<std::uint8_t>(0x80 | channel), low7(n.key), 0x40}});
        lastSec = std::max(lastSec, n.endSec);
    }
    if (phrase.vibratoHz > 0.0)
    {
        // A bend every 10 ms; 8192 is no bend, 8191 steps span the range.
        for (std::int64_t tick = 0; tick <= tickOf(lastSec); tick += 10)
        {
            // The phase runs on from tick 0 and does not restart at a note.
            const double cents = phrase.vibratoCents * std::sin(2.0 * kPi * phrase.vibratoHz *
                                                                static_cast<double>(tick) / 1000.0);
            // A swing of 25 cents is 25 / 200 * 8191, rounded to 1024 steps, so the bend stays
            // between 7168 and 9216. The clamp keeps larger swings within the message's 14 bits.
            const int bend = std::clamp(
                8192 + static_cast<int>(std::lround(cents / kBendRangeCents * 8191.0)), 0, 16383);
            // A bend acts on one channel, so every part needs its own. The low seven bits go
            // first: 9216 is sent as 0, 72.
            for (std::size_t p = 0; p < phrase.programs.size(); ++p)
                events.push_back({tick,
                                  1,
                                  {static_cast<std::uint8_t>(0xe0 | channelOf(static_cast<int>(p))),
                                   static_cast<std::uint8_t>(bend & 0x7f),
                                   static_cast<std::uint8_t>(bend >> 7)}});
        }
    }
    // One more second for the release tails, then the end of the track.
    events.push_back({tickOf(lastSec + 1.0), 3, {0xff, 0x2f, 0x00}});
    // A note off must precede a note on of the same key at the same tick, or it would end the new
    // note. Ascending ticks also keep the deltas below from going negative, which the unsigned
    // cast would wrap.
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& a, const Event& b)
                     { return a.tick != b.tick ? a.tick < b.tick : a.order < b.order; });

    std::vector<std::uint8_t> track;
    std::int64_t now = 0;
    for (const Event& e : events)
    {
        putVarLen(track, static_cast<std::uint32_t>(e.tick - now));
        now = e.tick;
        track.insert(track.end(), e.bytes.begin(), e.bytes.end());
    }
    std::vector<std::uint8_t> file{'M', 'T', 'h', 'd'};
    putBigEndian(file, 6, 4);
    putBigEndian(file, 0, 2); // format 0
    putBigEndian(file, 1, 2); // one track
    putBigEndian(file, kTicksPerQuarter, 2);
    file.insert(file.end(), {'M', 'T', 'r', 'k'});
    // The chunk's length stands before its data, which is why the track is built apart first.
    putBigEndian(file, static_cast<std::uint32_t>(track.size()), 4);
    file.insert(file.end(), track.begin(), track.end());
    return file;
}

std::optional<std::string> findSoundFont()
{
    for (const char* path :
         {"/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf2/default-GM.sf2"})
    {
        std::error_code ec;
        if (std::filesystem::exists(path, ec))
            return std::string(path);
    }
    return std::nullopt;
}

bool renderPhrase(const InstrumentPhrase& phrase, const std::string& soundFont,
                  const std::string& wavPath, double sampleRate)
{
    const std::string midiPath = wavPath + ".mid";
    {
        // The inner block closes the stream, and so flushes it, before fluidsynth opens the file.
        const std::vector<std::uint8_t> bytes = midiFile(phrase);
        std::ofstream out(midiPath, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        if (!out)
            return false;
    }
    // Run directly, no shell: the paths are passed as they are.
    const std::string rate = std::to_string(static_cast<long>(std::lround(sampleRate)));
    std::vector<std::string> args{"fluidsynth", "-n",  "-i",  "-q",    "-R",      "0",     "-C",
                                  "0",          "-g",  "0.5", "-r",    rate,      "-O",    "float",
                                  "-T",         "wav", "-F",  wavPath, soundFont, midiPath};
    // These point into args, which must stay unchanged until the spawn has returned; the list must
    // end with a null pointer.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // Searches PATH and returns an error number. A missing program shows up here or as a failing
    // exit status of the child, and both end in false.
    const int spawned = posix_spawnp(&pid, "fluidsynth", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    int status = 0;
    // Blocks until the child has ended, as the WAV is complete only then, and reaps it.
    if (waitpid(pid, &status, 0) != pid)
        return false;
    std::error_code ec;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
           std::filesystem::file_size(wavPath, ec) > 44;
}

} // namespace tarno::bench
