// Drives the built module through the substitute host from a script of
// bytes, the way a patch would: boxes made and freed in any order, creation
// and attribute arguments of every atom type, attribute sets, messages,
// lists of any length on both inlets, audio starts and connections, and
// for the analyser, tarno.peaks~, sound played into it (bad samples among
// it) while its attributes change. The sanitizers catch memory faults; the
// listener below catches output that no frame may send.
//
// Every input runs in a fresh Host. A script is a sequence of operations; a
// script that runs out of bytes reads zeros, so every byte string is valid.

#include "hostsim/Host.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{

using tarno::hostsim::Atom;
using tarno::hostsim::Atoms;
using tarno::hostsim::ConsoleEvent;
using tarno::hostsim::Host;
using tarno::hostsim::HostError;
using tarno::hostsim::HostEvent;
using tarno::hostsim::OutletEvent;

// The package's objects; a box of any can be made, and connected to the
// others.
constexpr const char* kClassNames[] = {"tarno.voiceallocator", "tarno.voicekeeper", "tarno.peaks~"};
constexpr const char* kAnalyser = "tarno.peaks~";
// The most peaks the analyser sends in a frame.
constexpr std::size_t kMaxAnalyserPeaks = 1024;
// Audio settings and sound for the analyser: vector sizes, sample rates,
// and a sound's length (several hops at the default window).
constexpr long kVectorSizes[] = {64, 256, 7, 1024};
constexpr double kSampleRates[] = {44100.0, 48000.0, 8000.0, 192000.0};
constexpr std::size_t kMaxSoundSamples = 8192;
constexpr int kMaxObjects = 6;
constexpr std::size_t kMaxListAtoms = 32767;
// Longer lists than one outlet can send; still cheap to build.
constexpr std::size_t kLongListLengths[] = {32767, 32768, 40000, 65536, 70000};
// Partials in a big frame; lists as long as an outlet carries come from the
// long lists instead, so that a big frame stays cheap enough to be common.
constexpr int kBigFramePartials[] = {256, 1024, 4096};
// Box texts and message lines longer than any a patch would hold.
constexpr std::size_t kLongTextBytes[] = {300, 4096, 16384};
// The atoms one input may move through inlets and outlets, so that an input
// costs a fraction of a second even when it asks for many voices and frames.
constexpr std::size_t kAtomBudget = 300000;

class ByteScript
{
  public:
    ByteScript(const std::uint8_t* data, std::size_t size) : mData(data), mSize(size) {}

    bool done() const noexcept { return mPos >= mSize; }

    std::uint8_t byte() noexcept { return mPos < mSize ? mData[mPos++] : 0; }

    std::uint64_t raw64() noexcept
    {
        std::uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
            bits = (bits << 8) | byte();
        return bits;
    }

    template <typename T, std::size_t N> const T& pick(const T (&table)[N]) noexcept
    {
        return table[byte() % N];
    }

  private:
    const std::uint8_t* mData;
    std::size_t mSize;
    std::size_t mPos = 0;
};

const double kDoubles[] = {
    0.0, -0.0, 1.0, -1.0, 0.5, 440.0, 880.0, 1000.0, 20000.0, -144.0, 200.0, 10000.0, 32767.0,
    32768.0, 1e18, 1e308, -1e308, std::numeric_limits<double>::max(),
    std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
    std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN(),
    std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::denorm_min(),
    std::numeric_limits<double>::min(), 0x1p-52, 1e-300, 0.999999,
    // Negative frequencies.
    -100.0, -440.0,
    // The analyser's window sizes and hops.
    64.0, 4096.0, 32768.0, 100000.0};

const std::int64_t kLongs[] = {0,
                               1,
                               -1,
                               2,
                               3,
                               8,
                               50,
                               64,
                               32767,
                               32768,
                               65535,
                               65536,
                               std::numeric_limits<std::int32_t>::max(),
                               std::numeric_limits<std::int32_t>::min(),
                               std::numeric_limits<std::int64_t>::max(),
                               std::numeric_limits<std::int64_t>::min()};

