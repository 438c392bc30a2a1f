#pragma once

// What the host keeps for the life of the process: symbols, classes with
// their methods and attributes, and the loaded modules. Modules are never
// unloaded, so nothing a module registered may go away, and the registry is
// never destroyed, so module destructors that run at exit still find their
// symbols. Objects, by contrast, belong to the live Host (HostState.hpp).

#include "hostsim/ClassInfo.hpp"
#include "maxapi/maxapi.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace tarno::hostsim
{

// Host methods are registered through the variadic `method` type and called
// with their real signature; the detour through void(*)() is the portable
// way to say so without a cast-function-type warning.
template <class F> F callAs(method m) noexcept
{
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(m));
}

struct AttrRecord
{
    t_object header{}; // what the class and the module see: &header
    std::string name;
    std::string type;
    long flags = 0;
    method get = nullptr;
    method set = nullptr;
    long offset = -1;
    bool hasClip = false;
    ClipFilter clip;
    std::map<std::string, std::string> properties;

    bool readable() const noexcept { return get != nullptr || offset >= 0; }
    bool writable() const noexcept { return set != nullptr || offset >= 0; }
};

struct MethodRecord
{
    std::string name;
    method fn = nullptr;
    std::vector<int> types;

    bool isPrivate() const noexcept { return types.size() == 1 && types[0] == A_CANT; }
    bool takesNothing() const noexcept { return types.empty(); }
    bool isGimme() const noexcept { return types.size() == 1 && types[0] == A_GIMME; }
    bool takesLong() const noexcept { return types.size() == 1 && types[0] == A_LONG; }
    bool takesFloat() const noexcept { return types.size() == 1 && types[0] == A_FLOAT; }
};

} // namespace tarno::hostsim

// The C interface names the class record only by this tag.
struct maxclass
{
    std::string name;
    method create = nullptr;
    method destroy = nullptr;
    long size = 0;
    bool dspInit = false;
    bool dumpoutWrap = false;
    std::vector<tarno::hostsim::MethodRecord> methods;
    std::vector<tarno::hostsim::AttrRecord*> attributes;

    const tarno::hostsim::MethodRecord* findMethod(const std::string& methodName) const;
    tarno::hostsim::AttrRecord* findAttribute(const std::string& attrName) const;
};

namespace tarno::hostsim
{

class Registry
{
  public:
    static Registry& instance();

    t_symbol* intern(const char* text);

    t_class* newClass();
    bool isClass(const t_class* c) const;
    AttrRecord* newAttribute();
    AttrRecord* attribute(const t_object* attr) const;

    void registerClass(const std::string& nameSpace, t_class* c);
    t_class* findClass(const std::string& nameSpace, const std::string& name) const;
    std::vector<std::string> classNames(const std::string& nameSpace) const;

    // returns: true when the file was loaded before (its ext_main has run).
    bool moduleLoaded(const std::string& canonicalPath) const;
    void addModule(const std::string& canonicalPath, void* handle);

    t_common_symbols_table* commonSymbols();

  private:
    Registry() = default;

    std::mutex mSymbolMutex;
    std::unordered_map<std::string, std::unique_ptr<t_symbol>> mSymbols;
    std::vector<std::unique_ptr<char[]>> mSymbolText;

    std::vector<std::unique_ptr<t_class>> mClasses;
    std::unordered_map<const t_object*, std::unique_ptr<AttrRecord>> mAttributes;
    std::map<std::string, std::map<std::string, t_class*>> mNamespaces;
    std::map<std::string, void*> mModules;
    t_common_symbols_table* mCommonSymbols = nullptr;
};

} // namespace tarno::hostsim
