#pragma once

// Readers for the package's hand-written files, for tests that hold them
// against the class the built module registers.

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
// reference pages name them. The analyser is written apart from the voice
// objects; the pages point to it already.
inline const std::vector<std::string> kPackageObjects{"tarno.voiceallocator", "tarno.voicekeeper",
                                                      "tarno.peaks~"};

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

} // namespace tarno::packagetest
