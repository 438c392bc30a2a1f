#include "hostsim/HostState.hpp"

#include "hostsim/HostError.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace
{

// Deep enough for any real patch; a feedback loop through connections stops
// here instead of overflowing the stack.
constexpr int kMaxDepth = 256;

// Written into the header of every record this host hands out.
constexpr t_ptr_int kObjectMagic = 0x74726e6f;

// An offset attribute's member is read and written with exactly the size its
// type symbol names: "char" 1 byte, "long" the target's long, "atom_long" 8,
// "float32" 4, "float64" 8. A member of another size registered under one of
// these names gets too many or too few bytes, as it would in the real host.
enum class OffsetKind
{
    unknown,
    cChar,
    cLong,
    atomLong,
    float64,
    float32
};

OffsetKind offsetKind(const std::string& type) noexcept
{
    if (type == "char")
        return OffsetKind::cChar;
    if (type == "long")
        return OffsetKind::cLong;
    if (type == "atom_long")
        return OffsetKind::atomLong;
    if (type == "float64")
        return OffsetKind::float64;
    if (type == "float32")
        return OffsetKind::float32;
    return OffsetKind::unknown;
}

size_t offsetSize(OffsetKind kind) noexcept
{
    switch (kind)
    {
    case OffsetKind::cChar:
        return 1;
    case OffsetKind::cLong:
        return sizeof(long);
    case OffsetKind::atomLong:
        return sizeof(t_atom_long);
    case OffsetKind::float64:
        return sizeof(double);
    case OffsetKind::float32:
        return sizeof(float);
    case OffsetKind::unknown:
        break;
    }
    return 0;
}

double clipValue(double v, const tarno::hostsim::ClipFilter& clip) noexcept
{
    if (clip.useMin && v < clip.min)
        v = clip.min;
    if (clip.useMax && v > clip.max)
        v = clip.max;
    return v;
}

void clipAtom(t_atom& a, const tarno::hostsim::ClipFilter& clip) noexcept
{
    if (a.a_type == A_FLOAT)
    {
        a.a_w.w_float = clipValue(a.a_w.w_float, clip);
    }
    else if (a.a_type == A_LONG)
    {
        const double v = static_cast<double>(a.a_w.w_long);
        const double clipped = clipValue(v, clip);
        if (clipped != v)
            a.a_w.w_long = static_cast<t_atom_long>(clipped);
    }
}

bool isAttributeArgument(const t_atom& a) noexcept
{
    return a.a_type == A_SYM && a.a_w.w_sym != nullptr && a.a_w.w_sym->s_name[0] == '@';
}

} // namespace

// --- class records -----------------------------------------------------------

const tarno::hostsim::MethodRecord* maxclass::findMethod(const std::string& methodName) const
{
    for (const auto& m : methods)
        if (m.name == methodName)
            return &m;
    return nullptr;
}

tarno::hostsim::AttrRecord* maxclass::findAttribute(const std::string& attrName) const
{
    for (auto* a : attributes)
        if (a->name == attrName)
            return a;
    return nullptr;
}

