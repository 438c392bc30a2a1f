/*
 * Holds the process-wide tables of symbols, classes, attributes and modules, and the lookups on a
 * class's own methods and attributes. Classes and attributes are created empty here, filled in by
 * the caller, and a class can be found by name once registerClass has entered it. The records sit
 * behind unique_ptrs, so the plain pointers handed out stay good while the tables grow. Only
 * intern takes a lock.
 */
#include "hostsim/Registry.hpp"

#include <algorithm>
#include <cstring>

// --- class records -----------------------------------------------------------

const tarno::hostsim::MethodRecord* maxclass::findMethod(const std::string& methodName) const
{
    // The first match wins if a name was added twice. The result points into the vector, so adding
    // a method can invalidate it.
    for (const auto& m : methods)
        if (m.name == methodName)
            return &m;
    return nullptr;
}

tarno::hostsim::AttrRecord* maxclass::findAttribute(const std::string& attrName) const
{
    // Unlike a method, the record found belongs to the registry, so its address survives changes
    // to this list.
    for (auto* a : attributes)
        if (a->name == attrName)
            return a;
    return nullptr;
}

// The library-private definition of the table the module fetches at load;
// the module itself never looks inside.
struct common_symbols_table
{
    // commonSymbols fills these fields one by one; a field added here stays null until it gets a
    // line there.
    t_symbol* s_nothing;
    t_symbol* s_bang;
    t_symbol* s_int;
    t_symbol* s_long;
    t_symbol* s_float;
    t_symbol* s_float64;
    t_symbol* s_list;
    t_symbol* s_symbol;
    t_symbol* s_anything;
    t_symbol* s_atom;
    t_symbol* s_atom_long;
    t_symbol* s_dumpout;
    t_symbol* s_box;
    t_symbol* s_label;
    t_symbol* s_style;
    t_symbol* s_enumvals;
    t_symbol* s_dsp64;
    t_symbol* s_notify;
    t_symbol* s_assist;
};

namespace tarno::hostsim
{

Registry& Registry::instance()
{
    // Never destroyed: module destructors that run at exit may still ask for
    // symbols.
    static Registry* registry = new Registry();
    return *registry;
}

// Equal texts give the same symbol, so symbols can be compared by address. A null text is treated
// as an empty one.
t_symbol* Registry::intern(const char* text)
{
    const std::string key = text ? text : "";
    std::lock_guard<std::mutex> lock(mSymbolMutex);
    auto it = mSymbols.find(key);
    if (it != mSymbols.end())
        return it->second.get();
    // The symbol's name needs a buffer that outlives the caller's text. The extra byte is for the
    // terminator: "bang" takes five.
    auto storage = std::make_unique<char[]>(key.size() + 1);
    std::memcpy(storage.get(), key.c_str(), key.size() + 1);
    auto sym = std::make_unique<t_symbol>();
    sym->s_name = storage.get();
    sym->s_thing = nullptr;
    // Moving the owner into the vector leaves the characters where they are, so s_name stays
    // valid.
    mSymbolText.push_back(std::move(storage));
    return mSymbols.emplace(key, std::move(sym)).first->second.get();
}

t_class* Registry::newClass()
{
    mClasses.push_back(std::make_unique<t_class>());
    return mClasses.back().get();
}

// Compares addresses without reading through c, so a pointer of unknown origin can be tested.
bool Registry::isClass(const t_class* c) const
{
    return c != nullptr && std::any_of(mClasses.begin(), mClasses.end(),
                                       [c](const auto& p) { return p.get() == c; });
}

AttrRecord* Registry::newAttribute()
{
    auto rec = std::make_unique<AttrRecord>();
    AttrRecord* raw = rec.get();
    // Keyed by the header's address, which is what the module holds and passes back to
    // attribute().
    mAttributes.emplace(&raw->header, std::move(rec));
    return raw;
}

AttrRecord* Registry::attribute(const t_object* attr) const
{
    auto it = mAttributes.find(attr);
    return it == mAttributes.end() ? nullptr : it->second.get();
}

// The class must have its name by now. Registering the same name again in a namespace replaces the
// entry, while the earlier class itself lives on in mClasses.
void Registry::registerClass(const std::string& nameSpace, t_class* c)
{
    mNamespaces[nameSpace][c->name] = c;
}

t_class* Registry::findClass(const std::string& nameSpace, const std::string& name) const
{
    auto ns = mNamespaces.find(nameSpace);
    if (ns == mNamespaces.end())
        return nullptr;
    auto it = ns->second.find(name);
    return it == ns->second.end() ? nullptr : it->second;
}

// The names come out sorted, as the map keeps them; an unknown namespace gives an empty list.
std::vector<std::string> Registry::classNames(const std::string& nameSpace) const
{
    std::vector<std::string> names;
    auto ns = mNamespaces.find(nameSpace);
    if (ns != mNamespaces.end())
        for (const auto& entry : ns->second)
            names.push_back(entry.first);
    return names;
}

// Paths are compared as text, so the caller must pass the same canonical form here and to
// addModule.
bool Registry::moduleLoaded(const std::string& canonicalPath) const
{
    return mModules.count(canonicalPath) != 0;
}

void Registry::addModule(const std::string& canonicalPath, void* handle)
{
    mModules[canonicalPath] = handle;
}

t_common_symbols_table* Registry::commonSymbols()
{
    // Built on the first call; later calls return the same table.
    if (mCommonSymbols == nullptr)
    {
        auto* t = new t_common_symbols_table();
        t->s_nothing = intern("");
        t->s_bang = intern("bang");
        t->s_int = intern("int");
        t->s_long = intern("long");
        t->s_float = intern("float");
        t->s_float64 = intern("float64");
        t->s_list = intern("list");
        t->s_symbol = intern("symbol");
        t->s_anything = intern("anything");
        t->s_atom = intern("atom");
        t->s_atom_long = intern("atom_long");
        t->s_dumpout = intern("dumpout");
        t->s_box = intern("box");
        t->s_label = intern("label");
        t->s_style = intern("style");
        t->s_enumvals = intern("enumvals");
        t->s_dsp64 = intern("dsp64");
        t->s_notify = intern("notify");
        t->s_assist = intern("assist");
        mCommonSymbols = t;
    }
    return mCommonSymbols;
}

} // namespace tarno::hostsim
