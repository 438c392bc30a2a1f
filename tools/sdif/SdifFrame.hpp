#pragma once

// The content of an SDIF file, as SdifReader gives it and SdifWriter takes
// it. SDIF holds time-stamped frames in streams; a frame of a type (its
// four-character signature, such as 1TRC for sinusoidal tracks) holds
// matrices, each with a signature of its own, a data type, and rows of
// columns. Numbers are kept as doubles whatever their type in the file, so
// that a float32 and a float64 matrix read alike; text matrices keep their
// bytes.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tarno::tools
{

using SdifSignature = std::array<char, 4>;

// returns: the signature of a four-character text ("1TRC").
SdifSignature sdifSignature(const char (&text)[5]) noexcept;
std::string toString(const SdifSignature& signature);

// Data types: the low byte is the width of one value in bytes, the high
// byte its kind (0 floating point, 1 signed, 2 unsigned integer, 3 text).
enum class SdifDataType : std::uint32_t
{
    float32 = 0x0004,
    float64 = 0x0008,
    int8 = 0x0101,
    int16 = 0x0102,
    int32 = 0x0104,
    int64 = 0x0108,
    uint8 = 0x0201,
    uint16 = 0x0202,
    uint32 = 0x0204,
    uint64 = 0x0208,
    text = 0x0301
};

struct SdifMatrix
{
    SdifSignature signature{};
    SdifDataType dataType = SdifDataType::float32;
    std::uint32_t rows = 0;
    std::uint32_t columns = 0;
    std::vector<double> values; // row by row; empty for text
    std::string text;           // the bytes of a text matrix

    // requires: a numeric matrix, row < rows, column < columns.
    double at(std::uint32_t row, std::uint32_t column) const
    {
        return values[static_cast<std::size_t>(row) * columns + column];
    }
};

struct SdifFrame
{
    SdifSignature signature{};
    double timeSec = 0.0;
    std::int32_t streamId = 0;
    std::vector<SdifMatrix> matrices;
};

} // namespace tarno::tools
