#pragma once

// Reads an SDIF file frame by frame. The file is big-endian throughout: a
// header chunk (the signature "SDIF", the size of the rest of the chunk,
// the format's version and the types' version), then chunks, each a
// signature and the size in bytes of what follows that size. The text
// chunks of name-value tables (1NVT), type declarations (1TYP) and stream
// IDs (1IDS) are skipped by their size, whichever form they have; every
// other chunk is a frame: its time (float64, seconds), its stream ID and
// its matrix count (int32), then its matrices. A matrix is a header (its
// signature, data type, row count and column count, four 32-bit fields)
// and its values row by row, padded with zeros to a multiple of 8 bytes.
//
// A corrupt size cannot make the reader allocate more than the file holds:
// values are read in blocks, and a matrix must fit in its frame.

#include "tools/sdif/SdifFrame.hpp"

#include <cstdint>
#include <istream>
#include <optional>
#include <stdexcept>
#include <string>

namespace tarno::tools
{

class SdifError : public std::runtime_error
{
  public:
    using std::runtime_error::runtime_error;
};

class SdifReader
{
  public:
    // Reads the header chunk.
    // throws: SdifError when the stream does not start as an SDIF file.
    explicit SdifReader(std::istream& in);

    // returns: the next frame, or nothing at the end of the file.
    // throws: SdifError, naming the byte and the frame, for a file that
    // ends inside a chunk, a matrix that does not fit in its frame or a
    // data type of no known width.
    std::optional<SdifFrame> next();

    std::uint32_t formatVersion() const noexcept { return mFormatVersion; }

    // returns: true when the stream starts with the signature of an SDIF
    // file; the stream is left where it was.
    static bool startsAnSdifFile(std::istream& in);

  private:
    // Reads exactly `count` bytes. returns: false at the end of the file
    // before the first byte when endAllowed. throws: SdifError otherwise.
    bool read(char* to, std::size_t count, const char* what, bool endAllowed = false);
    std::uint32_t readUint32(const char* what);
    void skip(std::uint64_t count, const char* what);
    SdifMatrix readMatrix(std::uint64_t& frameLeft);
    [[noreturn]] void fail(const std::string& text) const;

    std::istream& mIn;
    std::uint64_t mOffset = 0; // bytes read so far
    std::uint32_t mFormatVersion = 0;
    std::string mContext; // the frame being read, for messages
};

} // namespace tarno::tools
