/*
 * Reads SDIF data front to back, one frame per call, checking each matrix's size against its
 * frame's. The constructor consumes the file header; each next() then passes over text chunks,
 * reads a frame header and its matrices, and skips to the frame's end, where the following call
 * starts. After the first four bytes, that input goes through read(), which advances the offset
 * quoted in error messages next to a context that is renamed as more of a chunk becomes known.
 */
#include "tools/sdif/SdifReader.hpp"

#include <cstring>
#include <vector>

namespace tarno::tools
{
namespace
{

constexpr std::uint64_t kHeaderFields = 8; // the two versions after the size
constexpr std::uint64_t kFrameFields = 16; // time, stream ID, matrix count
constexpr std::uint64_t kMatrixHeader = 16;
constexpr std::size_t kBlockBytes = std::size_t{1} << 16;

std::uint64_t bigEndian(const unsigned char* bytes, std::size_t width)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

// returns: one value of a numeric type, from `width` big-endian bytes.
double valueOf(const unsigned char* bytes, std::uint32_t kind, std::size_t width)
{
    const std::uint64_t bits = bigEndian(bytes, width);
    if (kind == 0)
    {
        if (width == 4)
        {
            // Narrowed first so that memcpy takes the four value bytes on hosts of either byte
            // order.
            const auto narrow = static_cast<std::uint32_t>(bits);
            float f = 0.0f;
            std::memcpy(&f, &narrow, sizeof f);
            return f;
        }
        double d = 0.0;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    if (kind == 1)
    {
        // Sign-extends from the value's width.
        const unsigned shift = static_cast<unsigned>(64 - 8 * width);
        // For the single byte 0xfe the shift is 56: the sign bit moves to the top, and the signed
        // shift back fills with ones, giving -2.
        return static_cast<double>(static_cast<std::int64_t>(bits << shift) >> shift);
    }
    return static_cast<double>(bits);
}

bool isTextChunk(const SdifSignature& s)
{
    // These chunks have no frame header that next() could read, so it passes them over by their
    // size alone.
    return s == sdifSignature("1NVT") || s == sdifSignature("1TYP") || s == sdifSignature("1IDS");
}

std::string formatTime(double timeSec)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", timeSec);
    return text;
}

} // namespace

SdifSignature sdifSignature(const char (&text)[5]) noexcept
{
    return {text[0], text[1], text[2], text[3]};
}

std::string toString(const SdifSignature& signature)
{
    std::string out;
    for (const char c : signature)
    {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7f)
        {
            out += c;
        }
        else
        {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", u);
            out += hex;
        }
    }
    return out;
}

SdifReader::SdifReader(std::istream& in) : mIn(in)
{
    SdifSignature signature{};
    mContext = "the file header";
    mIn.read(signature.data(), 4);
    mOffset = static_cast<std::uint64_t>(mIn.gcount());
    if (mOffset != 4 || signature != sdifSignature("SDIF"))
        throw SdifError("not an SDIF file (it does not start with \"SDIF\")");
    const std::uint32_t size = readUint32("the header's size");
    // The size counts the bytes after itself, the two versions included, so it is at least 8 and
    // the subtraction below cannot wrap.
    if (size < kHeaderFields)
        fail("a header of " + std::to_string(size) + " bytes, too short for the two versions");
    mFormatVersion = readUint32("the format's version");
    readUint32("the types' version");
    skip(size - kHeaderFields, "the rest of the header");
}

bool SdifReader::startsAnSdifFile(std::istream& in)
{
    const auto at = in.tellg();
    char signature[4] = {};
    in.read(signature, 4);
    const bool found = in.gcount() == 4 && std::memcmp(signature, "SDIF", 4) == 0;
    // A file shorter than four bytes leaves the stream in a failed state, in which seekg() would
    // not move it, so the state is cleared first.
    in.clear();
    in.seekg(at);
    return found;
}

void SdifReader::fail(const std::string& text) const
{
    throw SdifError("byte " + std::to_string(mOffset) + ", in " + mContext + ": " + text);
}

bool SdifReader::read(char* to, std::size_t count, const char* what, bool endAllowed)
{
    mIn.read(to, static_cast<std::streamsize>(count));
    const auto got = static_cast<std::size_t>(mIn.gcount());
    if (got == count)
    {
        mOffset += got;
        return true;
    }
    // Only a clean end, with no byte read where a new chunk may start, returns false; one to three
    // bytes of a signature are a truncation. The offset has not moved at this point.
    if (got == 0 && endAllowed && mIn.eof())
        return false;
    // Names the byte where the field cut short starts.
    fail(std::string("truncated: the file ends inside ") + what);
}

std::uint32_t SdifReader::readUint32(const char* what)
{
    unsigned char bytes[4];
    read(reinterpret_cast<char*>(bytes), 4, what);
    return static_cast<std::uint32_t>(bigEndian(bytes, 4));
}

