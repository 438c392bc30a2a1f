/*
 * Turns lines of JSON into validated voice frames. Each line is reduced to the few fields a voice
 * stream needs, first by a quick scanner for flat objects and, when that gives up, by nlohmann's
 * event parser; both store through the same helpers, so repeated keys and odd types come out
 * alike. The reader then follows the list events of one object, collects outlets 2, 1 and 0 in
 * that order, and appends a frame when outlet 0 arrives. Errors gain context as they rise: the
 * line number first, then the path.
 */
#include "tools/resynth/VoiceStream.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace tarno::tools
{

void VoiceStream::addFrame(const std::vector<double>& states, const std::vector<double>& mags,
                           const std::vector<double>& freqs)
{
    if (states.size() != mags.size() || states.size() != freqs.size())
        throw VoiceStreamError("a frame's state, magnitude and frequency lists differ in length");
    // The first frame sets the slot count and later ones must match it. The test is on frames, not
    // on slots, so that a first frame of zero voices fixes the count too: after it, a frame of two
    // voices is refused.
    if (!frames.empty() && states.size() != slots)
        throw VoiceStreamError("the number of voices changes from " + std::to_string(slots) +
                               " to " + std::to_string(states.size()));
    slots = states.size();
    std::vector<SlotFrame> frame(slots);
    for (std::size_t i = 0; i < slots; ++i)
    {
        const double code = states[i];
        // Written as a negated range so that NaN, which fails both comparisons, is refused too.
        // The floor test refuses fractions such as 2.5, and the range keeps the casts below within
        // the enum's codes.
        if (!(code >= 0.0 && code <= 4.0) || code != std::floor(code))
            throw VoiceStreamError("not a voice state: " + std::to_string(code));
        frame[i].state = static_cast<SlotState>(static_cast<std::int32_t>(code));
        // A magnitude or frequency that is not finite becomes 0 instead of an error, unlike a bad
        // state, so no infinity or NaN is stored in a frame.
        frame[i].mag = std::isfinite(mags[i]) ? mags[i] : 0.0;
        frame[i].freqHz = std::isfinite(freqs[i]) ? freqs[i] : 0.0;
    }
    frames.push_back(std::move(frame));
}

namespace
{

// The fields of one JSON line that a voice stream needs. A field whose
// value has another type than these counts as absent, and the last value
// of a repeated key counts.
struct EventFields
{
    bool isObject = false;
    std::string event;
    std::string selector;
    std::optional<double> object;
    std::optional<double> outlet;
    bool hasAtoms = false;      // "atoms" is an array
    bool atomNotNumber = false; // and holds something but numbers and nulls
    std::vector<double> atoms;
};

enum class ValueKind
{
    number,
    null,
    string,
    other // true, false, an object, or an array but the atoms
};

// A top-level field of the line's object.
void takeField(EventFields& f, std::string_view key, ValueKind kind, double number,
               std::string_view text)
{
    const bool isNumber = kind == ValueKind::number;
    // A value of the wrong type clears what an earlier copy of the key stored:
    // {"outlet":2,"outlet":"x"} leaves outlet empty. An array of atoms goes to startAtoms()
    // instead, so "atoms" arriving here has some other type and withdraws any earlier array.
    if (key == "event")
        f.event = kind == ValueKind::string ? text : std::string_view();
    else if (key == "selector")
        f.selector = kind == ValueKind::string ? text : std::string_view();
    else if (key == "object")
        f.object = isNumber ? std::optional<double>(number) : std::nullopt;
    else if (key == "outlet")
        f.outlet = isNumber ? std::optional<double>(number) : std::nullopt;
    else if (key == "atoms")
        f.hasAtoms = false;
}

void startAtoms(EventFields& f)
{
    f.hasAtoms = true;
    f.atomNotNumber = false;
    f.atoms.clear();
}

// Any JSON line, through the general parser's events, without building
// its document.
class FieldsFromParser final : public nlohmann::json::json_sax_t
{
  public:
    explicit FieldsFromParser(EventFields& fields) : mFields(fields) {}

    bool null() override { return value(ValueKind::null); }
    bool boolean(bool) override { return value(ValueKind::other); }
    bool number_integer(number_integer_t v) override
    {
        return value(ValueKind::number, static_cast<double>(v));
    }
    bool number_unsigned(number_unsigned_t v) override
    {
        return value(ValueKind::number, static_cast<double>(v));
    }
    bool number_float(number_float_t v, const string_t&) override
    {
        return value(ValueKind::number, v);
    }
    bool string(string_t& text) override { return value(ValueKind::string, 0.0, text); }
    bool binary(binary_t&) override { return value(ValueKind::other); }
    bool start_object(std::size_t) override
    {
        // The line's own object opens at depth 0. An object further in counts as an unusable value
        // of the current key, and is reported before the depth rises so that value() sees the
        // depth of the key it belongs to.
        if (mDepth == 0)
            mFields.isObject = true;
        else
            value(ValueKind::other);
        ++mDepth;
        return true;
    }
    bool end_object() override
    {
        --mDepth;
        return true;
    }
    bool start_array(std::size_t) override
    {
        // Only an array directly under the top-level key opens the atoms. An array inside the
        // atoms comes in at depth 2 and goes to value(), which marks it as not a number.
        if (mDepth == 1 && mKey == "atoms")
            startAtoms(mFields);
        else
            value(ValueKind::other);
        ++mDepth;
        return true;
    }
    bool end_array() override
    {
        --mDepth;
        return true;
    }
    bool key(string_t& name) override
    {
        // Keys of nested objects are ignored, so mKey still names the top-level field after such
        // an object closes. In {"a":{"event":"outlet"}} the inner key sets nothing.
        if (mDepth == 1)
            mKey = name;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception&) override
    {
        return false;
    }

  private:
    bool value(ValueKind kind, double number = 0.0, std::string_view text = {})
    {
        // Depth 2 is also reached inside an object given as "atoms"; hasAtoms is false there,
        // since takeField() cleared it when the object opened. Deeper values, as in [1,[2]], match
        // neither branch: the inner array itself has already set atomNotNumber.
        if (mDepth == 2 && mKey == "atoms" && mFields.hasAtoms)
        {
            if (kind == ValueKind::number || kind == ValueKind::null)
                mFields.atoms.push_back(number);
            else
                mFields.atomNotNumber = true;
        }
        else if (mDepth == 1)
        {
            takeField(mFields, mKey, kind, number, text);
        }
        return true;
    }

    EventFields& mFields;
    // Number of objects and arrays open around the current value: 1 for a top-level field, 2 for
    // an element of its array.
    int mDepth = 0;
    std::string mKey;
};

// The lines tarno-max writes, read without the general parser, which
// spends most of its time on per-character bookkeeping: a flat object
// whose values are strings without escapes or bytes above 127, numbers,
// nulls, and arrays of numbers and nulls. Anything else, well-formed or
// not, is left to the general parser (scan() returns false), so both
// read every line alike.
class FlatEventScanner
{
  public:
    explicit FlatEventScanner(std::string_view line)
        : mAt(line.data()), mEnd(line.data() + line.size())
    {
    }

    bool scan(EventFields& f)
    {
        if (!take('{'))
            return false;
        f.isObject = true;
        if (!take('}'))
            for (;;)
            {
                std::string_view key;
                if (!string(key) || !take(':') || !field(f, key))
                    return false;
                if (take('}'))
                    break;
                if (!take(','))
                    return false;
            }
        skipSpace();
        return mAt == mEnd;
    }

  private:
    void skipSpace()
    {
        while (mAt != mEnd && (*mAt == ' ' || *mAt == '\t' || *mAt == '\n' || *mAt == '\r'))
            ++mAt;
    }
    bool take(char c)
    {
        skipSpace();
        if (mAt == mEnd || *mAt != c)
            return false;
        ++mAt;
        return true;
    }
    bool literal(std::string_view word)
    {
        if (static_cast<std::size_t>(mEnd - mAt) < word.size() ||
            std::string_view(mAt, word.size()) != word)
            return false;
        mAt += word.size();
        return true;
    }
    bool string(std::string_view& out)
    {
        if (!take('"'))
            return false;
        const char* start = mAt;
        for (; mAt != mEnd && *mAt != '"'; ++mAt)
        {
            const auto c = static_cast<unsigned char>(*mAt);
            if (c < 0x20 || c == '\\' || c >= 0x80)
                return false;
        }
        if (mAt == mEnd)
            return false;
        // The view points into the scanned line and is valid only as long as that line. Refusing
        // escapes is what lets the raw bytes stand as the string's value.
        out = std::string_view(start, static_cast<std::size_t>(mAt - start));
        ++mAt;
        return true;
    }
    bool digits()
    {
        if (mAt == mEnd || *mAt < '0' || *mAt > '9')
            return false;
        while (mAt != mEnd && *mAt >= '0' && *mAt <= '9')
            ++mAt;
        return true;
    }
    // A number in JSON's grammar, converted as the general parser does:
    // integers through 64-bit integers, others correctly rounded.
    bool number(double& out)
    {
        skipSpace();
        const char* start = mAt;
        const bool negative = mAt != mEnd && *mAt == '-';
        if (negative)
            ++mAt;
        // A leading 0 ends the integer part, as JSON has no 01: there the number reads as 0, and
        // the 1 left over fails the caller's test for a comma or closing bracket.
        if (mAt != mEnd && *mAt == '0')
            ++mAt;
        else if (!digits())
            return false;
        bool integer = true;
        if (mAt != mEnd && *mAt == '.')
        {
            ++mAt;
            integer = false;
            if (!digits())
                return false;
        }
        if (mAt != mEnd && (*mAt == 'e' || *mAt == 'E'))
        {
            ++mAt;
            integer = false;
            if (mAt != mEnd && (*mAt == '+' || *mAt == '-'))
                ++mAt;
            if (!digits())
                return false;
        }
        // An integer too large for its 64-bit type, such as one of twenty nines, falls through to
        // the floating-point conversion below. "-0" passes through the signed type and so gives
        // plain 0, without a sign.
        if (integer)
        {
            if (negative)
            {
                std::int64_t v = 0;
                if (std::from_chars(start, mAt, v).ec == std::errc())
                {
                    out = static_cast<double>(v);
                    return true;
                }
            }
            else
            {
                std::uint64_t v = 0;
                if (std::from_chars(start, mAt, v).ec == std::errc())
                {
                    out = static_cast<double>(v);
                    return true;
                }
            }
        }
        // Out of range (inf, or below the smallest denormal): the general
        // parser decides.
        const auto result = std::from_chars(start, mAt, out);
        return result.ec == std::errc() && result.ptr == mAt;
    }
    // A top-level field's value.
    bool field(EventFields& f, std::string_view key)
    {
        skipSpace();
        if (mAt == mEnd)
            return false;
        std::string_view text;
        if (*mAt == '"')
        {
            if (!string(text))
                return false;
            takeField(f, key, ValueKind::string, 0.0, text);
        }
        else if (*mAt == 'n')
        {
            if (!literal("null"))
                return false;
            takeField(f, key, ValueKind::null, 0.0, {});
        }
        else if (*mAt == '[')
        {
            if (key == "atoms")
            {
                startAtoms(f);
                return numbers(&f.atoms);
            }
            takeField(f, key, ValueKind::other, 0.0, {});
            return numbers(nullptr);
        }
        else
        {
            double value = 0.0;
            if (!number(value))
                return false;
            takeField(f, key, ValueKind::number, value, {});
        }
        return true;
    }
    // An array of numbers and nulls (null reads as 0), into out unless it
    // is null.
    bool numbers(std::vector<double>* out)
    {
        take('[');
        // Tested once, ahead of the loop, so that [] is accepted but a bracket after a comma is
        // not: [1,] fails in number().
        if (take(']'))
            return true;
        for (;;)
        {
            skipSpace();
            double v = 0.0;
            if (mAt != mEnd && *mAt == 'n')
            {
                if (!literal("null"))
                    return false;
            }
            else if (!number(v))
            {
                return false;
            }
            if (out != nullptr)
                out->push_back(v);
            if (take(']'))
                return true;
            if (!take(','))
                return false;
        }
    }

    const char* mAt;
    const char* mEnd;
};

EventFields readFields(const std::string& line)
{
    EventFields fields;
    if (FlatEventScanner(line).scan(fields))
        return fields;
    // A scan that gave up midway has already stored the fields it passed; the parser starts from
    // empty ones so that none of them linger.
    fields = EventFields{};
    FieldsFromParser parser(fields);
    bool parsed = false;
    try
    {
        parsed = nlohmann::json::sax_parse(line, &parser);
    }
    catch (const nlohmann::json::exception&)
    {
    }
    if (!parsed)
        throw VoiceStreamError("not a JSON line");
    return fields;
}

} // namespace

VoiceStream readVoiceJson(std::istream& in, int object)
{
    VoiceStream stream;
    std::vector<double> lists[3];
    double wanted = object; // 0 until the first object that sends a list
    int expected = 2;       // the outlet the next list of the frame comes from
    std::string line;
    int number = 0;
    while (std::getline(in, line))
    {
        ++number;
        const std::string where = "line " + std::to_string(number) + ": ";
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        EventFields event;
        try
        {
            event = readFields(line);
        }
        catch (const VoiceStreamError& e)
        {
            throw VoiceStreamError(where + e.what());
        }
        if (!event.isObject || event.event != "outlet" || event.selector != "list")
            continue;
        const double from = event.object.value_or(0.0);
        // An event without an object number has from = 0. If object 0 was asked for, wanted then
        // stays 0 and a later list event can still set it; once it is nonzero, other objects'
        // lists are skipped.
        if (wanted == 0.0)
            wanted = from;
        if (from != wanted)
            continue;
        const double outletNumber = event.outlet.value_or(-1.0);
        // A missing or fractional outlet is skipped like one beyond 2. Comparing as doubles means
        // that the cast below is exact.
        if (outletNumber != 0.0 && outletNumber != 1.0 && outletNumber != 2.0)
            continue;
        const int outlet = static_cast<int>(outletNumber);
        // The expected outlet runs 2, 1, 0 and back to 2, so a repeated or dropped list is caught
        // at the line where it shows: after outlet 2, another outlet 2 meets expected = 1.
        if (outlet != expected)
            throw VoiceStreamError(where + "outlet " + std::to_string(outlet) +
                                   " out of order (a frame sends outlets 2, 1, 0)");
        if (!event.hasAtoms)
            throw VoiceStreamError(where + "an outlet event without atoms");
        if (event.atomNotNumber)
            throw VoiceStreamError(where + "an atom that is not a number");
        lists[outlet] = std::move(event.atoms);
        if (outlet == 0)
        {
            try
            {
                // The order check lets outlet 0 through only after 2 and 1, so all three lists
                // were replaced during this frame and none is left from the one before.
                stream.addFrame(lists[2], lists[1], lists[0]);
            }
            catch (const VoiceStreamError& e)
            {
                throw VoiceStreamError(where + e.what());
            }
            expected = 2;
        }
        else
        {
            expected = outlet - 1;
        }
    }
    // Anything but 2 means that the input ended after outlet 2 or 1. Input with no voice lists at
    // all ends with expected still 2 and gives an empty stream, not an error.
    if (expected != 2)
        throw VoiceStreamError("the last frame is incomplete");
    return stream;
}

VoiceStream readVoiceJsonFile(const std::string& path, int object)
{
    if (path == "-")
    {
        try
        {
            return readVoiceJson(std::cin, object);
        }
        catch (const VoiceStreamError& e)
        {
            throw VoiceStreamError("standard input: " + std::string(e.what()));
        }
    }
    std::ifstream in(path);
    if (!in)
        throw VoiceStreamError(path + ": cannot read it");
    try
    {
        return readVoiceJson(in, object);
    }
    catch (const VoiceStreamError& e)
    {
        throw VoiceStreamError(path + ": " + e.what());
    }
}

} // namespace tarno::tools