const char* const kSymbols[] = {"",
                                "numvoices",
                                "@numvoices",
                                "@maxnumvoices",
                                "@prioritisedvoices",
                                "@birthlowthreshold",
                                "@birthhighthreshold",
                                "@mintracklen",
                                "@trackmagrange",
                                "@trackfreqrange",
                                "@trackprob",
                                "@warnings",
                                "@latency",
                                "@",
                                "@nosuch",
                                "@numVoices",
                                "clear",
                                "list",
                                "%s%n%d%%",
                                "%",
                                "100%",
                                "Loudest Magnitude",
                                "1e400",
                                "nan",
                                "-",
                                "1e-400",
                                "inf",
                                "-inf",
                                "@size",
                                "@hop",
                                "@padding",
                                "@window",
                                "@numpeaks",
                                "@threshold",
                                "@minfreq",
                                "@maxfreq",
                                "@delay",
                                "@dropped"};

const char* const kSelectors[] = {"clear",
                                  "reset",
                                  "version",
                                  "list",
                                  "numvoices",
                                  "maxnumvoices",
                                  "mintracklen",
                                  "trackprob",
                                  "warnings",
                                  "latency",
                                  "prioritisedvoices",
                                  "dumpout",
                                  "notify",
                                  "assist",
                                  "dsp64",
                                  "inletinfo",
                                  "bang",
                                  "int",
                                  "float",
                                  "%s%n%s",
                                  "nosuch",
                                  "Clear",
                                  "anything",
                                  "set"};

const char* const kAttributes[] = {"numvoices",
                                   "maxnumvoices",
                                   "prioritisedvoices",
                                   "birthlowthreshold",
                                   "birthhighthreshold",
                                   "mintracklen",
                                   "trackmagrange",
                                   "trackfreqrange",
                                   "trackprob",
                                   "warnings",
                                   "latency",
                                   "nosuch",
                                   "hold",
                                   "margin",
                                   "gap",
                                   "delay",
                                   "size",
                                   "hop",
                                   "padding",
                                   "window",
                                   "numpeaks",
                                   "threshold",
                                   "minfreq",
                                   "maxfreq",
                                   "dropped"};

Atom readAtom(ByteScript& s)
{
    switch (s.byte() % 6)
    {
    case 0:
        return Atom{s.pick(kLongs)};
    case 1:
        return Atom{static_cast<std::int64_t>(s.raw64())};
    case 2:
        return Atom{s.pick(kDoubles)};
    case 3:
    {
        const std::uint64_t bits = s.raw64();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return Atom{d};
    }
    case 4:
        return Atom{std::string(s.pick(kSymbols))};
    default:
        // A small musical value: a frequency or a magnitude.
        return Atom{static_cast<double>(s.byte()) * 25.0 + static_cast<double>(s.byte()) / 256.0};
    }
}

Atoms readAtoms(ByteScript& s, std::size_t maxCount)
{
    const std::size_t count = s.byte() % (maxCount + 1);
    Atoms atoms;
    atoms.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        atoms.push_back(readAtom(s));
    return atoms;
}

// A list for an inlet: a few scripted atoms, or a long list repeating a
// scripted pattern (or a spread of peaks) up to one of the long lengths.
Atoms readList(ByteScript& s)
{
    const std::uint8_t shape = s.byte();
    if (shape < 224)
        return readAtoms(s, 24);
    const std::size_t length = s.pick(kLongListLengths);
    Atoms atoms;
    atoms.reserve(length);
    if (shape & 1)
    {
        const Atoms pattern = readAtoms(s, 4);
        for (std::size_t i = 0; i < length; ++i)
            atoms.push_back(pattern.empty() ? Atom{0.0} : pattern[i % pattern.size()]);
    }
    else
    {
        const double stepHz = 1.0 + s.byte();
        for (std::size_t i = 0; i < length; ++i)
            atoms.push_back(Atom{stepHz * static_cast<double>(i + 1)});
    }
    return atoms;
}

// Peaks a tracker can follow: count partials of a base frequency, drifting
// a little per frame.
void framePeaks(int partials, double baseHz, double driftHz, double magnitude, Atoms& freqs,
                Atoms& mags)
{
    freqs.clear();
    mags.clear();
    for (int k = 1; k <= partials; ++k)
    {
        freqs.emplace_back(baseHz * k + driftHz);
        mags.emplace_back(magnitude / k);
    }
}

