/*
 * Turns host events, attribute values, script errors, help and class listings into lines, as JSON
 * objects or as plain text by mFormat. What is meant for the output stream goes through write(),
 * which stops once mLost holds a failure, so the first cause is kept and later lines are dropped.
 * The free functions flushOutput and writeOutput hold no such state: they return the failure as
 * text, with an empty text for success.
 */
#include "tools/tarnomax/EventWriter.hpp"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>
#include <variant>

namespace tarno::tools
{

namespace
{

using Json = nlohmann::ordered_json;

// Integers and doubles stay apart, so a reader can tell 1 from 1.0. JSON has no infinity or NaN,
// so null stands for them. An atom that is neither number must hold a string.
Json atomJson(const hostsim::Atom& a)
{
    if (const auto* l = std::get_if<std::int64_t>(&a))
        return *l;
    if (const auto* d = std::get_if<double>(&a))
        return std::isfinite(*d) ? Json(*d) : Json(nullptr);
    return std::get<std::string>(a);
}

Json atomsJson(const hostsim::Atoms& atoms)
{
    // Made an array at once, so that no atoms print as [] and not as null.
    Json list = Json::array();
    for (const auto& a : atoms)
        list.push_back(atomJson(a));
    return list;
}

// An indent of -1 keeps the object on one line, and line breaks inside strings are escaped, so one
// line is one whole event.
std::string jsonLine(const Json& j)
{
    // Symbols are arbitrary bytes; invalid UTF-8 must not abort the run.
    return j.dump(-1, ' ', false, Json::error_handler_t::replace) + '\n';
}

// Why the last write or flush failed, as the system says it.
std::string writeFailure()
{
    // Relies on the caller setting errno to 0 before the operation; an old value would name the
    // wrong cause. If it is still 0, the system gave no reason.
    return errno != 0 ? std::strerror(errno) : "the stream refused it";
}

std::string quoted(const std::string& s)
{
    return "\"" + s + "\"";
}

// A null result means the code has no name here; both callers then show the number itself.
const char* typeName(int code)
{
    switch (code)
    {
    case 1:
        return "A_LONG";
    case 2:
        return "A_FLOAT";
    case 3:
        return "A_SYM";
    case 4:
        return "A_OBJ";
    case 8:
        return "A_GIMME";
    case 9:
        return "A_CANT";
    default:
        return nullptr;
    }
}

} // namespace

std::string flushOutput(std::ostream& out)
{
    errno = 0;
    out.flush();
    return out ? std::string() : writeFailure();
}

std::string writeOutput(std::ostream& out, const std::string& text)
{
    errno = 0;
    out << text;
    // The flush is left out after a failed insertion, because flushOutput clears errno and the
    // cause would be lost.
    return out ? flushOutput(out) : writeFailure();
}

// The codes 1, 4 and 7 give "A_LONG A_OBJ 7", and an empty list gives "none".
std::string typeNames(const std::vector<int>& types)
{
    if (types.empty())
        return "none";
    std::string text;
    for (int t : types)
    {
        if (!text.empty())
            text += ' ';
        const char* name = typeName(t);
        text += name ? name : std::to_string(t);
    }
    return text;
}

// Tries the event kinds in turn; a kind not tested for writes nothing.
void EventWriter::event(const hostsim::HostEvent& e)
{
    if (const auto* o = std::get_if<hostsim::OutletEvent>(&e))
    {
        if (mFormat == OutputFormat::json)
        {
            write(jsonLine(Json{{"event", "outlet"},
                                {"object", o->object},
                                {"outlet", o->outlet},
                                {"selector", o->selector},
                                {"atoms", atomsJson(o->atoms)}}));
            return;
        }
        std::string text = "outlet " + std::to_string(o->outlet) + ":";
        // The selector is shown only when it is not "list", so an empty list from outlet 0 leaves
        // just "outlet 0:".
        if (o->selector != "list")
            text += " " + hostsim::formatAtom(o->selector);
        if (!o->atoms.empty())
            text += " " + hostsim::formatAtoms(o->atoms);
        write(text + '\n');
    }
    else if (const auto* c = std::get_if<hostsim::ConsoleEvent>(&e))
    {
        if (mFormat == OutputFormat::json)
            write(jsonLine(Json{{"event", "console"},
                                {"object", c->object},
                                {"level", hostsim::levelName(c->level)},
                                {"text", c->text}}));
        else
            write(std::string(hostsim::levelName(c->level)) + ": " + c->text + '\n');
    }
    else if (const auto* t = std::get_if<hostsim::TouchEvent>(&e))
    {
        // A touch is reported in JSON only; the text format passes over it.
        if (mFormat == OutputFormat::json)
            write(
                jsonLine(Json{{"event", "touch"}, {"object", t->object}, {"name", t->attribute}}));
    }
}

void EventWriter::attribute(int object, const std::string& name, const hostsim::Atoms& atoms)
{
    if (mFormat == OutputFormat::json)
    {
        write(jsonLine(Json{
            {"event", "attr"}, {"object", object}, {"name", name}, {"atoms", atomsJson(atoms)}}));
        return;
    }
    std::string text = "attr " + name + ":";
    if (!atoms.empty())
        text += ' ' + hostsim::formatAtoms(atoms);
    write(text + '\n');
}

void EventWriter::scriptError(const std::string& script, int line, const std::string& text)
{
    // In JSON too the error goes to the error stream, for a person watching
    // while a program reads the events.
    if (mFormat == OutputFormat::json)
        write(
            jsonLine(Json{{"event", "error"}, {"script", script}, {"line", line}, {"text", text}}));
    // Puts out the events that led up to the error before the message, which matters when both
    // streams end at one terminal.
    flush();
    mErr << script << ':' << line << ": " << text << '\n';
}

// In text format the help goes out as given, with no newline added, so the text must bring its
// own.
void EventWriter::help(const std::string& text)
{
    if (mFormat == OutputFormat::json)
        write(jsonLine(Json{{"event", "help"}, {"text", text}}));
    else
        write(text);
}

// Both formats give the class, then its methods, then its attributes. JSON lines each repeat the
// class name and can be read alone; text lines depend on the class line before them.
void EventWriter::classListing(const hostsim::ClassInfo& info)
{
    if (mFormat == OutputFormat::json)
    {
        write(jsonLine(Json{{"event", "class"}, {"name", info.name}}));
        for (const auto& m : info.methods)
        {
            Json types = Json::array();
            for (int t : m.types)
            {
                const char* name = typeName(t);
                // Names go in as strings and unnamed codes as numbers, so the array can hold both.
                types.push_back(name ? Json(name) : Json(t));
            }
            write(jsonLine(Json{
                {"event", "method"}, {"class", info.name}, {"name", m.name}, {"types", types}}));
        }
        for (const auto& a : info.attributes)
        {
            Json j{{"event", "attribute"}, {"class", info.name},      {"name", a.name},
                   {"type", a.type},       {"readable", a.hasGetter}, {"settable", a.hasSetter}};
            // Starts as an object so that an attribute without properties shows {} and not null.
            Json properties = Json::object();
            for (const auto& p : a.properties)
                properties[p.first] = p.second;
            j["properties"] = properties;
            // The key is there only when the attribute has a clip. An open end is null, which
            // cannot be taken for a limit of 0.
            if (a.hasClip)
                j["clip"] = Json{{"min", a.clip.useMin ? Json(a.clip.min) : Json(nullptr)},
                                 {"max", a.clip.useMax ? Json(a.clip.max) : Json(nullptr)}};
            write(jsonLine(j));
        }
        return;
    }
    write("class " + info.name + '\n');
    for (const auto& m : info.methods)
        write("method " + m.name + ": " + typeNames(m.types) + '\n');
    for (const auto& a : info.attributes)
    {
        std::string text = "attribute " + a.name + ": " + a.type;
        // The editor's usual reading order, then anything else by name.
        auto property = [&text](const std::string& key, const std::string& value)
        { text += ", " + key + ' ' + (key == "enumvals" ? value : quoted(value)); };
        // count() is asked before at(), which throws for a missing key. Of all the properties only
        // enumvals is written without added quotes.
        const char* const first[] = {"label", "style", "enumvals"};
        for (const char* key : first)
            if (a.properties.count(key) != 0)
                property(key, a.properties.at(key));
        // Skips the three keys handled above, so that none appears twice.
        for (const auto& p : a.properties)
            if (p.first != "label" && p.first != "style" && p.first != "enumvals")
                property(p.first, p.second);
        if (a.hasClip)
        {
            // Both ends are always written, with "-" for an open one, so the first is the minimum
            // and the second the maximum.
            text += ", clip";
            text += ' ' + (a.clip.useMin ? hostsim::formatAtom(a.clip.min) : std::string("-"));
            text += ' ' + (a.clip.useMax ? hostsim::formatAtom(a.clip.max) : std::string("-"));
        }
        if (!a.hasSetter)
            text += ", read-only";
        write(text + '\n');
    }
}

// Does nothing once a failure is held, so a later error cannot replace the first cause.
void EventWriter::flush()
{
    if (mLost.empty())
        mLost = flushOutput(mOut);
}

// Does not flush: a line that only reached the buffer counts as written here, and its failure may
// show at a later write or in flush().
void EventWriter::write(const std::string& line)
{
    // One insertion per line, so that a flush from elsewhere (the end of
    // the process on a signal) never cuts a line in two.
    if (!mLost.empty())
        return;
    // Cleared so that writeFailure() reports this insertion's cause and not an older one.
    errno = 0;
    mOut << line;
    if (!mOut)
        mLost = writeFailure();
}

} // namespace tarno::tools
