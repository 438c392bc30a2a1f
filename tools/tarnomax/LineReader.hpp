#pragma once

// Reads scripts and frames files line by line with a bound on a line's
// length, so that a file with no line breaks (a binary, a runaway generator)
// is refused at its first long line instead of growing a string without
// end. A line ending in "\r\n" loses the "\r" as well. A line that cannot
// be held for want of memory is skipped like a long one, so that the caller
// can report it and go on.

#include <cstddef>
#include <iosfwd>
#include <istream>
#include <string>

namespace tarno::tools
{

class LineReader
{
  public:
    static constexpr std::size_t kMaxLineBytes = std::size_t{1} << 20;

    enum class Status
    {
        line,        // `line` holds the next line
        tooLong,     // the line passed the bound: its rest is skipped, `line` is empty
        outOfMemory, // the line could not be held: its rest is skipped, `line` is empty
        end          // nothing is left
    };

    explicit LineReader(std::istream& in, std::size_t maxLineBytes = kMaxLineBytes) noexcept
        : mIn(in), mMaxLineBytes(maxLineBytes)
    {
    }

    Status next(std::string& line);
    // The number of the line `next` returned last, from 1.
    int lineNumber() const noexcept { return mLineNumber; }

  private:
    std::istream& mIn;
    std::size_t mMaxLineBytes;
    int mLineNumber = 0;
};

// Opens a file, named in UTF-8, for reading. returns: "" when it is open, else why not, as
// the system says it ("No such file or directory", "Is a directory", ...).
std::string openForReading(const std::string& path, std::ifstream& in);

} // namespace tarno::tools