// A sound for the analyser: silence, sines, noise, or samples that no
// analysis may pass on (NaN, infinities, denormals, huge values) among
// sines.
std::vector<double> readSound(ByteScript& s)
{
    const std::size_t count = (s.byte() * 32u + s.byte()) % (kMaxSoundSamples + 1);
    const std::uint8_t kind = s.byte() % 4;
    const double freq = 0.001 + s.byte() / 256.0 * 0.5; // cycles per sample
    const double amp = s.pick(kDoubles);
    std::uint32_t noise = s.byte() + 1u;
    std::vector<double> x(count, 0.0);
    for (std::size_t n = 0; n < count; ++n)
    {
        noise = noise * 1664525u + 1013904223u;
        const double sine = std::sin(2.0 * 3.141592653589793 * freq * static_cast<double>(n));
        if (kind == 1)
            x[n] = amp * sine;
        else if (kind == 2)
            x[n] = amp * (static_cast<double>(noise >> 8) / 8388608.0 - 1.0);
        else if (kind == 3)
            x[n] = (noise >> 28) == 0 ? s.pick(kDoubles) : 0.5 * sine;
    }
    return x;
}

// Which objects are analysers, by number: their frames are checked as theirs.
std::map<int, bool> gIsAnalyser;

// Atoms sent from outlets and not yet charged to the input's budget.
std::size_t gSentAtoms = 0;

class Session
{
  public:
    explicit Session(Host& host) : mHost(host) {}

    void run(ByteScript& s)
    {
        while (!s.done())
        {
            try
            {
                step(s);
            }
            catch (const HostError&)
            {
                // The host refused the call (an unknown attribute, a
                // read-only one, a box that could not be made): fine.
            }
        }
    }

  private:
    int object(ByteScript& s) const
    {
        const std::vector<int> live = mHost.objects();
        if (live.empty())
            return -1;
        return live[s.byte() % live.size()];
    }

