// Reading lines with a bound on their length.

#include "tools/tarnomax/LineReader.hpp"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using tarno::tools::LineReader;

struct Read
{
    LineReader::Status status;
    int number;
    std::string line;
};

// Collects the lines up to the end status, which is not stored itself. The number is read straight
// after next, while it still belongs to that line, and the text is copied because the same string
// is passed to every call.
std::vector<Read> readAll(const std::string& text, std::size_t maxBytes)
{
    std::istringstream in(text);
    LineReader reader(in, maxBytes);
    std::vector<Read> reads;
    std::string line;
    for (;;)
    {
        const LineReader::Status status = reader.next(line);
        if (status == LineReader::Status::end)
            return reads;
        reads.push_back({status, reader.lineNumber(), line});
    }
}

TEST(LineReader, RefusesLongLinesAndKeepsCounting)
{
    const auto ok = LineReader::Status::line;
    const auto tooLong = LineReader::Status::tooLong;
    // A bound of 4 bytes: "abcd" fits, "abcde" does not; "\r\n" counts as a break.
    const std::vector<Read> reads = readAll("abcd\nabcde\n\nxy\r\nabcdefghij\nlast", 4);
    ASSERT_EQ(reads.size(), 6u);
    // A refused line gives empty text but still takes a number, so "abcde" is 2 and the blank line
    // after it is 3. "last" counts although no line break follows it.
    const Read expected[] = {{ok, 1, "abcd"}, {tooLong, 2, ""}, {ok, 3, ""},
                             {ok, 4, "xy"},   {tooLong, 5, ""}, {ok, 6, "last"}};
    for (std::size_t i = 0; i < reads.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(reads[i].status, expected[i].status);
        EXPECT_EQ(reads[i].number, expected[i].number);
        EXPECT_EQ(reads[i].line, expected[i].line);
    }
    // Empty input has no lines at all, while a lone break makes one empty line.
    EXPECT_TRUE(readAll("", 4).empty());
    EXPECT_EQ(readAll("\n", 4).size(), 1u);
}

} // namespace
