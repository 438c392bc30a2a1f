#include "tools/tarnomax/LineReader.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>

namespace tarno::tools
{

LineReader::Status LineReader::next(std::string& line)
{
    line.clear();
    std::streambuf* buffer = mIn.rdbuf();
    if (buffer == nullptr || !mIn.good())
        return Status::end;
    bool tooLong = false;
    bool outOfMemory = false;
    bool any = false;
    for (;;)
    {
        const int c = buffer->sbumpc();
        if (c == std::char_traits<char>::eof())
        {
            mIn.setstate(std::ios::eofbit);
            if (!any)
                return Status::end;
            break;
        }
        any = true;
        if (c == '\n')
            break;
        if (tooLong || outOfMemory)
            continue;
        if (line.size() == mMaxLineBytes)
        {
            tooLong = true;
            line.clear();
            line.shrink_to_fit();
            continue;
        }
        try
        {
            line.push_back(static_cast<char>(c));
        }
        catch (const std::bad_alloc&)
        {
            outOfMemory = true;
            line.clear();
            line.shrink_to_fit();
        }
    }
    ++mLineNumber;
    if (tooLong)
        return Status::tooLong;
    if (outOfMemory)
        return Status::outOfMemory;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return Status::line;
}

std::string openForReading(const std::string& path, std::ifstream& in)
{
    // Names are UTF-8; on Windows the path opens the file through the
    // wide-character calls, so that any name reaches the file system whole.
    const std::filesystem::path file = std::filesystem::u8path(path);
    std::error_code ec;
    // A directory opens as a stream on some systems and reads as nothing.
    if (std::filesystem::is_directory(file, ec))
        return std::strerror(EISDIR);
    errno = 0;
    in.open(file, std::ios::binary);
    if (in.is_open())
        return "";
    const int error = errno;
    return error != 0 ? std::strerror(error) : "cannot be opened";
}

} // namespace tarno::tools