    void step(ByteScript& s)
    {
        // The operation byte also picks the class of a box it makes: 0
        // the allocator, 12 the keeper, and so on alternately.
        const std::uint8_t opByte = s.byte();
        const std::uint8_t op = opByte % 12;
        const char* className = kClassNames[(opByte / 12) % 3];
        if (op == 0)
        {
            if (mHost.objects().size() < kMaxObjects)
                create(className, readAtoms(s, 10));
            return;
        }
        const int x = object(s);
        if (x < 0)
        {
            // Nothing to talk to yet: make a box from the next bytes.
            create(className, readAtoms(s, 4));
            return;
        }
        switch (op)
        {
        case 1:
            mHost.destroy(x);
            break;
        case 2:
        {
            const int inlet = s.byte() % 2;
            const Atoms list = readList(s);
            if (spend(x, list.size()))
                mHost.send(x, inlet, "list", list);
            break;
        }
        case 3:
        {
            const std::uint8_t shape = s.byte();
            const int partials = shape < 254 ? shape % 70 : s.pick(kBigFramePartials);
            const double baseHz = 20.0 + s.byte() * 4.0;
            // A few big frames, or up to 64 small ones.
            const int frames = 1 + s.byte() % (partials > 70 ? 4 : 64);
            const double magnitude = (s.byte() + 1) / 256.0;
            Atoms freqs, mags;
            for (int f = 0;
                 f < frames && mHost.exists(x) && spend(x, 2 * static_cast<std::size_t>(partials));
                 ++f)
            {
                framePeaks(partials, baseHz, 0.05 * f, magnitude, freqs, mags);
                mHost.send(x, 1, "list", mags);
                mHost.send(x, 0, "list", freqs);
            }
            break;
        }
        case 4:
            mHost.setAttribute(x, s.pick(kAttributes), readAtoms(s, 6));
            break;
        case 5:
            mHost.send(x, s.byte() % 2, s.pick(kSelectors), readAtoms(s, 4));
            break;
        case 6:
            if (!gIsAnalyser[x])
            {
                mHost.startAudio();
                break;
            }
            // The analyser: audio at a rate and vector size of the script's,
            // and a sound played into it, within the budget.
            {
                const double rate = s.pick(kSampleRates);
                const long vector = s.pick(kVectorSizes);
                const std::vector<double> sound = readSound(s);
                mHost.startAudio(rate, vector);
                if (!spend(x, analysisCost(x, sound.size())))
                    break;
                // Audio is on and the analyser in the chain: the host
                // refuses play only for what the audio thread did wrong.
                try
                {
                    mHost.play(x, sound);
                }
                catch (const HostError& e)
                {
                    std::fprintf(stderr, "playing into object %d: %s\n", x, e.what());
                    std::abort();
                }
            }
            break;
        case 7:
            if (s.byte() & 1)
                mHost.getAttribute(x, s.pick(kAttributes));
            else
                mHost.getAttributeInto(x, s.pick(kAttributes), readAtom(s));
            break;
        case 8:
        {
            const int to = object(s);
            mHost.connect(x, s.byte() % 4, to, s.byte() % 2);
            break;
        }
        case 9:
            mHost.assist(x, s.byte() % 4, static_cast<long>(s.byte() % 6) - 1);
            mHost.inletIsCold(x, s.byte() % 2);
            mHost.notify(x, s.pick(kSelectors));
            break;
        case 10:
        {
            // A short text, or a long one repeating a scripted piece.
            const std::uint8_t shape = s.byte();
            const bool isLong = shape >= 250;
            const std::size_t length = isLong ? s.pick(kLongTextBytes) : 0;
            std::string piece;
            const std::size_t pieceLength = (isLong ? s.byte() : shape) % 48;
            for (std::size_t i = 0; i < pieceLength; ++i)
                piece.push_back(static_cast<char>(s.byte()));
            std::string text = piece;
            while (!piece.empty() && text.size() < length)
                text += piece;
            const int inlet = s.byte() % 2;
            const Atoms atoms = tarno::hostsim::parseAtoms(text);
            if (spend(x, atoms.size()))
                mHost.send(x, inlet, atoms);
            break;
        }
        default:
            mHost.clearEvents();
            break;
        }
    }

    // What playing `samples` into analyser x costs, in atoms: a frame every
    // hop (a hop of 1 makes one per sample), each a transform of its window
    // times its padding, charged as one atom for every 16 points.
    std::size_t analysisCost(int x, std::size_t samples)
    {
        auto setting = [&](const char* name)
        {
            const Atoms value = mHost.getAttribute(x, name);
            const auto* n = value.empty() ? nullptr : std::get_if<std::int64_t>(&value[0]);
            return n == nullptr
                       ? std::size_t{1}
                       : static_cast<std::size_t>(std::clamp<std::int64_t>(*n, 1, 1 << 20));
        };
        const std::size_t frames = samples / setting("hop") + 1;
        return samples / 4 + frames * (setting("size") * setting("padding") / 16 + 1);
    }

    void create(const char* className, const Atoms& arguments)
    {
        const int made = mHost.create(className, arguments);
        gIsAnalyser[made] = std::strcmp(className, kAnalyser) == 0;
    }

    // Charges a list of `atoms` into x, the three lists it may send back,
    // and every atom sent from an outlet since the last charge (lists that
    // connected objects pass on to each other); false once the input's
    // budget is spent.
    bool spend(int x, std::size_t atoms)
    {
        std::size_t voices = 1;
        const Atoms count = mHost.getAttribute(x, gIsAnalyser[x] ? "numpeaks" : "numvoices");
        if (!count.empty())
            if (const auto* n = std::get_if<std::int64_t>(&count[0]))
                voices = static_cast<std::size_t>(std::clamp<std::int64_t>(*n, 1, 1 << 20));
        const std::size_t cost = atoms + 3 * voices + 16 + std::exchange(gSentAtoms, 0);
        if (cost > mBudget)
        {
            mBudget = 0;
            return false;
        }
        mBudget -= cost;
        return true;
    }