// The library-private definition of the table the module fetches at load;
// the module itself never looks inside.
struct common_symbols_table
{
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

// --- atoms -------------------------------------------------------------------

Atom toAtom(const t_atom& a)
{
    switch (a.a_type)
    {
    case A_LONG:
        return a.a_w.w_long;
    case A_FLOAT:
        return a.a_w.w_float;
    case A_SYM:
        return std::string(a.a_w.w_sym ? a.a_w.w_sym->s_name : "");
    default:
        return std::string();
    }
}

t_atom toHostAtom(const Atom& a)
{
    t_atom out{};
    if (const auto* l = std::get_if<std::int64_t>(&a))
    {
        out.a_type = A_LONG;
        out.a_w.w_long = *l;
    }
    else if (const auto* d = std::get_if<double>(&a))
    {
        out.a_type = A_FLOAT;
        out.a_w.w_float = *d;
    }
    else
    {
        out.a_type = A_SYM;
        out.a_w.w_sym = Registry::instance().intern(std::get<std::string>(a).c_str());
    }
    return out;
}

std::vector<t_atom> toHostAtoms(const Atoms& atoms)
{
    std::vector<t_atom> out;
    out.reserve(atoms.size());
    for (const auto& a : atoms)
        out.push_back(toHostAtom(a));
    return out;
}

Atoms toAtoms(long ac, const t_atom* av)
{
    Atoms out;
    if (av == nullptr || ac <= 0)
        return out;
    out.reserve(static_cast<size_t>(ac));
    for (long i = 0; i < ac; ++i)
        out.push_back(toAtom(av[i]));
    return out;
}

// --- registry ----------------------------------------------------------------

Registry& Registry::instance()
{
    // Never destroyed: module destructors that run at exit may still ask for
    // symbols.
    static Registry* registry = new Registry();
    return *registry;
}

t_symbol* Registry::intern(const char* text)
{
    const std::string key = text ? text : "";
    std::lock_guard<std::mutex> lock(mSymbolMutex);
    auto it = mSymbols.find(key);
    if (it != mSymbols.end())
        return it->second.get();
    auto storage = std::make_unique<char[]>(key.size() + 1);
    std::memcpy(storage.get(), key.c_str(), key.size() + 1);
    auto sym = std::make_unique<t_symbol>();
    sym->s_name = storage.get();
    sym->s_thing = nullptr;
    mSymbolText.push_back(std::move(storage));
    return mSymbols.emplace(key, std::move(sym)).first->second.get();
}

t_class* Registry::newClass()
{
    mClasses.push_back(std::make_unique<t_class>());
    return mClasses.back().get();
}

bool Registry::isClass(const t_class* c) const
{
    return c != nullptr && std::any_of(mClasses.begin(), mClasses.end(),
                                       [c](const auto& p) { return p.get() == c; });
}

AttrRecord* Registry::newAttribute()
{
    auto rec = std::make_unique<AttrRecord>();
    AttrRecord* raw = rec.get();
    mAttributes.emplace(&raw->header, std::move(rec));
    return raw;
}

AttrRecord* Registry::attribute(const t_object* attr) const
{
    auto it = mAttributes.find(attr);
    return it == mAttributes.end() ? nullptr : it->second.get();
}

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

std::vector<std::string> Registry::classNames(const std::string& nameSpace) const
{
    std::vector<std::string> names;
    auto ns = mNamespaces.find(nameSpace);
    if (ns != mNamespaces.end())
        for (const auto& entry : ns->second)
            names.push_back(entry.first);
    return names;
}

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

// --- instances ---------------------------------------------------------------

int Instance::outletIndex(const OutletRecord* o) const
{
    for (size_t i = 0; i < outlets.size(); ++i)
        if (outlets[i].get() == o)
            return static_cast<int>(i);
    return -1;
}

int Instance::signalOutlets() const
{
    return static_cast<int>(std::count_if(outlets.begin(), outlets.end(),
                                          [](const auto& o) { return o->type == "signal"; }));
}

// --- host state --------------------------------------------------------------

HostState* HostState::sCurrent = nullptr;

HostState::HostState()
{
    sCurrent = this;
}

HostState::~HostState()
{
    // The listener's captures may be gone already (it often lives on the
    // stack of whoever owns the Host); tear-down lines are only recorded.
    listener = nullptr;
    try
    {
        while (!mInstances.empty())
            freeObject(mInstances.rbegin()->second->record);
    }
    catch (...)
    {
        // Tear-down goes on; a failure here has nobody left to tell.
    }
    mProxies.clear();
    sCurrent = nullptr;
}

HostState* HostState::current() noexcept
{
    return sCurrent;
}

Instance* HostState::newInstance(t_class* c)
{
    const size_t size = std::max(static_cast<size_t>(std::max(c->size, 0L)), sizeof(t_object));
    void* memory = std::calloc(1, size);
    if (memory == nullptr)
        throw std::bad_alloc();
    auto inst = std::make_unique<Instance>();
    inst->number = mNextNumber++;
    inst->cls = c;
    inst->record = static_cast<t_object*>(memory);
    inst->record->o_magic = kObjectMagic;
    Instance* raw = inst.get();
    mByRecord.emplace(memory, raw);
    mInstances.emplace(raw->number, std::move(inst));
    return raw;
}

bool HostState::freeObject(void* x)
{
    if (x == nullptr)
        return false;
    if (auto it = mProxies.find(x); it != mProxies.end())
    {
        if (Instance* owner = it->second->owner)
        {
            if (owner->freeing && owner->inDspChain)
                fault(*owner, "freed a proxy before z_dsp_free, while the DSP chain still "
                              "holds the object");
            auto& list = owner->proxies;
            list.erase(std::remove(list.begin(), list.end(), it->second.get()), list.end());
        }
        mProxies.erase(it);
        return true;
    }
    Instance* inst = instanceOf(x);
    if (inst == nullptr)
        return false;
    if (inst->freeing)
        return true;
    inst->freeing = true;
    if (inst->cls->destroy != nullptr)
        callAs<void (*)(void*)>(inst->cls->destroy)(inst->record);
    if (inst->inDspChain)
        fault(*inst, "freed without z_dsp_free: the DSP chain would point at freed memory");

    // Proxies the object kept stay alive and countable: the host cannot know
    // what else still points at them.
    for (auto* p : inst->proxies)
        p->owner = nullptr;
    for (const auto& o : inst->outlets)
        mOutlets.erase(o.get());
    const int number = inst->number;
    for (auto& entry : mInstances)
        for (auto& o : entry.second->outlets)
        {
            auto& c = o->connections;
            c.erase(std::remove_if(c.begin(), c.end(),
                                   [number](const Connection& k) { return k.object == number; }),
                    c.end());
        }
    mByRecord.erase(inst->record);
    std::free(inst->record);
    mInstances.erase(number);
    return true;
}

void HostState::dspSetup(t_pxobject* x, long nsignals)
{
    Instance* inst = instanceOf(x);
    if (inst == nullptr)
        return;
    if (!inst->cls->dspInit)
    {
        errorFor(*inst, "z_dsp_setup called for a class without class_dspinit");
        return;
    }
    if (static_cast<size_t>(std::max(inst->cls->size, 0L)) < sizeof(t_pxobject))
    {
        errorFor(*inst, "z_dsp_setup called for a record smaller than the signal-object header");
        return;
    }
    x->z_in = nsignals;
    x->z_proxy = nullptr;
    x->z_disabled = 0;
    x->z_count = 0;
    x->z_misc = 0;
    inst->dspSetUp = true;
}

void HostState::dspFree(t_pxobject* x)
{
    Instance* inst = instanceOf(x);
    if (inst == nullptr)
        return;
    inst->dspFreed = true;
    inst->inDspChain = false;
}

Instance* HostState::instanceOf(const void* x) const
{
    auto it = mByRecord.find(x);
    return it == mByRecord.end() ? nullptr : it->second;
}

Instance* HostState::ownerOf(const void* x) const
{
    if (Instance* inst = instanceOf(x))
        return inst;
    if (ProxyRecord* p = proxyOf(x))
        return p->owner;
    return nullptr;
}

ProxyRecord* HostState::proxyOf(const void* x) const
{
    auto it = mProxies.find(x);
    return it == mProxies.end() ? nullptr : it->second.get();
}

OutletRecord* HostState::outletOf(const void* o) const
{
    auto it = mOutlets.find(o);
    return it == mOutlets.end() ? nullptr : it->second;
}

Instance* HostState::byNumber(int number) const
{
    auto it = mInstances.find(number);
    return it == mInstances.end() ? nullptr : it->second.get();
}

Instance& HostState::checkedByNumber(int number) const
{
    Instance* inst = byNumber(number);
    if (inst == nullptr)
        throw HostError("object " + std::to_string(number) + " does not exist");
    return *inst;
}

void* HostState::newProxy(Instance& owner, long id, long* inletLocation)
{
    auto p = std::make_unique<ProxyRecord>();
    p->owner = &owner;
    p->id = id;
    p->inletLocation = inletLocation;
    ProxyRecord* raw = p.get();
    mProxies.emplace(&raw->header, std::move(p));
    owner.proxies.push_back(raw);
    return &raw->header;
}

OutletRecord* HostState::newOutlet(Instance& owner, const char* type)
{
    auto o = std::make_unique<OutletRecord>();
    o->owner = &owner;
    o->type = type ? type : "";
    OutletRecord* raw = o.get();
    owner.outlets.insert(owner.outlets.begin(), std::move(o));
    mOutlets.emplace(raw, raw);
    return raw;
}

std::vector<int> HostState::objectNumbers() const
{
    std::vector<int> numbers;
    for (const auto& entry : mInstances)
        numbers.push_back(entry.first);
    return numbers;
}

// --- messages ----------------------------------------------------------------

namespace
{

void setInlet(Instance& obj, long inlet) noexcept
{
    obj.currentInlet = inlet;
    for (auto* p : obj.proxies)
        if (p->inletLocation != nullptr)
            *p->inletLocation = inlet;
}

} // namespace

void HostState::errorFor(Instance& obj, const std::string& text)
{
    console(obj.record, ConsoleLevel::error, obj.cls->name + ": " + text);
}

void HostState::fault(Instance& obj, const std::string& text)
{
    errorFor(obj, text);
    holdException(std::make_exception_ptr(HostError(obj.cls->name + ": " + text)));
}

void HostState::dispatch(Instance& obj, long inlet, t_symbol* selector, long ac, t_atom* av)
{
    // Once a loop has been stopped, every delivery of the same chain is
    // dropped until the outermost call returns: an outlet wired to several
    // inlets would otherwise restart the loop from each of them, and the
    // deliveries would multiply without end.
    if (mLoopStopped)
        return;
    if (mDepth >= kMaxDepth)
    {
        mLoopStopped = true;
        errorFor(obj, "stack overflow: message loop stopped");
        return;
    }
    struct DepthGuard
    {
        int& depth;
        bool& stopped;
        DepthGuard(int& d, bool& s) : depth(d), stopped(s) { ++depth; }
        ~DepthGuard()
        {
            if (--depth == 0)
                stopped = false;
        }
    } guard(mDepth, mLoopStopped);

    const int number = obj.number;
    const long previousInlet = obj.currentInlet;
    setInlet(obj, inlet);

    t_symbol* listSym = Registry::instance().intern("list");
    if (selector == nullptr)
        selector = listSym;
    const std::string name = selector->s_name;
    const MethodRecord* m = obj.cls->findMethod(name);
    if (m != nullptr && !m->isPrivate())
    {
        if (m->isGimme())
            callAs<void (*)(void*, t_symbol*, long, t_atom*)>(m->fn)(obj.record, selector, ac, av);
        else if (m->takesNothing())
            callAs<void (*)(void*)>(m->fn)(obj.record);
        else if (m->takesLong())
            callAs<void (*)(void*, t_atom_long)>(m->fn)(obj.record, ac > 0 ? atom_getlong(av) : 0);
        else if (m->takesFloat())
            callAs<void (*)(void*, double)>(m->fn)(obj.record, ac > 0 ? atom_getfloat(av) : 0.0);
        else
            errorFor(obj, "method \"" + name +
                              "\" takes typed arguments, which this host does not pass");
    }
    else if (AttrRecord* attr = m == nullptr ? obj.cls->findAttribute(name) : nullptr)
    {
        if (attr->writable())
            applyAttribute(obj, *attr, ac, av);
        else
            errorFor(obj, "attribute \"" + name + "\" is read-only");
    }
    else
    {
        errorFor(obj, "doesn't understand \"" + name + "\"");
    }

    // The handler may have freed the object; only a live one gets its inlet back.
    if (byNumber(number) == &obj)
        setInlet(obj, previousInlet);
}

void HostState::deliver(OutletRecord& outlet, t_symbol* selector, long ac, t_atom* av)
{
    Instance* owner = outlet.owner;
    OutletEvent e;
    e.object = owner->number;
    e.outlet = owner->outletIndex(&outlet);
    e.selector = selector ? selector->s_name : "list";
    e.atoms = toAtoms(ac, av);
    emit(std::move(e));

    const std::vector<Connection> targets = outlet.connections;
    for (const auto& c : targets)
    {
        Instance* to = byNumber(c.object);
        if (to != nullptr && c.inlet < to->inletCount())
            dispatch(*to, c.inlet, selector, ac, av);
    }
}

t_max_err HostState::applyAttribute(Instance& obj, AttrRecord& attr, long ac, const t_atom* av)
{
    std::vector<t_atom> values;
    if (av != nullptr && ac > 0)
        values.assign(av, av + ac);
    if (attr.hasClip)
        for (auto& a : values)
            clipAtom(a, attr.clip);

    if (attr.set != nullptr)
        return callAs<t_max_err (*)(void*, t_object*, long, t_atom*)>(attr.set)(
            obj.record, &attr.header, static_cast<long>(values.size()),
            values.empty() ? nullptr : values.data());

    if (values.empty())
        return MAX_ERR_NONE;
    const OffsetKind kind = offsetKind(attr.type);
    if (kind == OffsetKind::unknown)
    {
        errorFor(obj, "attribute \"" + attr.name + "\" has type \"" + attr.type +
                          "\", which an offset attribute cannot have");
        return MAX_ERR_GENERIC;
    }
    if (static_cast<size_t>(attr.offset) + offsetSize(kind) >
        static_cast<size_t>(std::max(obj.cls->size, 0L)))
    {
        errorFor(obj, "attribute \"" + attr.name + "\" lies outside the object's record");
        return MAX_ERR_GENERIC;
    }
    char* field = reinterpret_cast<char*>(obj.record) + attr.offset;
    switch (kind)
    {
    case OffsetKind::float64:
    {
        const double v = atom_getfloat(&values[0]);
        std::memcpy(field, &v, sizeof v);
        break;
    }
    case OffsetKind::float32:
    {
        const auto v = static_cast<float>(atom_getfloat(&values[0]));
        std::memcpy(field, &v, sizeof v);
        break;
    }
    case OffsetKind::cChar:
    {
        const auto v = static_cast<char>(atom_getlong(&values[0]));
        std::memcpy(field, &v, sizeof v);
        break;
    }
    case OffsetKind::cLong:
    {
        const auto v = static_cast<long>(atom_getlong(&values[0]));
        std::memcpy(field, &v, sizeof v);
        break;
    }
    case OffsetKind::atomLong:
    {
        const t_atom_long v = atom_getlong(&values[0]);
        std::memcpy(field, &v, sizeof v);
        break;
    }
    case OffsetKind::unknown:
        break;
    }
    return MAX_ERR_NONE;
}

Atoms HostState::readAttribute(Instance& obj, AttrRecord& attr, const Atom* supplied)
{
    if (attr.get != nullptr)
    {
        t_atom hostAtom{};
        long ac = 0;
        t_atom* av = nullptr;
        if (supplied != nullptr)
        {
            hostAtom = toHostAtom(*supplied);
            ac = 1;
            av = &hostAtom;
        }
        const t_max_err err = callAs<t_max_err (*)(void*, t_object*, long*, t_atom**)>(attr.get)(
            obj.record, &attr.header, &ac, &av);
        Atoms out = toAtoms(ac, av);
        if (av != nullptr && av != &hostAtom)
            sysmem_freeptr(av);
        if (err != MAX_ERR_NONE)
            throw HostError("the getter of attribute \"" + attr.name + "\" failed with error " +
                            std::to_string(err));
        return out;
    }

    const OffsetKind kind = offsetKind(attr.type);
    if (kind == OffsetKind::unknown)
        throw HostError("attribute \"" + attr.name + "\" has type \"" + attr.type +
                        "\", which an offset attribute cannot have");
    if (static_cast<size_t>(attr.offset) + offsetSize(kind) >
        static_cast<size_t>(std::max(obj.cls->size, 0L)))
        throw HostError("attribute \"" + attr.name + "\" lies outside the object's record");
    const char* field = reinterpret_cast<const char*>(obj.record) + attr.offset;
    switch (kind)
    {
    case OffsetKind::float64:
    {
        double v;
        std::memcpy(&v, field, sizeof v);
        return {v};
    }
    case OffsetKind::float32:
    {
        float v;
        std::memcpy(&v, field, sizeof v);
        return {static_cast<double>(v)};
    }
    case OffsetKind::cChar:
    {
        char v;
        std::memcpy(&v, field, sizeof v);
        return {static_cast<std::int64_t>(v)};
    }
    case OffsetKind::cLong:
    {
        long v;
        std::memcpy(&v, field, sizeof v);
        return {static_cast<std::int64_t>(v)};
    }
    case OffsetKind::atomLong:
    case OffsetKind::unknown:
        break;
    }
    t_atom_long v;
    std::memcpy(&v, field, sizeof v);
    return {static_cast<std::int64_t>(v)};
}

void HostState::processAttributeArguments(Instance& obj, long ac, const t_atom* av)
{
    if (av == nullptr)
        return;
    long i = 0;
    while (i < ac && !isAttributeArgument(av[i]))
        ++i;
    while (i < ac)
    {
        const std::string name = av[i].a_w.w_sym->s_name + 1;
        long end = i + 1;
        while (end < ac && !isAttributeArgument(av[end]))
            ++end;
        AttrRecord* attr = obj.cls->findAttribute(name);
        if (attr == nullptr)
            errorFor(obj, "no attribute named \"" + name + "\"");
        else if (!attr->writable())
            errorFor(obj, "attribute \"" + name + "\" is read-only");
        else
            applyAttribute(obj, *attr, end - i - 1, av + i + 1);
        i = end;
    }
}

// --- events ------------------------------------------------------------------

void HostState::console(const void* x, ConsoleLevel level, std::string text)
{
    const Instance* owner = ownerOf(x);
    emit(ConsoleEvent{owner ? owner->number : 0, level, std::move(text)});
}

void HostState::emit(HostEvent event)
{
    if (listener)
    {
        try
        {
            listener(event);
        }
        catch (...)
        {
            holdException(std::current_exception());
        }
    }
    if (recording)
        events.push_back(std::move(event));
}

void HostState::holdException(std::exception_ptr e) noexcept
{
    if (!mHeld)
        mHeld = std::move(e);
}

void HostState::rethrowHeld()
{
    if (mHeld)
    {
        std::exception_ptr e = std::move(mHeld);
        mHeld = nullptr;
        std::rethrow_exception(e);
    }
}

} // namespace tarno::hostsim
