// The SDIF reader and writer against each other and against files laid out
// byte by byte: big-endian fields, matrices padded to 8 bytes, the text
// chunks a reader skips, frames and matrices of types it does not know, and
// files cut short or with sizes that disagree.

#include "tools/sdif/SdifPeakFrames.hpp"
#include "tools/sdif/SdifReader.hpp"
#include "tools/sdif/SdifWriter.hpp"

#include <cstring>
#include <gtest/gtest.h>
#include <sstream>

namespace
{

using namespace tarno::tools;

// A file's bytes, built field by field, big-endian.
struct Bytes
{
    // Whatever has been appended so far. Each method adds to the end and returns the object, so a
    // chain of calls reads in file order. Nothing here pads or checks a size: the caller states
    // both, which lets a test write sizes that disagree.
    std::string data;

    // The string must not hold a zero byte when it comes from a literal, since the conversion
    // stops there; zero bytes go in through zeros().
    Bytes& text(const std::string& s)
    {
        data += s;
        return *this;
    }
    Bytes& u32(std::uint32_t v)
    {
        // The highest byte goes first whatever the host's byte order: 0x0301 becomes 00 00 03 01.
        for (int shift = 24; shift >= 0; shift -= 8)
            data += static_cast<char>((v >> shift) & 0xffu);
        return *this;
    }
    Bytes& u64(std::uint64_t v)
    {
        // The high half comes first, so the eight bytes are big-endian as a whole and not just
        // within each half.
        u32(static_cast<std::uint32_t>(v >> 32));
        return u32(static_cast<std::uint32_t>(v));
    }
    Bytes& f32(float f)
    {
        // The bit pattern is copied, not the value converted, so 1.0f goes out as 3f 80 00 00.
        std::uint32_t bits;
        std::memcpy(&bits, &f, 4);
        return u32(bits);
    }
    Bytes& f64(double d)
    {
        std::uint64_t bits;
        std::memcpy(&bits, &d, 8);
        return u64(bits);
    }
    Bytes& zeros(std::size_t count)
    {
        data.append(count, '\0');
        return *this;
    }
    // The size 8 counts the two version words after it and not the signature or itself, which
    // makes the whole header 16 bytes.
    Bytes& header() { return text("SDIF").u32(8).u32(3).u32(1); }
    // A frame's signature, size, time, stream ID and matrix count.
    Bytes& frame(const char* signature, std::uint32_t size, double timeSec, std::uint32_t stream,
                 std::uint32_t matrices)
    {
        // The size leaves out the signature and the size field, 8 bytes. It does count the time,
        // stream ID and matrix count, which is the leading 16 in the callers' sums.
        return text(signature).u32(size).f64(timeSec).u32(stream).u32(matrices);
    }
    // Sixteen bytes that come before the values. The caller adds the values and their padding, and
    // counts all of them in the frame's size.
    Bytes& matrix(const char* signature, std::uint32_t type, std::uint32_t rows,
                  std::uint32_t columns)
    {
        return text(signature).u32(type).u32(rows).u32(columns);
    }
};

// The array of 5 takes a literal of exactly four characters and its terminating zero, so a
// signature of another length does not compile. Values go row by row, and nothing checks that
// there are rows times columns of them.
SdifMatrix numbers(const char (&signature)[5], SdifDataType type, std::uint32_t rows,
                   std::uint32_t columns, std::vector<double> values)
{
    SdifMatrix m;
    m.signature = sdifSignature(signature);
    m.dataType = type;
    m.rows = rows;
    m.columns = columns;
    m.values = std::move(values);
    return m;
}

// The file header comes from constructing the writer, so an empty list still gives a header. The
// string is taken while the writer is alive, so bytes held back for its destructor would be
// missing.
std::string written(const std::vector<SdifFrame>& frames)
{
    std::ostringstream out;
    SdifWriter writer(out);
    for (const SdifFrame& f : frames)
        writer.write(f);
    return out.str();
}

// Reads until next() gives no frame. An SdifError passes through to the caller, and the frames
// read before it are lost.
std::vector<SdifFrame> readAll(const std::string& bytes)
{
    std::istringstream in(bytes);
    SdifReader reader(in);
    std::vector<SdifFrame> frames;
    while (auto frame = reader.next())
        frames.push_back(std::move(*frame));
    return frames;
}

// Gives an empty string when the file reads to its end. Errors from the reader's constructor are
// caught as well as those from next(), so a bad header is reported the same way.
std::string errorOf(const std::string& bytes)
{
    try
    {
        readAll(bytes);
    }
    catch (const SdifError& e)
    {
        return e.what();
    }
    return "";
}

TEST(Sdif, WritesBigEndianFieldsAndPadsEveryMatrixTo8Bytes)
{
    SdifFrame trc{sdifSignature("1TRC"), 0.5, 1, {}};
    trc.matrices.push_back(numbers("1TRC", SdifDataType::float32, 1, 3, {1.0, 2.0, -0.5}));
    trc.matrices.push_back(numbers("1XYZ", SdifDataType::int8, 1, 3, {-1.0, 2.0, 127.0}));
    SdifFrame pic{sdifSignature("1PIC"), 1.25, 2, {}};
    pic.matrices.push_back(numbers("1PIC", SdifDataType::float64, 1, 1, {440.0}));

    // The first frame's size is 72: 16 for its own fields, 16 + 16 for three floats (12 bytes and
    // 4 of padding), and 16 + 8 for three int8 values (3 bytes and 5 of padding). The lone double
    // fills 8 bytes and takes no padding.
    Bytes expected;
    expected.header()
        .frame("1TRC", 16 + (16 + 16) + (16 + 8), 0.5, 1, 2)
        .matrix("1TRC", 0x0004, 1, 3)
        .f32(1.0f)
        .f32(2.0f)
        .f32(-0.5f)
        .zeros(4)
        .matrix("1XYZ", 0x0101, 1, 3)
        .text("\xff\x02\x7f")
        .zeros(5)
        .frame("1PIC", 16 + 16 + 8, 1.25, 2, 1)
        .matrix("1PIC", 0x0008, 1, 1)
        .f64(440.0);
    EXPECT_EQ(written({trc, pic}), expected.data);
}

TEST(Sdif, ReadsBackWhatItWrites)
{
    SdifFrame a{sdifSignature("1TRC"), 0.0232, 0, {}};
    a.matrices.push_back(numbers("1TRC", SdifDataType::float32, 2, 4,
                                 {1.0, 440.1234, 0.5, 3.0, 2.0, 880.0, 0.25, 0.1}));
    // A matrix with no rows must come back as a matrix and keep its 4 columns, not vanish from the
    // frame.
    SdifFrame empty{sdifSignature("1TRC"), 0.0348, 0, {}};
    empty.matrices.push_back(numbers("1TRC", SdifDataType::float32, 0, 4, {}));
    // A negative stream ID checks that the field keeps its sign, and the values below sit at the
    // ends of their types' ranges.
    SdifFrame b{sdifSignature("XOTH"), 1.5, -7, {}};
    b.matrices.push_back(numbers("XDBL", SdifDataType::float64, 3, 1, {1e-300, -2.5, 1e300}));
    b.matrices.push_back(numbers("XINT", SdifDataType::int16, 1, 2, {-32768.0, 32767.0}));
    b.matrices.push_back(numbers("XU32", SdifDataType::uint32, 1, 1, {4294967295.0}));
    SdifMatrix note;
    note.signature = sdifSignature("XTXT");
    note.dataType = SdifDataType::text;
    // Seven bytes need one byte of padding, which must not turn up in the text read back. Rows
    // count the bytes, with one column.
    note.text = "seven b";
    note.rows = 7;
    note.columns = 1;
    b.matrices.push_back(note);
    SdifFrame nothing{sdifSignature("XNUL"), 2.0, 0, {}};

    const std::vector<SdifFrame> frames{a, empty, b, nothing};
    const auto back = readAll(written(frames));
    // The counts are asserted, not just expected, because the loops index both lists by the same
    // number.
    ASSERT_EQ(back.size(), frames.size());
    for (std::size_t f = 0; f < frames.size(); ++f)
    {
        SCOPED_TRACE(toString(frames[f].signature));
        EXPECT_EQ(back[f].signature, frames[f].signature);
        EXPECT_EQ(back[f].timeSec, frames[f].timeSec);
        EXPECT_EQ(back[f].streamId, frames[f].streamId);
        ASSERT_EQ(back[f].matrices.size(), frames[f].matrices.size());
        for (std::size_t m = 0; m < frames[f].matrices.size(); ++m)
        {
            const SdifMatrix& in = frames[f].matrices[m];
            const SdifMatrix& out = back[f].matrices[m];
            EXPECT_EQ(out.signature, in.signature);
            EXPECT_EQ(out.dataType, in.dataType);
            EXPECT_EQ(out.rows, in.rows);
            EXPECT_EQ(out.columns, in.columns);
            EXPECT_EQ(out.text, in.text);
            ASSERT_EQ(out.values.size(), in.values.size());
            // A float32 matrix keeps only float precision, so 440.1234 must come back as the
            // nearest float widened to double. Values of the other types must come back exactly.
            for (std::size_t i = 0; i < in.values.size(); ++i)
                EXPECT_EQ(out.values[i], in.dataType == SdifDataType::float32
                                             ? static_cast<double>(static_cast<float>(in.values[i]))
                                             : in.values[i]);
        }
    }
}

// Text chunks in the two forms they take (a bare chunk, and a frame holding
// a text matrix), a header with more than the two versions, frames and
// matrices of types a peak reader does not take, and peaks on two streams.
Bytes mixedFile()
{
    const std::string names = "1NVT\n{\n  creator\thand;\n}\n";    // 25 bytes
    const std::string types = "1TYP\n{\n  1MTD XTRA {value}\n}\n"; // 29 bytes
    Bytes b;
    // The header's size is 16, not 8, so a reader has to skip by the stated size to find the next
    // chunk.
    b.text("SDIF").u32(16).u32(3).u32(1).zeros(8);
    b.text("1NVT").u32(32).text(names).zeros(32 - names.size());
    // The stream ID is -1 as a signed number. The 29 bytes of text and 3 zeros make the 32 counted
    // in the size.
    b.frame("1TYP", 16 + 16 + 32, -1.0, 0xffffffffu, 1)
        .matrix("1TYP", 0x0301, static_cast<std::uint32_t>(types.size()), 1)
        .text(types)
        .zeros(32 - types.size());
    b.frame("XNOI", 16 + (16 + 16) + (16 + 8), 0.0, 1, 2)
        .matrix("XNOI", 0x0008, 2, 1)
        .f64(0.1)
        .f64(0.2)
        .matrix("XLEV", 0x0104, 1, 1)
        .u32(0xfffffffeu) // -2
        .zeros(4);
    // An unrelated matrix comes first, so peaks must be found by the matrix's signature and not by
    // its place. The rows hold an index, frequency, amplitude and a fourth column: 440 at 0.5,
    // then 660 at 0.25.
    b.frame("1TRC", 16 + (16 + 32) + (16 + 8), 0.5, 1, 2)
        .matrix("XTRA", 0x0004, 1, 1)
        .f32(9.0f)
        .zeros(4)
        .matrix("1TRC", 0x0004, 2, 4)
        .f32(1)
        .f32(440)
        .f32(0.5f)
        .f32(0)
        .f32(2)
        .f32(660)
        .f32(0.25f)
        .f32(0);
    // Here the frequency is the first column, with no index before it as in 1TRC, so the two
    // layouts need different columns.
    b.frame("1PIC", 16 + 16 + 24, 0.5, 3, 1)
        .matrix("1PIC", 0x0008, 1, 3)
        .f64(220)
        .f64(0.75)
        .f64(0)
        .zeros(0);
    // A bare chunk between two frames: 7 characters and one zero make its 8 bytes, and reading
    // must pick up again at the 1TRC frame after it.
    b.text("1IDS").u32(8).text("0 a:b;\n").zeros(1);
    // Three columns are enough for a peak, and this row's 12 bytes need 4 of padding where the
    // four-column rows needed none.
    b.frame("1TRC", 16 + 16 + 16, 0.75, 1, 1)
        .matrix("1TRC", 0x0004, 1, 3)
        .f32(1)
        .f32(441)
        .f32(0.5f)
        .zeros(4);
    return b;
}

TEST(Sdif, SkipsTextChunksAndKeepsFramesOfEveryType)
{
    const auto frames = readAll(mixedFile().data);
    std::vector<std::string> signatures;
    for (const auto& f : frames)
        signatures.push_back(toString(f.signature) + "/" + std::to_string(f.matrices.size()));
    // The 1TYP frame is missing from the list although it is laid out as a frame, while XNOI stays
    // with both its matrices.
    EXPECT_EQ(signatures, (std::vector<std::string>{"XNOI/2", "1TRC/2", "1PIC/1", "1TRC/1"}));
    EXPECT_EQ(frames[0].matrices[1].values, std::vector<double>{-2.0});
    EXPECT_EQ(frames[0].matrices[0].values, (std::vector<double>{0.1, 0.2}));
}

TEST(Sdif, GivesPeakFramesOfOneStreamFromTracksOrPeaks)
{
    std::istringstream first(mixedFile().data);
    const auto tracks = readSdifPeakFrames(first);
    ASSERT_EQ(tracks.size(), 2u); // stream 1, the first with peaks
    EXPECT_EQ(tracks[0].timeSec, 0.5);
    EXPECT_EQ(tracks[0].frequencies, (std::vector<double>{440.0, 660.0}));
    EXPECT_EQ(tracks[0].magnitudes, (std::vector<double>{0.5, 0.25}));
    EXPECT_EQ(tracks[1].frequencies, std::vector<double>{441.0});

    // A fresh stream, because the first call has read the other one. Asking for stream 3 leaves
    // just the 1PIC frame.
    std::istringstream third(mixedFile().data);
    const auto peaks = readSdifPeakFrames(third, 3);
    ASSERT_EQ(peaks.size(), 1u);
    EXPECT_EQ(peaks[0].frequencies, std::vector<double>{220.0});
    EXPECT_EQ(peaks[0].magnitudes, std::vector<double>{0.75});

    // An index and a frequency with no amplitude: the sizes agree, so the refusal must come from
    // the column count.
    Bytes narrow;
    narrow.header().frame("1TRC", 16 + 16 + 8, 0.0, 0, 1).matrix("1TRC", 4, 1, 2).f32(1).f32(440);
    std::istringstream in(narrow.data);
    try
    {
        readSdifPeakFrames(in);
        ADD_FAILURE() << "accepted";
    }
    catch (const SdifError& e)
    {
        EXPECT_NE(std::string(e.what()).find("2 columns, without a frequency and an amplitude"),
                  std::string::npos)
            << e.what();
    }
}

TEST(Sdif, AFileCutShortIsAClearErrorAtEveryByte)
{
    SdifFrame f{sdifSignature("1TRC"), 0.5, 0, {}};
    f.matrices.push_back(numbers("1TRC", SdifDataType::float32, 1, 3, {1.0, 440.0, 0.5}));
    const std::string whole = written({f, f});
    // Both frames are alike, 56 bytes each: 8 for signature and size, 16 for the other frame
    // fields, 16 for the matrix header, 12 of values and 4 of padding. With the header the file is
    // 128 bytes, and the clean cuts fall at 16 and 72.
    const std::size_t frameBytes = (whole.size() - 16) / 2;
    for (std::size_t cut = 0; cut < whole.size(); ++cut)
    {
        SCOPED_TRACE(cut);
        const std::string error = errorOf(whole.substr(0, cut));
        if (cut == 16 || cut == 16 + frameBytes)
            EXPECT_EQ(error, ""); // a whole number of chunks
        else if (cut < 4)
            EXPECT_EQ(error, "not an SDIF file (it does not start with \"SDIF\")");
        else
            EXPECT_NE(error.find("truncated: the file ends inside"), std::string::npos) << error;
    }
    // The byte named is where the unfinished part begins, not where the file ends. Here the
    // signature and size end at 24, and 12 of the next 16 bytes are there. No time is given, as
    // the frame header is incomplete.
    EXPECT_EQ(errorOf(whole.substr(0, 16 + 20)),
              "byte 24, in a 1TRC frame: truncated: the file ends inside a frame header");
    // The values begin at 16 + 8 + 16 + 16 = 56, and 4 of their 12 bytes are present.
    EXPECT_EQ(errorOf(whole.substr(0, 16 + 44)), "byte 56, in the 1TRC frame at 0.5 s: truncated: "
                                                 "the file ends inside a matrix's values");
    // The second frame begins at 72, its values at 112 and its padding at 124, of which 2 of 4
    // bytes remain.
    EXPECT_EQ(errorOf(whole.substr(0, whole.size() - 2)),
              "byte 124, in the 1TRC frame at 0.5 s: truncated: the file ends inside a matrix's "
              "padding");
}

TEST(Sdif, RefusesSizesThatDisagree)
{
    // Each error is a fragment looked for in the whole message. In the large matrix, 4294967295
    // rows of 4 columns of 4 bytes make 68719476720, which would wrap in 32 bits; the frame's 48
    // bytes less two 16-byte headers leave 16.
    const struct
    {
        const char* what;
        Bytes bytes;
        const char* error;
    } cases[] = {
        {"a text file", Bytes().text("220 | 0.5\n"), "not an SDIF file"},
        {"a short header", Bytes().text("SDIF").u32(4).u32(3), "a header of 4 bytes"},
        {"a frame too short for its header", Bytes().header().text("1TRC").u32(8).zeros(8),
         "a frame of 8 bytes, too short for its header"},
        // Four billion rows: refused before anything is allocated for them.
        {"a matrix larger than its frame",
         Bytes().header().frame("1TRC", 16 + 16 + 16, 0.0, 0, 1).matrix("1TRC", 4, 0xffffffffu, 4),
         "a 1TRC matrix of 4294967295 rows and 4 columns, 68719476720 bytes, in a frame with 16 "
         "bytes left"},
        {"more matrices than the frame holds",
         Bytes().header().frame("1TRC", 16 + 16, 0.0, 0, 2).matrix("1TRC", 4, 0, 4),
         "a matrix header that does not fit in the frame's size"},
        {"a data type of no width",
         Bytes().header().frame("1TRC", 16 + 16, 0.0, 0, 1).matrix("1TRC", 0x0003, 1, 1),
         "data type 3, whose values have no known width"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // An input that is accepted gives an empty string, in which no fragment is found, so that
        // fails too.
        const std::string error = errorOf(c.bytes.data);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(Sdif, TellsAnSdifFileFromAFramesFileAndLeavesTheStreamWhereItWas)
{
    std::istringstream sdif(written({}));
    EXPECT_TRUE(SdifReader::startsAnSdifFile(sdif));
    // The position must be back at 0, since the reader built next on the same stream expects the
    // signature there.
    EXPECT_EQ(sdif.tellg(), 0);
    EXPECT_NO_THROW(SdifReader{sdif});
    std::istringstream text("220 | 0.5\n");
    EXPECT_FALSE(SdifReader::startsAnSdifFile(text));
    std::string line;
    // Reading the full first line shows that the check used up none of the text.
    std::getline(text, line);
    EXPECT_EQ(line, "220 | 0.5");
    // With no bytes to look at, the answer is false and not an error.
    std::istringstream nothing("");
    EXPECT_FALSE(SdifReader::startsAnSdifFile(nothing));
}

} // namespace
