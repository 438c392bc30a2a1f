/*
 * Turns message text into long, double and symbol atoms and prints atoms as text again. parseAtoms
 * cuts tokens and strips quotes and backslashes, then classify picks the type of a token that had
 * neither. formatAtoms prints through formatAtom. Both directions ask numberShape what counts as a
 * number, so a change to its grammar changes parsing and quoting together.
 */
#include "hostsim/Atom.hpp"

#include "hostsim/HostError.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace tarno::hostsim
{

namespace
{

bool isSpace(char c) noexcept
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

bool isDigit(char c) noexcept
{
    return c >= '0' && c <= '9';
}

enum class NumberShape
{
    none,
    integer,
    real
};

// [+-] digits [. digits] [(e|E) [+-] digits], with at least one digit before
// the exponent; a point or an exponent makes it real.
NumberShape numberShape(const std::string& t) noexcept
{
    size_t i = 0;
    const size_t n = t.size();
    if (i < n && (t[i] == '+' || t[i] == '-'))
        ++i;
    // Counts digits on both sides of the point, so "2." and ".5" pass while "." and "+" end with
    // zero digits and are no number.
    size_t digits = 0;
    while (i < n && isDigit(t[i]))
    {
        ++i;
        ++digits;
    }
    bool real = false;
    if (i < n && t[i] == '.')
    {
        real = true;
        ++i;
        while (i < n && isDigit(t[i]))
        {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return NumberShape::none;
    if (i < n && (t[i] == 'e' || t[i] == 'E'))
    {
        real = true;
        ++i;
        if (i < n && (t[i] == '+' || t[i] == '-'))
            ++i;
        size_t exponentDigits = 0;
        while (i < n && isDigit(t[i]))
        {
            ++i;
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            return NumberShape::none;
    }
    if (i != n)
        return NumberShape::none;
    return real ? NumberShape::real : NumberShape::integer;
}

// The power of ten just above the number's magnitude (1 for "5", 0 for
// "0.5", -399 for "1e-400"), from a token of numberShape's grammar with a
// digit other than 0; saturated far beyond any double's range.
long decimalExponent(const std::string& t) noexcept
{
    constexpr long kFar = 1000000;
    size_t i = (t[0] == '+' || t[0] == '-') ? 1 : 0;
    long position = 0; // of the first significant digit, relative to the point
    bool seenSignificant = false;
    bool afterPoint = false;
    for (; i < t.size() && t[i] != 'e' && t[i] != 'E'; ++i)
    {
        if (t[i] == '.')
        {
            afterPoint = true;
            continue;
        }
        if (!seenSignificant && t[i] != '0')
            seenSignificant = true;
        // Integer digits from the first nonzero one on raise the position, and zeros right after
        // the point lower it: "123.4" gives 3, "0.05" gives -1.
        if (seenSignificant && !afterPoint && position < kFar)
            ++position;
        if (!seenSignificant && afterPoint && position > -kFar)
            --position;
    }
    long exponent = 0;
    bool negativeExponent = false;
    if (i < t.size())
    {
        ++i;
        if (t[i] == '+' || t[i] == '-')
            negativeExponent = t[i++] == '-';
        // Capping at each digit keeps exponent * 10 near ten million, so a very long exponent
        // cannot overflow.
        for (; i < t.size(); ++i)
            exponent = std::min(kFar, exponent * 10 + (t[i] - '0'));
    }
    return position + (negativeExponent ? -exponent : exponent);
}

// Tries a long, then a double, then a limit value. "9223372036854775808" has integer shape but is
// one too large for 64 bits, so the first from_chars fails and the token becomes a double.
Atom classify(const std::string& token)
{
    const NumberShape shape = numberShape(token);
    if (shape == NumberShape::none)
        return token;
    // from_chars takes no leading '+'.
    const char* first = token.data() + (token[0] == '+' ? 1 : 0);
    const char* last = token.data() + token.size();
    if (shape == NumberShape::integer)
    {
        std::int64_t value = 0;
        auto [ptr, ec] = std::from_chars(first, last, value);
        if (ec == std::errc() && ptr == last)
            return value;
    }
    double value = 0.0;
    auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec == std::errc() && ptr == last)
        return value;
    // Out of double range: the nearest double, as strtod gives it, which is
    // an infinity above the range and a zero below it.
    const bool negative = token[0] == '-';
    // "1e400" gives 1 + 400 = 401 and so an infinity, "1e-400" gives -399 and so a zero. Comparing
    // with 0 is enough because only magnitudes far from 1 get here.
    if (decimalExponent(token) > 0)
        return negative ? -HUGE_VAL : HUGE_VAL;
    return negative ? -0.0 : 0.0;
}

bool needsQuotes(const std::string& s) noexcept
{
    // Without quotes a symbol spelled like a number would be read back as one, and an empty symbol
    // would vanish between the spaces.
    if (s.empty() || numberShape(s) != NumberShape::none)
        return true;
    for (char c : s)
        if (isSpace(c) || c == '"' || c == '\\')
            return true;
    return false;
}

} // namespace

Atoms parseAtoms(const std::string& text)
{
    Atoms atoms;
    size_t i = 0;
    const size_t n = text.size();
    while (true)
    {
        while (i < n && isSpace(text[i]))
            ++i;
        if (i >= n)
            break;
        std::string token;
        bool literal = false; // quoted or escaped: a symbol whatever it reads like
        bool inQuotes = false;
        while (i < n && (inQuotes || !isSpace(text[i])))
        {
            const char c = text[i];
            // Tested before the quote, so an escaped quote is added as text without opening or
            // closing a group. A backslash that ends the input has nothing to escape and is kept
            // as an ordinary character.
            if (c == '\\' && i + 1 < n)
            {
                token += text[i + 1];
                literal = true;
                i += 2;
            }
            else if (c == '"')
            {
                inQuotes = !inQuotes;
                literal = true;
                ++i;
            }
            else
            {
                token += c;
                ++i;
            }
        }
        if (inQuotes)
            throw HostError("unterminated double quote in: " + text);
        // A literal token skips classify and is stored even when empty, so "" gives an empty
        // symbol. Quotes do not end a token: a"b c"d is the one symbol ab cd.
        atoms.push_back(literal ? Atom(token) : classify(token));
    }
    return atoms;
}

std::string formatAtom(const Atom& atom)
{
    if (const auto* l = std::get_if<std::int64_t>(&atom))
        return std::to_string(*l);
    if (const auto* d = std::get_if<double>(&atom))
    {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.6g", *d);
        std::string text = buffer;
        if (text.find_first_of(".ni") != std::string::npos) // has a point, or is inf / nan
            return text;
        const size_t e = text.find('e');
        if (e == std::string::npos)
            return text + '.';
        return text.insert(e, ".");
    }
    const auto& s = std::get<std::string>(atom);
    if (!needsQuotes(s))
        return s;
    std::string quoted = "\"";
    for (char c : s)
    {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

std::string formatAtoms(const Atoms& atoms)
{
    std::string text;
    for (const auto& a : atoms)
    {
        // Empty text marks the first atom, which works because formatAtom gives at least one
        // character: an empty symbol prints as a pair of quotes.
        if (!text.empty())
            text += ' ';
        text += formatAtom(a);
    }
    return text;
}

} // namespace tarno::hostsim
