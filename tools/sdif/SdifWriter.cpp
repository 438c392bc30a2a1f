/*
 * Builds each chunk in a byte vector before the stream sees it, because a frame's size stands
 * ahead of its contents and is known only once they are laid out. putValue turns a number into the
 * bits of its data type, putBigEndian appends them and padTo8 closes a matrix. The checks in
 * write() come before its first output, so a refused frame leaves no bytes behind. The constructor
 * puts out the header chunk, so one writer serves one whole file.
 */
#include "tools/sdif/SdifWriter.hpp"

#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace tarno::tools
{
namespace
{

// Shifts from the highest byte down: 8 at width 4 gives 0, 0, 0, 8. Bits above the width are
// dropped, so callers check the range.
void putBigEndian(std::vector<char>& out, std::uint64_t value, std::size_t width)
{
    for (std::size_t i = width; i-- > 0;)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xffu));
}

void putValue(std::vector<char>& out, double value, SdifDataType type)
{
    // The code's low byte is the width in bytes and the bits above it are the kind: 0x0104 splits
    // into kind 1 and width 4.
    const auto code = static_cast<std::uint32_t>(type);
    const std::size_t width = code & 0xffu;
    const std::uint32_t kind = code >> 8;
    if (type == SdifDataType::float32)
    {
        const auto f = static_cast<float>(value);
        std::uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        putBigEndian(out, bits, 4);
    }
    else if (type == SdifDataType::float64)
    {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        putBigEndian(out, bits, 8);
    }
    else if (kind == 1)
    {
        // Passing through int64 keeps the two's complement of a negative value: -2 at width 2
        // becomes ff fe. A fraction is cut towards zero.
        putBigEndian(out, static_cast<std::uint64_t>(static_cast<std::int64_t>(value)), width);
    }
    else
    {
        putBigEndian(out, static_cast<std::uint64_t>(value), width);
    }
}

void padTo8(std::vector<char>& out, std::size_t from)
{
    // Counted from the start of the values, not of the vector: 12 bytes gain 4 zeros, 16 gain
    // none.
    while ((out.size() - from) % 8 != 0)
        out.push_back(0);
}

} // namespace

SdifWriter::SdifWriter(std::ostream& out) : mOut(out)
{
    std::vector<char> header{'S', 'D', 'I', 'F'};
    putBigEndian(header, 8, 4); // the two versions follow
    putBigEndian(header, 3, 4); // format version
    putBigEndian(header, 1, 4); // types version
    mOut.write(header.data(), static_cast<std::streamsize>(header.size()));
}

void SdifWriter::write(const SdifFrame& frame)
{
    std::vector<char> body; // everything after the frame's size
    std::uint64_t time = 0;
    std::memcpy(&time, &frame.timeSec, sizeof time);
    putBigEndian(body, time, 8);
    putBigEndian(body, static_cast<std::uint32_t>(frame.streamId), 4);
    putBigEndian(body, frame.matrices.size(), 4);
    for (const SdifMatrix& m : frame.matrices)
    {
        // Widened before multiplying: 65536 rows of 65536 columns would wrap to 0 in 32 bits and
        // match an empty matrix.
        const std::uint64_t count = std::uint64_t{m.rows} * m.columns;
        const bool isText = m.dataType == SdifDataType::text;
        if (isText ? (m.columns != 1 || m.rows != m.text.size()) : count != m.values.size())
            throw std::invalid_argument(
                "the " + toString(m.signature) + " matrix has " + std::to_string(m.rows) +
                " rows and " + std::to_string(m.columns) + " columns but " +
                std::to_string(isText ? m.text.size() : m.values.size()) + " values");
        body.insert(body.end(), m.signature.begin(), m.signature.end());
        putBigEndian(body, static_cast<std::uint32_t>(m.dataType), 4);
        putBigEndian(body, m.rows, 4);
        putBigEndian(body, m.columns, 4);
        const std::size_t data = body.size();
        if (isText)
            body.insert(body.end(), m.text.begin(), m.text.end());
        else
            for (const double v : m.values)
                putValue(body, v, m.dataType);
        padTo8(body, data);
    }
    if (body.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::invalid_argument("a frame of more than 4 GiB");
    std::vector<char> head(frame.signature.begin(), frame.signature.end());
    // The size leaves out the signature and itself: a frame without matrices counts 8 + 4 + 4 =
    // 16.
    putBigEndian(head, body.size(), 4);
    mOut.write(head.data(), static_cast<std::streamsize>(head.size()));
    mOut.write(body.data(), static_cast<std::streamsize>(body.size()));
}

} // namespace tarno::tools