    Host& mHost;
    std::size_t mBudget = kAtomBudget;
};

// The length of each object's last state list (an analyser's magnitudes):
// the lists that follow it in the frame must be as long.
std::map<int, std::size_t> gStateListLength;

[[noreturn]] void fail(const OutletEvent& sent, const char* what)
{
    std::fprintf(stderr, "outlet %d of object %d sent %zu atoms: %s\n", sent.outlet, sent.object,
                 sent.atoms.size(), what);
    std::abort();
}

bool isFiniteNumber(const Atom& atom)
{
    if (std::holds_alternative<std::int64_t>(atom))
        return true;
    const double* d = std::get_if<double>(&atom);
    return d != nullptr && std::isfinite(*d);
}

// An analyser's frame: magnitudes (outlet 1), then as many frequencies
// (outlet 0), up to its most peaks, each a finite number of 0 or more.
void checkAnalyserFrame(const OutletEvent& sent)
{
    if (sent.atoms.size() > kMaxAnalyserPeaks)
        fail(sent, "an analyser sends at most 1024 peaks");
    for (const Atom& atom : sent.atoms)
    {
        const double* d = std::get_if<double>(&atom);
        if (d == nullptr || !std::isfinite(*d) || *d < 0.0)
            fail(sent, "an analyser sends finite peaks of 0 or more");
    }
    if (sent.outlet == 1)
    {
        gStateListLength[sent.object] = sent.atoms.size();
        return;
    }
    const auto mags = gStateListLength.find(sent.object);
    if (mags == gStateListLength.end() || mags->second != sent.atoms.size())
        fail(sent, "frequencies not as long as the magnitudes before them");
    gStateListLength.erase(mags);
}

// What no frame may send: an empty list or one longer than one outlet can
// carry, lists of different lengths in one frame, a state outside 0 to 4, or
// a frequency or magnitude that is not a finite number.
void checkEvent(const HostEvent& event)
{
    const auto* sent = std::get_if<OutletEvent>(&event);
    if (sent != nullptr)
        gSentAtoms += sent->atoms.size();
    if (sent == nullptr || sent->selector != "list" || sent->outlet > 2)
        return;
    const auto analyser = gIsAnalyser.find(sent->object);
    if (analyser != gIsAnalyser.end() && analyser->second)
    {
        if (sent->outlet < 2)
            checkAnalyserFrame(*sent);
        return;
    }
    if (sent->atoms.empty() || sent->atoms.size() > kMaxListAtoms)
        fail(*sent, "a frame sends 1 to 32767 atoms per list");
    if (sent->outlet != 2)
    {
        const auto state = gStateListLength.find(sent->object);
        if (state == gStateListLength.end() || state->second != sent->atoms.size())
            fail(*sent, "not as long as the state list before it");
        for (const Atom& atom : sent->atoms)
            if (!isFiniteNumber(atom))
                fail(*sent, "a frequency or magnitude that is not a finite number");
        return;
    }
    gStateListLength[sent->object] = sent->atoms.size();
    for (const Atom& atom : sent->atoms)
    {
        const double* state = std::get_if<double>(&atom);
        if (state == nullptr ||
            !(*state == 0 || *state == 1 || *state == 2 || *state == 3 || *state == 4))
        {
            std::fprintf(stderr, "object %d sent a state that is not 0 to 4\n", sent->object);
            std::abort();
        }
    }
}

// Every module of the package, or the one TARNO_FUZZ_MODULE names.
void loadModules(Host& host)
{
    if (const char* path = std::getenv("TARNO_FUZZ_MODULE"))
    {
        host.loadModule(path);
        return;
    }
    host.loadModule(TARNO_MODULE_PATH);
    host.loadModule(TARNO_KEEPER_MODULE_PATH);
    host.loadModule(TARNO_PEAKS_MODULE_PATH);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Host host;
    loadModules(host);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Host host;
    loadModules(host);
    host.setRecording(false);
    gStateListLength.clear();
    gIsAnalyser.clear();
    gSentAtoms = 0;
    host.setListener(checkEvent);
    ByteScript script(data, size);
    Session session(host);
    session.run(script);
    return 0;
}