void SdifReader::skip(std::uint64_t count, const char* what)
{
    char block[4096];
    while (count > 0)
    {
        const std::size_t now =
            count < sizeof block ? static_cast<std::size_t>(count) : sizeof block;
        read(block, now, what);
        count -= now;
    }
}

std::optional<SdifFrame> SdifReader::next()
{
    for (;;)
    {
        SdifFrame frame;
        mContext = "the chunk after byte " + std::to_string(mOffset);
        if (!read(frame.signature.data(), 4, "a chunk's signature", true))
            return std::nullopt;
        const std::uint32_t size = readUint32("a chunk's size");
        if (isTextChunk(frame.signature))
        {
            mContext = "a " + toString(frame.signature) + " chunk";
            skip(size, "a text chunk");
            continue;
        }
        mContext = "a " + toString(frame.signature) + " frame";
        if (size < kFrameFields)
            fail("a frame of " + std::to_string(size) + " bytes, too short for its header");
        unsigned char fields[kFrameFields];
        read(reinterpret_cast<char*>(fields), sizeof fields, "a frame header");
        frame.timeSec = valueOf(fields, 0, 8);
        frame.streamId = static_cast<std::int32_t>(bigEndian(fields + 8, 4));
        const std::uint32_t matrices = static_cast<std::uint32_t>(bigEndian(fields + 12, 4));
        mContext =
            "the " + toString(frame.signature) + " frame at " + formatTime(frame.timeSec) + " s";
        // The chunk's size includes the 16 header bytes. readMatrix() deducts what it uses from
        // left, so a matrix count too high for the frame ends in an error once fewer than 16 bytes
        // remain.
        std::uint64_t left = size - kFrameFields;
        for (std::uint32_t m = 0; m < matrices; ++m)
            frame.matrices.push_back(readMatrix(left));
        // Leaves the stream at the next chunk even where the matrices fill less than the frame's
        // size.
        skip(left, "the end of a frame");
        return frame;
    }
}

SdifMatrix SdifReader::readMatrix(std::uint64_t& frameLeft)
{
    if (frameLeft < kMatrixHeader)
        fail("a matrix header that does not fit in the frame's size");
    SdifMatrix matrix;
    unsigned char header[kMatrixHeader];
    read(reinterpret_cast<char*>(header), sizeof header, "a matrix header");
    std::memcpy(matrix.signature.data(), header, 4);
    const auto type = static_cast<std::uint32_t>(bigEndian(header + 4, 4));
    // This can hold a number that no enumerator names; the width and kind below are taken from the
    // raw type.
    matrix.dataType = static_cast<SdifDataType>(type);
    matrix.rows = static_cast<std::uint32_t>(bigEndian(header + 8, 4));
    matrix.columns = static_cast<std::uint32_t>(bigEndian(header + 12, 4));
    frameLeft -= kMatrixHeader;

    const std::size_t width = type & 0xffu;
    const std::uint32_t kind = (type >> 8) & 0xffu;
    if (width != 1 && width != 2 && width != 4 && width != 8)
        fail("a " + toString(matrix.signature) + " matrix of data type " + std::to_string(type) +
             ", whose values have no known width");
    const std::uint64_t count = std::uint64_t{matrix.rows} * matrix.columns;
    const std::uint64_t bytes = count * width;
    // Rounds up to a multiple of 8: three float32 values are 12 bytes and take up 16 in the frame.
    const std::uint64_t padded = (bytes + 7) / 8 * 8;
    if (padded > frameLeft)
        fail("a " + toString(matrix.signature) + " matrix of " + std::to_string(matrix.rows) +
             " rows and " + std::to_string(matrix.columns) + " columns, " + std::to_string(padded) +
             " bytes, in a frame with " + std::to_string(frameLeft) + " bytes left");
    frameLeft -= padded;

    std::vector<unsigned char> block;
    std::uint64_t left = bytes;
    while (left > 0)
    {
        // The step is a multiple of the width, so no value is split between two blocks. Reading by
        // block also lets memory grow with the bytes that arrive, not with the figure in the
        // header.
        const std::size_t now =
            static_cast<std::size_t>(left < kBlockBytes ? left : kBlockBytes - kBlockBytes % width);
        block.resize(now);
        read(reinterpret_cast<char*>(block.data()), now, "a matrix's values");
        // For a kind above 3, or a floating-point type of 1 or 2 bytes, neither branch stores
        // anything: the bytes are read and dropped, and values stays empty.
        if (kind == 3)
            matrix.text.append(block.begin(), block.end());
        else if (kind <= 2 && !(kind == 0 && width != 4 && width != 8))
            for (std::size_t at = 0; at < now; at += width)
                matrix.values.push_back(valueOf(block.data() + at, kind, width));
        left -= now;
    }
    skip(padded - bytes, "a matrix's padding");
    return matrix;
}

} // namespace tarno::tools
