/*
 * Reads a WAV file to mono floats without a sound library. readWavMono walks the chunks until it
 * meets the data, with parseFormat checking the format chunk on the way, and then converts blocks
 * of frames through sampleAt and averages the channels. WavInput holds the stream position they
 * share and turns every refusal into an AudioFileError that starts with the path. The format chunk
 * has to come before the data chunk, since it sets the frame size.
 */
#include "tools/analyse/WavFile.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

namespace tarno::tools
{
namespace
{

enum class SampleKind
{
    pcm,
    ieeeFloat
};

// Once parseFormat has returned it, channels and sampleRate are nonzero and bytesPerSample is 1,
// 2, 3, 4 or 8, which sampleAt and the frame arithmetic rely on.
struct WavFormat
{
    SampleKind kind = SampleKind::pcm;
    unsigned channels = 0;
    std::uint32_t sampleRate = 0;
    unsigned bytesPerSample = 0;
};

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
// The bytes after the format code in an extensible header's sub-format.
constexpr std::array<unsigned char, 14> kSubFormatTail = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                          0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// Put together from single bytes, so neither the host's byte order nor the alignment of p matters.
std::uint16_t le16(const unsigned char* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// Each byte is widened before the shift; as a plain int, a top byte of 0x80 or more shifted by 24
// would overflow.
std::uint32_t le32(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

class WavInput
{
  public:
    explicit WavInput(const std::string& path) : mPath(path)
    {
        // Treats the path as UTF-8, so names outside ASCII open on Windows too.
        mIn.open(std::filesystem::u8path(path), std::ios::binary);
        if (!mIn)
            throw AudioFileError("cannot read " + path + ": the file cannot be opened");
        mIn.seekg(0, std::ios::end);
        // Measured once at the start, as the bound that left() sets against the sizes the chunks
        // claim.
        mSize = static_cast<std::uint64_t>(mIn.tellg());
        mIn.seekg(0);
    }

    std::uint64_t position() { return static_cast<std::uint64_t>(mIn.tellg()); }
    std::uint64_t left() { return mSize - position(); }

    // Reads exactly `count` bytes, or fails with `what` named.
    void read(unsigned char* into, std::size_t count, const char* what)
    {
        if (!mIn.read(reinterpret_cast<char*>(into), static_cast<std::streamsize>(count)))
            fail(std::string("cut short in ") + what);
    }

    // Reads up to `count` bytes. returns: how many it read.
    std::size_t readSome(unsigned char* into, std::size_t count)
    {
        mIn.read(reinterpret_cast<char*>(into), static_cast<std::streamsize>(count));
        return static_cast<std::size_t>(mIn.gcount());
    }

    void skip(std::uint64_t count) { mIn.seekg(static_cast<std::streamoff>(count), std::ios::cur); }

    // Being noreturn, it lets callers carry on after a failed check without a return of their own.
    [[noreturn]] void fail(const std::string& why) const
    {
        throw AudioFileError(mPath + ": " + why);
    }

  private:
    std::string mPath;
    std::ifstream mIn;
    std::uint64_t mSize = 0;
};

// Expects the stream just past the chunk's 8-byte header and leaves it at the next chunk, so the
// caller's walk can go on.
WavFormat parseFormat(WavInput& in, std::uint32_t chunkSize)
{
    if (chunkSize < 16)
        in.fail("the format chunk is " + std::to_string(chunkSize) + " bytes, fewer than 16");
    std::array<unsigned char, 40> fmt{};
    const std::size_t kept = std::min<std::size_t>(chunkSize, fmt.size());
    in.read(fmt.data(), kept, "the format chunk");
    // Chunks are padded to an even length. A size of 41 keeps 40 bytes and skips 1 more plus 1 of
    // padding; a size of 16 skips nothing.
    in.skip(chunkSize - kept + (chunkSize & 1u));

    std::uint16_t code = le16(&fmt[0]);
    WavFormat f;
    f.channels = le16(&fmt[2]);
    f.sampleRate = le32(&fmt[4]);
    const unsigned blockAlign = le16(&fmt[12]);
    const unsigned bits = le16(&fmt[14]);
    if (code == kFormatExtensible)
    {
        // Without this, a shorter chunk would have its sub-format compared against the zeros that
        // fill the rest of fmt.
        if (chunkSize < 40)
            in.fail("the extensible format chunk is " + std::to_string(chunkSize) +
                    " bytes, fewer than 40");
        if (!std::equal(kSubFormatTail.begin(), kSubFormatTail.end(), &fmt[26]))
            in.fail("the extensible format names a sub-format that is neither PCM nor float");
        // The real code sits in the first two bytes of the sub-format; from here on an extensible
        // file is handled like a plain one.
        code = le16(&fmt[24]);
    }
    if (code == kFormatPcm)
        f.kind = SampleKind::pcm;
    else if (code == kFormatFloat)
        f.kind = SampleKind::ieeeFloat;
    else
        in.fail("format code " + std::to_string(code) +
                " is not one this reader knows (PCM or float); this build reads WAV files only");
    const bool known = f.kind == SampleKind::pcm
                           ? (bits == 8 || bits == 16 || bits == 24 || bits == 32)
                           : (bits == 32 || bits == 64);
    if (!known)
        in.fail(std::to_string(bits) + "-bit " + (f.kind == SampleKind::pcm ? "PCM" : "float") +
                " samples: this reader takes PCM of 8, 16, 24 or 32 bits and float of 32 or 64");
    if (f.channels == 0)
        in.fail("the format names no channels");
    if (f.sampleRate == 0)
        in.fail("the format names no sample rate");
    f.bytesPerSample = bits / 8;
    // Refuses samples stored in wider containers: 24-bit stereo in 4-byte slots has frames of 8
    // bytes, where 2 * 3 = 6 are expected. What passes has a frame size above zero, so it can be
    // divided by later.
    if (blockAlign != f.channels * f.bytesPerSample)
        in.fail("frames of " + std::to_string(blockAlign) + " bytes do not hold " +
                std::to_string(f.channels) + " samples of " + std::to_string(bits) + " bits");
    return f;
}

// One sample as libsndfile hands it out as a float.
float sampleAt(const unsigned char* p, const WavFormat& f)
{
    if (f.kind == SampleKind::ieeeFloat)
    {
        if (f.bytesPerSample == 4)
        {
            const std::uint32_t bits = le32(p);
            float v;
            // Copies the bit pattern; reading the integer through a float pointer would be
            // undefined behaviour.
            std::memcpy(&v, &bits, sizeof v);
            return v;
        }
        const std::uint64_t bits =
            static_cast<std::uint64_t>(le32(p)) | (static_cast<std::uint64_t>(le32(p + 4)) << 32);
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return static_cast<float>(v);
    }
    switch (f.bytesPerSample)
    {
    case 1:
        // 8-bit PCM is unsigned around 128: 0 reads -1, 128 reads 0 and 255 reads 127/128.
        return static_cast<float>(static_cast<int>(p[0]) - 128) * (1.0f / 128.0f);
    case 2:
        return static_cast<float>(static_cast<std::int16_t>(le16(p))) * (1.0f / 32768.0f);
    // Loads four bytes from p - 1, so the sample fills the top three bytes of the word and the
    // byte before it is masked off. The caller must own that byte, even for the first sample.
    case 3:
    {
        // Sign-extended from the top byte.
        const auto raw = static_cast<std::int32_t>(le32(p - 1) & 0xFFFFFF00u);
        // The low byte is zero, so the division is exact for negative values too: 0x800000 becomes
        // -2147483648, then -8388608, then -1.
        return static_cast<float>(raw / 256) * (1.0f / 8388608.0f);
    }
    default:
        // A float holds 24 significant bits, so the largest value, 2147483647, rounds up to
        // exactly 1.
        return static_cast<float>(static_cast<std::int32_t>(le32(p))) * (1.0f / 2147483648.0f);
    }
}

} // namespace

MonoAudio readWavMono(const std::string& path)
{
    WavInput in(path);
    std::array<unsigned char, 12> riff{};
    in.read(riff.data(), riff.size(), "the RIFF header");
    if (std::memcmp(riff.data(), "RIFF", 4) != 0 || std::memcmp(&riff[8], "WAVE", 4) != 0)
        in.fail("not a WAV file (no RIFF WAVE header); this build reads WAV files only");

    WavFormat format;
    bool haveFormat = false;
    std::uint64_t dataBytes = 0;
    for (;;)
    {
        std::array<unsigned char, 8> header{};
        // Reached when the chunks run out; up to seven stray bytes at the end count as the end
        // too.
        if (in.left() < header.size())
            in.fail("no data chunk");
        in.read(header.data(), header.size(), "a chunk header");
        const std::uint32_t size = le32(&header[4]);
        if (std::memcmp(header.data(), "fmt ", 4) == 0)
        {
            format = parseFormat(in, size);
            haveFormat = true;
        }
        else if (std::memcmp(header.data(), "data", 4) == 0)
        {
            if (!haveFormat)
                in.fail("the data chunk comes before the format chunk");
            // The claimed size is capped by what is there: a chunk that claims 1000000 bytes with
            // 400 left counts as 400. It also keeps the reserve below in proportion to the real
            // file.
            dataBytes = std::min<std::uint64_t>(size, in.left());
            break;
        }
        else
        {
            // Widened first, because a size of 0xFFFFFFFF plus its padding byte would wrap to 0 in
            // 32 bits.
            in.skip(static_cast<std::uint64_t>(size) + (size & 1u));
        }
    }

    MonoAudio audio;
    audio.sampleRate = format.sampleRate;
    const std::size_t frameBytes = std::size_t{format.channels} * format.bytesPerSample;
    // Rounds down, so a partial last frame is dropped: 10 bytes of 4-byte frames give 2 frames.
    const std::uint64_t frames = dataBytes / frameBytes;
    audio.samples.reserve(static_cast<std::size_t>(frames));
    // One byte before the block, so that a 24-bit sample can be read as the
    // top three bytes of a 32-bit word.
    std::vector<unsigned char> block(1 + 4096 * frameBytes);
    for (std::uint64_t done = 0; done < frames;)
    {
        // 10000 frames are read as 4096, 4096 and 1808.
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(4096, frames - done));
        // dataBytes was capped to the file's size, so a short read here means the stream failed or
        // the file shrank, not that the header claimed too much.
        if (in.readSome(block.data() + 1, want * frameBytes) != want * frameBytes)
            in.fail("cut short in the data chunk");
        for (std::size_t f = 0; f < want; ++f)
        {
            const unsigned char* frame = block.data() + 1 + f * frameBytes;
            double sum = 0.0;
            for (unsigned c = 0; c < format.channels; ++c)
                sum += sampleAt(frame + c * format.bytesPerSample, format);
            audio.samples.push_back(static_cast<float>(sum / format.channels));
        }
        done += want;
    }
    return audio;
}

} // namespace tarno::tools
