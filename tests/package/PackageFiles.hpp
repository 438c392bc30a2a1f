#pragma once

// Readers for the package's hand-written files, for tests that hold them
// against the class the built module registers.

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <tinyxml2.h>
#include <vector>

namespace tarno::packagetest
{

// The objects of the package, as the package description and the
// reference pages name them: two voice objects and the analyser, a signal
// object, which feeds them.
inline const std::vector<std::string> kPackageObjects{"tarno.voiceallocator", "tarno.voicekeeper",
                                                      "tarno.peaks~"};

inline bool isSignalObject(const std::string& name)
{
    return !name.empty() && name.back() == '~';
}

inline bool isVoiceObject(const std::string& name)
{
    return !isSignalObject(name) &&
           std::find(kPackageObjects.begin(), kPackageObjects.end(), name) != kPackageObjects.end();
}

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        ADD_FAILURE() << "cannot open " << path;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline nlohmann::json readJson(const std::string& path)
{
    return nlohmann::json::parse(readFile(path));
}

// All the text below an element, markup removed, white space as written.
inline std::string textOf(const tinyxml2::XMLNode* node)
{
    std::string text;
    for (const auto* child = node ? node->FirstChild() : nullptr; child;
         child = child->NextSibling())
    {
        if (const auto* t = child->ToText())
            text += t->Value();
        else
            text += textOf(child);
    }
    return text;
}

inline std::string attributeOf(const tinyxml2::XMLElement* e, const char* name)
{
    const char* value = e ? e->Attribute(name) : nullptr;
    return value ? value : "";
}

// The children named `name` of the element `list` below `parent`, in order.
inline std::vector<const tinyxml2::XMLElement*> childrenOf(const tinyxml2::XMLElement* parent,
                                                           const char* list, const char* name)
{
    std::vector<const tinyxml2::XMLElement*> found;
    const auto* l = parent ? parent->FirstChildElement(list) : nullptr;
    for (const auto* e = l ? l->FirstChildElement(name) : nullptr; e;
         e = e->NextSiblingElement(name))
        found.push_back(e);
    return found;
}

// One attribute of the reference page with the properties listed below it
// ("label", "style", "default", ...): their value, or for "enumvals" the
// option names joined as the class registers them.
struct DocumentedAttribute
{
    std::string name;
    std::string type;
    std::string get;
    std::string set;
    std::string digest;
    std::string description;
    std::map<std::string, std::string> properties;

    std::optional<std::string> property(const std::string& key) const
    {
        auto it = properties.find(key);
        if (it == properties.end())
            return std::nullopt;
        return it->second;
    }
};

// The options of an "enumvals" text: each quoted, followed by one space.
inline std::string joinEnumvals(const std::vector<std::string>& options)
{
    std::string text;
    for (const auto& o : options)
        text += "\"" + o + "\" ";
    return text;
}

inline std::vector<DocumentedAttribute> documentedAttributes(const tinyxml2::XMLElement* root)
{
    std::vector<DocumentedAttribute> documented;
    for (const auto* a : childrenOf(root, "attributelist", "attribute"))
    {
        DocumentedAttribute d{attributeOf(a, "name"),
                              attributeOf(a, "type"),
                              attributeOf(a, "get"),
                              attributeOf(a, "set"),
                              textOf(a->FirstChildElement("digest")),
                              textOf(a->FirstChildElement("description")),
                              {}};
        for (const auto* p : childrenOf(a, "attributelist", "attribute"))
        {
            const std::string key = attributeOf(p, "name");
            if (key == "enumvals")
            {
                std::vector<std::string> options;
                for (const auto* e : childrenOf(p, "enumlist", "enum"))
                    options.push_back(attributeOf(e, "name"));
                d.properties[key] = joinEnumvals(options);
            }
            else
            {
                d.properties[key] = attributeOf(p, "value");
            }
        }
        documented.push_back(std::move(d));
    }
    return documented;
}

// A PCM WAV file as the help patches play it: its layout and its samples
// as -1 to 1.
struct WavSound
{
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    std::vector<double> samples; // interleaved
};

// The "fmt " and "data" chunks of a 16-bit PCM WAV file; any other layout
// fails the test.
inline WavSound readWav(const std::string& path)
{
    const std::string bytes = readFile(path);
    auto number = [&bytes](std::size_t at, std::size_t size)
    {
        std::uint32_t v = 0;
        for (std::size_t i = size; i-- > 0;)
            v = (v << 8) | static_cast<unsigned char>(bytes.at(at + i));
        return v;
    };
    WavSound sound;
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
    {
        ADD_FAILURE() << path << " is not a WAV file";
        return sound;
    }
    for (std::size_t at = 12; at + 8 <= bytes.size();)
    {
        const std::string id = bytes.substr(at, 4);
        const std::size_t size = number(at + 4, 4);
        if (at + 8 + size > bytes.size())
        {
            ADD_FAILURE() << path << ": chunk " << id << " runs past the end";
            break;
        }
        if (id == "fmt ")
        {
            EXPECT_EQ(number(at + 8, 2), 1u) << path << " is not PCM";
            sound.channels = static_cast<int>(number(at + 10, 2));
            sound.sampleRate = static_cast<int>(number(at + 12, 4));
            sound.bitsPerSample = static_cast<int>(number(at + 22, 2));
        }
        else if (id == "data")
        {
            if (sound.bitsPerSample != 16)
            {
                ADD_FAILURE() << path << ": " << sound.bitsPerSample << " bits, not 16";
                break;
            }
            for (std::size_t i = 0; i + 1 < size; i += 2)
                sound.samples.push_back(static_cast<std::int16_t>(number(at + 8 + i, 2)) / 32768.0);
        }
        at += 8 + size + (size & 1);
    }
    return sound;
}

} // namespace tarno::packagetest
