#include "clients/common/Result.hpp"

#include <charconv>
#include <locale>
#include <sstream>

namespace tarno::client::impl
{

// Integers go through to_chars, which never groups digits; a stream under a
// German locale would write 10000 as "10.000".
void appendSigned(std::string& text, long long value)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    text.append(digits, end);
}

void appendUnsigned(std::string& text, unsigned long long value)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    text.append(digits, end);
}

// A stream with the classic locale imbued gives exactly the default stream
// notation and is available on every toolchain the plug-in is built with
// (floating-point to_chars is not). Only warnings pay for the stream.
void appendDouble(std::string& text, double value)
{
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    stream << value;
    text += stream.str();
}

} // namespace tarno::client::impl
