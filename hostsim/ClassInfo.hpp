#pragma once

// A registered class as the host's table holds it: its methods with their
// argument type codes and its attributes with what editors are told about
// them. Copies, taken when asked for; they do not follow later registration.

#include "hostsim/Export.hpp"

#include <map>
#include <string>
#include <vector>

namespace tarno::hostsim
{

struct MethodInfo
{
    std::string name;
    std::vector<int> types; // host type codes as registered: {8} A_GIMME, {9} A_CANT, {} none

    bool isPrivate() const noexcept { return types.size() == 1 && types[0] == 9; }
};

struct ClipFilter
{
    double min = 0.0;
    double max = 0.0;
    bool useMin = false;
    bool useMax = false;
};

struct AttributeInfo
{
    std::string name;
    std::string type; // the type symbol's text: "long", "atom_long", "float64", "atom", ...
    long flags = 0;
    bool hasGetter = false; // a registered getter, or an offset the host reads
    bool hasSetter = false; // a registered setter, or an offset the host writes
    long offset = -1;       // byte offset of an offset attribute, -1 for the others
    bool hasClip = false;
    ClipFilter clip;
    // Properties recorded by class_attr_addattr_parse/_format, by name
    // ("label", "style", "enumvals", ...): the parse text, or the formatted
    // values joined by spaces (a symbol contributes its name).
    std::map<std::string, std::string> properties;

    std::string property(const std::string& key) const
    {
        auto it = properties.find(key);
        return it == properties.end() ? std::string() : it->second;
    }
    std::string label() const { return property("label"); }
    std::string style() const { return property("style"); }
    std::string enumvals() const { return property("enumvals"); }
};

struct ClassInfo
{
    std::string name;
    long size = 0; // record size given to class_new
    bool dspInit = false;
    bool dumpoutWrap = false;
    std::vector<MethodInfo> methods;       // in registration order
    std::vector<AttributeInfo> attributes; // in registration order

    const MethodInfo* method(const std::string& methodName) const
    {
        for (const auto& m : methods)
            if (m.name == methodName)
                return &m;
        return nullptr;
    }
    const AttributeInfo* attribute(const std::string& attrName) const
    {
        for (const auto& a : attributes)
            if (a.name == attrName)
                return &a;
        return nullptr;
    }
};

} // namespace tarno::hostsim
