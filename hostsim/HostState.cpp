/*
 * Keeps the simulated host's records and carries messages between them. Classes, attributes and
 * symbols live in the one Registry, while a HostState owns the objects, proxies, outlets and
 * events of one host. A message enters at dispatch, which runs a class method, sets an attribute
 * or answers a query; deliver passes an outlet's message on to the connected inlets through
 * dispatch again, so a patch runs as nested calls. Delivery depth, inlet stack and held exception
 * belong to the thread; the record maps share one recursive mutex, and the event list has its own.
 * An exception from the listener, or a fault in a module, is parked and comes out only when
 * rethrowHeld is called on the same thread.
 */
#include "hostsim/HostState.hpp"

#include "hostsim/HostError.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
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

// The match is exact. Another type name gives unknown, which applyAttribute turns into a console
// error and readAttribute into a HostError.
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

// Serves the bounds checks made before a member is copied. Both callers turn unknown away first,
// so its 0 never lets a copy through. sizeof(long) follows the platform: 4 bytes on 64-bit
// Windows, 8 on 64-bit macOS and Linux.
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

// Either bound may be switched off. The minimum is applied first, so the maximum wins if the two
// cross: with min 10 and max 5, a value of 0 becomes 10 and then 5. A NaN fails both comparisons
// and comes back unchanged.
double clipValue(double v, const tarno::hostsim::ClipFilter& clip) noexcept
{
    if (clip.useMin && v < clip.min)
        v = clip.min;
    if (clip.useMax && v > clip.max)
        v = clip.max;
    return v;
}

// Changes the atom in place, so callers pass a copy. Symbols and other atom types are left alone.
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
        // Written back only when clipping changed it, because a double cannot hold each large
        // integer: 9007199254740993 turns into 9007199254740992 on the way, but within the bounds
        // the atom keeps its exact value.
        if (clipped != v)
            a.a_w.w_long = static_cast<t_atom_long>(clipped);
    }
}

// A symbol that begins with '@' opens an attribute in an argument list. The null test has to come
// before the name is read.
bool isAttributeArgument(const t_atom& a) noexcept
{
    return a.a_type == A_SYM && a.a_w.w_sym != nullptr && a.a_w.w_sym->s_name[0] == '@';
}

} // namespace

// --- class records -----------------------------------------------------------

const tarno::hostsim::MethodRecord* maxclass::findMethod(const std::string& methodName) const
{
    // The first match wins, so a second method registered under the same name is never reached.
    for (const auto& m : methods)
        if (m.name == methodName)
            return &m;
    return nullptr;
}

// The caller gets the shared record, not a copy; what it changes there holds for all objects of
// the class.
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
    // A symbol atom with a null pointer and an atom of an unlisted type both become an empty
    // string, so the result is a whole number, a float or a text.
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
        // Interning gives equal texts the same symbol pointer, and the symbol outlives the atom
        // because the registry is never destroyed. The text passes as a C string, so it ends at
        // its first embedded zero byte.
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

namespace
{

// A stack of reusable atom buffers for one thread. The first inUse buffers are on loan and the
// rest are spare: while an outer message holds buffer 0, a nested one takes buffer 1, and when
// that returns, buffer 1 stays with its capacity for the next.
struct ScratchPool
{
    std::deque<std::vector<t_atom>> buffers; // stable addresses as it grows
    size_t inUse = 0;
};

ScratchPool& scratchPool() noexcept
{
    thread_local ScratchPool pool;
    return pool;
}

} // namespace

// Borrows the next spare buffer and fills it with host atoms. Growing the deque at its end leaves
// existing buffers where they are, so atoms already handed to an outer delivery stay valid.
ScratchAtoms::ScratchAtoms(const Atoms& atoms)
{
    ScratchPool& pool = scratchPool();
    if (pool.inUse == pool.buffers.size())
        pool.buffers.emplace_back();
    mAtoms = &pool.buffers[pool.inUse];
    mAtoms->clear();
    // The buffer counts as borrowed only once it is filled. If a conversion throws, the destructor
    // does not run for this object, so inUse must not have been raised yet.
    try
    {
        for (const auto& a : atoms)
            mAtoms->push_back(toHostAtom(a));
    }
    catch (...)
    {
        mAtoms->clear();
        throw;
    }
    ++pool.inUse;
}

// Gives back the top of the stack without checking which buffer that is. Instances must therefore
// end in the reverse order of their creation and on the thread that made them, as locals do.
ScratchAtoms::~ScratchAtoms()
{
    --scratchPool().inUse;
}

// A null array or a count of zero or less gives an empty list.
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

// Returns the one symbol for a text, making it on first use, so symbols can be compared by
// pointer. A null text is the same symbol as the empty one. The lock covers both lookup and
// insertion, or two threads could each make a symbol for the same text.
t_symbol* Registry::intern(const char* text)
{
    const std::string key = text ? text : "";
    std::lock_guard<std::mutex> lock(mSymbolMutex);
    auto it = mSymbols.find(key);
    if (it != mSymbols.end())
        return it->second.get();
    // The characters get a heap block of their own. Its address stays put when the owning pointer
    // moves into mSymbolText, so s_name remains valid as the containers grow; the extra byte is
    // for the terminator.
    auto storage = std::make_unique<char[]>(key.size() + 1);
    std::memcpy(storage.get(), key.c_str(), key.size() + 1);
    auto sym = std::make_unique<t_symbol>();
    sym->s_name = storage.get();
    sym->s_thing = nullptr;
    mSymbolText.push_back(std::move(storage));
    return mSymbols.emplace(key, std::move(sym)).first->second.get();
}

// The registry owns the class and its address does not change. The class cannot be found by name
// until registerClass files it.
t_class* Registry::newClass()
{
    mClasses.push_back(std::make_unique<t_class>());
    return mClasses.back().get();
}

// Compares addresses and never reads through the pointer, so it can be asked about one that is not
// a class at all.
bool Registry::isClass(const t_class* c) const
{
    return c != nullptr && std::any_of(mClasses.begin(), mClasses.end(),
                                       [c](const auto& p) { return p.get() == c; });
}

// The record is keyed by the address of its header, which is what setters and getters are handed
// as the attribute object; attribute() leads from that pointer back to the full record.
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

// Files the class under the name it has at this moment, so the name must be set first. A later
// class of the same name in the namespace replaces the earlier one in lookups, though the earlier
// one stays alive in mClasses.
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

// Paths are compared as plain text. The caller must pass the canonical form, or one module reached
// by two spellings would count as two.
bool Registry::moduleLoaded(const std::string& canonicalPath) const
{
    return mModules.count(canonicalPath) != 0;
}

void Registry::addModule(const std::string& canonicalPath, void* handle)
{
    mModules[canonicalPath] = handle;
}

// Builds the table on the first call and returns the same one afterwards. Its entries come from
// intern, so s_bang is the very pointer that intern("bang") gives.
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
    // The list runs from left to right because newOutlet inserts at the front. The index is
    // searched for anew on each call, since a further outlet shifts the ones before it; -1 means
    // the outlet is not this object's.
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

namespace
{

// What one thread is delivering: the loop depth, whether a loop was stopped,
// and the inlet of every delivery under way, innermost last. Kept per thread
// because the real host delivers from its main and scheduler threads at once,
// and neither may see the other's depth or inlet numbers.
struct Delivery
{
    // Used only as an address to compare, never followed: a handler may free its object while this
    // entry is still on the stack.
    const Instance* object;
    long inlet;
};

struct ThreadDeliveries
{
    int depth = 0;
    // Set when the depth limit is hit and cleared when the thread's outermost delivery returns.
    bool loopStopped = false;
    std::vector<Delivery> stack;
    // The first exception parked on this thread, waiting for rethrowHeld.
    std::exception_ptr held;
};

ThreadDeliveries& thisThread() noexcept
{
    thread_local ThreadDeliveries deliveries;
    return deliveries;
}

// Writes the inlet number into every location the object's proxies
// registered. The module may read it from another thread while it is written
// here; the store is atomic so that is no data race on the host's part.
void storeInlet(const Instance& obj, long inlet) noexcept
{
    for (auto* p : obj.proxies)
        if (p->inletLocation != nullptr)
            __atomic_store_n(p->inletLocation, inlet, __ATOMIC_RELAXED);
}

} // namespace

// Searches from the innermost delivery outwards, so an object reached again through a loop sees
// its latest inlet. If A's inlet 1 leads to B's inlet 0 and from there to A's inlet 2, A reads 2
// and B reads 0. Outside a delivery to the object on this thread the answer is 0.
long HostState::currentInlet(const Instance& obj) noexcept
{
    const auto& stack = thisThread().stack;
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if (it->object == &obj)
            return it->inlet;
    return 0;
}

// Set by the constructor and cleared by the destructor without a look at who set it, so the code
// counts on one HostState being alive at a time.
HostState* HostState::sCurrent = nullptr;

HostState::HostState()
{
    // The held exception belongs to the thread and can outlast a host. It is dropped here so that
    // an old failure does not surface from the new host.
    thisThread().held = nullptr;
    sCurrent = this;
}

HostState::~HostState()
{
    // The listener's captures may be gone already (it often lives on the
    // stack of whoever owns the Host); tear-down lines are only recorded.
    listener = nullptr;
    try
    {
        for (;;)
        {
            void* newest = nullptr;
            {
                std::lock_guard<std::recursive_mutex> lock(mRecords);
                if (mInstances.empty())
                    break;
                // Numbers only grow, so the last entry is the newest object. Only its pointer is
                // taken under the lock; freeObject then runs the module's destroy function with
                // the lock released. The map is read afresh each time, because a destroy function
                // may free other objects too.
                newest = mInstances.rbegin()->second->record;
            }
            freeObject(newest);
        }
    }
    catch (...)
    {
        // Tear-down goes on; a failure here has nobody left to tell.
    }
    // What is left are proxies that their objects never freed; freeObject had already cleared
    // their owner.
    mProxies.clear();
    sCurrent = nullptr;
}

HostState* HostState::current() noexcept
{
    return sCurrent;
}

// Makes the zeroed record the module will use as its object, and the Instance that tracks it. It
// does not run the class's constructor function.
Instance* HostState::newInstance(t_class* c)
{
    // A negative class size counts as 0, and a record is never smaller than the object header,
    // because o_magic is written into it below.
    const size_t size = std::max(static_cast<size_t>(std::max(c->size, 0L)), sizeof(t_object));
    // The memory must come from the C allocator, since freeObject hands it back with std::free.
    void* memory = std::calloc(1, size);
    if (memory == nullptr)
        throw std::bad_alloc();
    auto inst = std::make_unique<Instance>();
    std::lock_guard<std::recursive_mutex> lock(mRecords);
    inst->number = mNextNumber++;
    inst->cls = c;
    inst->record = static_cast<t_object*>(memory);
    inst->record->o_magic = kObjectMagic;
    Instance* raw = inst.get();
    // There are two ways to an object: by record address for pointers coming from the module, and
    // by number for connections and callers. Only the map by number owns the Instance.
    mByRecord.emplace(memory, raw);
    mInstances.emplace(raw->number, std::move(inst));
    return raw;
}

// Takes an object or a proxy and returns false for null or an unknown pointer. The lock is let go
// before the destroy function or a fault report runs, so foreign code is not called with the
// records locked.
bool HostState::freeObject(void* x)
{
    if (x == nullptr)
        return false;
    std::unique_lock<std::recursive_mutex> lock(mRecords);
    if (auto it = mProxies.find(x); it != mProxies.end())
    {
        Instance* owner = it->second->owner;
        // The owner is null when the proxy has outlived its object; there is then no list to take
        // it out of.
        if (owner != nullptr)
        {
            auto& list = owner->proxies;
            list.erase(std::remove(list.begin(), list.end(), it->second.get()), list.end());
        }
        mProxies.erase(it);
        lock.unlock();
        // The owner is being freed only while its destroy function runs. A proxy freed there must
        // come after z_dsp_free, which clears inDspChain.
        if (owner != nullptr && owner->freeing && owner->inDspChain)
            fault(*owner, "freed a proxy before z_dsp_free, while the DSP chain still "
                          "holds the object");
        return true;
    }
    Instance* inst = instanceOf(x);
    if (inst == nullptr)
        return false;
    // A destroy function that frees its own object again lands here. The outer call finishes the
    // work, so the record is not released twice.
    if (inst->freeing)
        return true;
    // Set before the destroy function runs, because both the check for a repeated call and the
    // proxy check above depend on it.
    inst->freeing = true;
    lock.unlock();
    if (inst->cls->destroy != nullptr)
        callAs<void (*)(void*)>(inst->cls->destroy)(inst->record);
    // dspFree would have cleared this flag, so here the destroy function returned without calling
    // it. The fault is reported and the record is released all the same.
    if (inst->inDspChain)
        fault(*inst, "freed without z_dsp_free: the DSP chain would point at freed memory");
    lock.lock();

    // Proxies the object kept stay alive and countable: the host cannot know
    // what else still points at them.
    for (auto* p : inst->proxies)
        p->owner = nullptr;
    for (const auto& o : inst->outlets)
        mOutlets.erase(o.get());
    const int number = inst->number;
    // Connections name their target by number, so each outlet of each object is searched and the
    // links to this one are dropped.
    for (auto& entry : mInstances)
        for (auto& o : entry.second->outlets)
        {
            auto& c = o->connections;
            c.erase(std::remove_if(c.begin(), c.end(),
                                   [number](const Connection& k) { return k.object == number; }),
                    c.end());
        }
    // The order matters: the record's address is needed for this erase and for the free, and
    // erasing from mInstances destroys the Instance that holds it. That is why the number was
    // copied beforehand.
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
    // newInstance may have allocated no more than the plain object header. Writing the signal
    // fields into so small a record would run past its end.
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

// Marks the object as out of the DSP chain, which is what freeObject checks after the destroy
// function. An unknown pointer is ignored.
void HostState::dspFree(t_pxobject* x)
{
    Instance* inst = instanceOf(x);
    if (inst == nullptr)
        return;
    inst->dspFreed = true;
    inst->inDspChain = false;
}

// Looks the address up without reading through it, so a pointer that is no object simply gives
// null. The lock covers the lookup alone, not later use of the result.
Instance* HostState::instanceOf(const void* x) const
{
    std::lock_guard<std::recursive_mutex> lock(mRecords);
    auto it = mByRecord.find(x);
    return it == mByRecord.end() ? nullptr : it->second;
}

// A proxy stands for its object, so a console line sent through one is credited to the owner. A
// proxy whose object is gone gives null, and its lines carry number 0.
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
    std::lock_guard<std::recursive_mutex> lock(mRecords);
    auto it = mProxies.find(x);
    return it == mProxies.end() ? nullptr : it->second.get();
}

OutletRecord* HostState::outletOf(const void* o) const
{
    std::lock_guard<std::recursive_mutex> lock(mRecords);
    auto it = mOutlets.find(o);
    return it == mOutlets.end() ? nullptr : it->second;
}

Instance* HostState::byNumber(int number) const
{
    std::lock_guard<std::recursive_mutex> lock(mRecords);
    auto it = mInstances.find(number);
    return it == mInstances.end() ? nullptr : it->second.get();
}

// For callers that were given a number by a person: a missing object becomes a HostError instead
// of a null pointer.
Instance& HostState::checkedByNumber(int number) const
{
    Instance* inst = byNumber(number);
    if (inst == nullptr)
        throw HostError("object " + std::to_string(number) + " does not exist");
    return *inst;
}

// The module gets the address of the header, which is also the key in mProxies, so the same
// pointer later finds the proxy in proxyOf and freeObject. A null inletLocation is allowed;
// storeInlet passes over it.
void* HostState::newProxy(Instance& owner, long id, long* inletLocation)
{
    auto p = std::make_unique<ProxyRecord>();
    p->owner = &owner;
    p->id = id;
    p->inletLocation = inletLocation;
    ProxyRecord* raw = p.get();
    std::lock_guard<std::recursive_mutex> lock(mRecords);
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
    std::lock_guard<std::recursive_mutex> lock(mRecords);
    // Outlets are created from right to left, so each new one goes to the front. After creating A
    // and then B, B has index 0 and A index 1.
    owner.outlets.insert(owner.outlets.begin(), std::move(o));
    mOutlets.emplace(raw, raw);
    return raw;
}

// Counts proxies whose object has been freed as well, which makes forgotten ones visible.
int HostState::liveProxies() const noexcept
{
    std::lock_guard<std::recursive_mutex> lock(mRecords);
    return static_cast<int>(mProxies.size());
}

// Neither object nor inlet is checked here; deliver passes over a connection whose object is
// missing or whose inlet number is too high. Connecting the same pair twice delivers twice.
void HostState::connect(OutletRecord& outlet, int object, int inlet)
{
    std::lock_guard<std::recursive_mutex> lock(mRecords);
    outlet.connections.push_back({object, inlet});
}

std::vector<int> HostState::objectNumbers() const
{
    std::vector<int> numbers;
    std::lock_guard<std::recursive_mutex> lock(mRecords);
    for (const auto& entry : mInstances)
        numbers.push_back(entry.first);
    return numbers;
}

// --- messages ----------------------------------------------------------------

void HostState::errorFor(Instance& obj, const std::string& text)
{
    console(obj.record, ConsoleLevel::error, obj.cls->name + ": " + text);
}

// Reports a breach of the host's rules without throwing, so it can be called beneath module code.
// The HostError waits on this thread until rethrowHeld.
void HostState::fault(Instance& obj, const std::string& text)
{
    errorFor(obj, text);
    holdException(std::make_exception_ptr(HostError(obj.cls->name + ": " + text)));
}

// Delivers one message to one inlet. A public method comes first, then an attribute of that name,
// then a "get" query; if none fits, the console gets an error.
void HostState::dispatch(Instance& obj, long inlet, t_symbol* selector, long ac, t_atom* av)
{
    // Once a loop has been stopped, every delivery of the same chain is
    // dropped until the outermost call returns: an outlet wired to several
    // inlets would otherwise restart the loop from each of them, and the
    // deliveries would multiply without end.
    ThreadDeliveries& thread = thisThread();
    if (thread.loopStopped)
        return;
    // 256 deliveries may be nested on one thread; the next one stops the loop.
    if (thread.depth >= kMaxDepth)
    {
        thread.loopStopped = true;
        errorFor(obj, "stack overflow: message loop stopped");
        return;
    }
    // Undoes the stack entry and the depth count even if a handler throws. The stop flag is lifted
    // only at depth 0, so the whole chain unwinds before messages flow again.
    struct DepthGuard
    {
        ThreadDeliveries& thread;
        explicit DepthGuard(ThreadDeliveries& t, const Instance& obj, long inlet) : thread(t)
        {
            thread.stack.push_back({&obj, inlet});
            ++thread.depth;
        }
        ~DepthGuard()
        {
            thread.stack.pop_back();
            if (--thread.depth == 0)
                thread.loopStopped = false;
        }
    } guard(thread, obj, inlet);

    // Copied now because the handler may free the object, after which obj must not be read.
    const int number = obj.number;
    storeInlet(obj, inlet);

    static t_symbol* const listSym = Registry::instance().intern("list");
    // A null selector means a list, as it does in the event that deliver records.
    if (selector == nullptr)
        selector = listSym;
    const std::string name = selector->s_name;
    const MethodRecord* m = obj.cls->findMethod(name);
    // A private method also blocks the lookups below, which run only when no method of that name
    // exists. Sending its name therefore ends in "doesn't understand".
    if (m != nullptr && !m->isPrivate())
    {
        // The function pointer is stored untyped, so the recorded signature decides the type it is
        // called through; a mismatch would be undefined behaviour. A method that takes a number
        // gets 0 when the message has no atoms.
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
    else if (AttrRecord* queried = m == nullptr ? attributeQuery(obj, name) : nullptr)
    {
        answerQuery(obj, *queried);
    }
    else
    {
        errorFor(obj, "doesn't understand \"" + name + "\"");
    }

    // The handler may have freed the object; only a live one gets its inlet
    // back: that of the delivery this one is nested in, or 0.
    if (byNumber(number) == &obj)
    {
        // This delivery's entry is lifted off so that currentInlet finds the enclosing one. If A's
        // inlet 2 was reached from within A's inlet 1, the proxies' locations go back to 1. The
        // entry is then put back because DepthGuard will pop it.
        thread.stack.pop_back();
        storeInlet(obj, currentInlet(obj));
        thread.stack.push_back({&obj, inlet});
    }
}

AttrRecord* HostState::attributeQuery(const Instance& obj, const std::string& selector) const
{
    // "getgain" asks for the attribute "gain", while "get" alone is no query. An unreadable
    // attribute gives null, so the sender is told the message is not understood.
    if (selector.size() <= 3 || selector.compare(0, 3, "get") != 0)
        return nullptr;
    AttrRecord* attr = obj.cls->findAttribute(selector.substr(3));
    return attr != nullptr && attr->readable() ? attr : nullptr;
}

// Sends the value out of the dumpout outlet with the attribute's name as selector. If the getter
// fails, the HostError from readAttribute passes straight through.
void HostState::answerQuery(Instance& obj, AttrRecord& attr)
{
    if (obj.dumpout == nullptr)
    {
        errorFor(obj, "cannot answer \"get" + attr.name + "\": the object has no dumpout outlet");
        return;
    }
    const Atoms value = readAttribute(obj, attr, nullptr);
    // The borrowed buffer lives until deliver returns, so nested sends can go on using these atoms
    // while they take buffers of their own.
    ScratchAtoms atoms(value);
    deliver(*obj.dumpout, Registry::instance().intern(attr.name.c_str()), atoms.size(),
            atoms.data());
}

void HostState::deliver(OutletRecord& outlet, t_symbol* selector, long ac, t_atom* av)
{
    Instance* owner = outlet.owner;
    // The event is recorded before the message goes on, so the log shows a send ahead of what it
    // causes.
    if (observed())
    {
        OutletEvent e;
        e.object = owner->number;
        e.outlet = owner->outletIndex(&outlet);
        e.selector = selector ? selector->s_name : "list";
        e.atoms = toAtoms(ac, av);
        emit(std::move(e));
    }

    // By index, under the records lock for each step: a delivery may free
    // an object and so drop its connections, and nothing is copied per send.
    for (size_t i = 0;; ++i)
    {
        Connection c;
        {
            std::lock_guard<std::recursive_mutex> lock(mRecords);
            if (i >= outlet.connections.size())
                break;
            // Copied because the lock ends before dispatch, and a handler may change the list
            // meanwhile.
            c = outlet.connections[i];
        }
        // Looked up by number for each send, since an earlier delivery may have freed the target.
        Instance* to = byNumber(c.object);
        if (to != nullptr && c.inlet < to->inletCount())
            dispatch(*to, c.inlet, selector, ac, av);
    }
}

// Sets an attribute through its own setter if it has one, otherwise by writing the member at its
// offset.
t_max_err HostState::applyAttribute(Instance& obj, AttrRecord& attr, long ac, const t_atom* av)
{
    // Clipping and the setter work on a copy, so the caller's atoms stay as they were; the same
    // array may go to several inlets.
    std::vector<t_atom> values;
    if (av != nullptr && ac > 0)
        values.assign(av, av + ac);
    if (attr.hasClip)
        for (auto& a : values)
            clipAtom(a, attr.clip);

    // A setter receives the clipped values and is called even for an empty message, with count 0
    // and a null array. Its result is returned as it is.
    if (attr.set != nullptr)
        return callAs<t_max_err (*)(void*, t_object*, long, t_atom*)>(attr.set)(
            obj.record, &attr.header, static_cast<long>(values.size()),
            values.empty() ? nullptr : values.data());

    // Without a setter, an empty message leaves the member untouched.
    if (values.empty())
        return MAX_ERR_NONE;
    const OffsetKind kind = offsetKind(attr.type);
    if (kind == OffsetKind::unknown)
    {
        errorFor(obj, "attribute \"" + attr.name + "\" has type \"" + attr.type +
                          "\", which an offset attribute cannot have");
        return MAX_ERR_GENERIC;
    }
    // The member must end within the size the class declared. With a size of 32 and an offset of
    // 28, a float32 ends at 32 and fits, while a float64 would end at 36 and is refused.
    if (static_cast<size_t>(attr.offset) + offsetSize(kind) >
        static_cast<size_t>(std::max(obj.cls->size, 0L)))
    {
        errorFor(obj, "attribute \"" + attr.name + "\" lies outside the object's record");
        return MAX_ERR_GENERIC;
    }
    char* field = reinterpret_cast<char*>(obj.record) + attr.offset;
    // Only the first atom counts. memcpy writes exactly the bytes of the named type and needs no
    // alignment of the offset.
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
        // The number is narrowed without a range check: 300 is stored as 44. A class that needs
        // limits has to give the attribute a clip range.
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

// Reads through the attribute's getter, or straight from the member if it has none. A supplied
// atom is offered to the getter as a ready buffer; an offset attribute ignores it. Unlike
// applyAttribute, this reports failure by throwing HostError.
Atoms HostState::readAttribute(Instance& obj, AttrRecord& attr, const Atom* supplied)
{
    if (attr.get != nullptr)
    {
        t_atom hostAtom{};
        long ac = 0;
        t_atom* av = nullptr;
        // With nothing supplied the getter starts from count 0 and a null pointer, and has to
        // provide the memory itself.
        if (supplied != nullptr)
        {
            hostAtom = toHostAtom(*supplied);
            ac = 1;
            av = &hostAtom;
        }
        const t_max_err err = callAs<t_max_err (*)(void*, t_object*, long*, t_atom**)>(attr.get)(
            obj.record, &attr.header, &ac, &av);
        Atoms out = toAtoms(ac, av);
        // Freed only if the getter put its own block there; hostAtom lives on the stack and must
        // not reach sysmem_freeptr. The values were copied out just before.
        if (av != nullptr && av != &hostAtom)
            sysmem_freeptr(av);
        // Checked after the block is freed, so a getter that allocates and then fails does not
        // leak.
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
    // Only atom_long gets this far: the other known types have returned and unknown has thrown.
    t_atom_long v;
    std::memcpy(&v, field, sizeof v);
    return {static_cast<std::int64_t>(v)};
}

// Applies the "@name value ..." part of an object's arguments. For 5 @gain 0.5 @range 1 2, the 5
// is passed over, gain gets one value and range gets two. A bad name or a read-only attribute is
// reported and the rest is still processed.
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
        // Values run up to the next symbol that begins with '@', so such a symbol cannot itself be
        // a value.
        while (end < ac && !isAttributeArgument(av[end]))
            ++end;
        AttrRecord* attr = obj.cls->findAttribute(name);
        if (attr == nullptr)
            errorFor(obj, "no attribute named \"" + name + "\"");
        else if (!attr->writable())
            errorFor(obj, "attribute \"" + name + "\" is read-only");
        else
            applyAttribute(obj, *attr, end - i - 1, av + i + 1);
        // end is at least i + 1, so the loop moves on even when an attribute has no values.
        i = end;
    }
}

// --- events ------------------------------------------------------------------

void HostState::console(const void* x, ConsoleLevel level, std::string text)
{
    // A pointer that is neither an object nor a proxy with a living owner gives number 0.
    const Instance* owner = ownerOf(x);
    emit(ConsoleEvent{owner ? owner->number : 0, level, std::move(text)});
}

// The listener sees the event first, by reference, and then it is moved into the list. The lock is
// taken only for that last step, so a listener may itself call takeEvents or clearEvents; the
// event it is looking at is not in the list yet.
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
            // Listener exceptions are kept back because emit often runs beneath a module's
            // callback. The event is still recorded.
            holdException(std::current_exception());
        }
    }
    if (recording)
    {
        std::lock_guard<std::mutex> lock(mEvents);
        events.push_back(std::move(event));
    }
}

// The swap empties the list under the lock, so each recorded event is handed out once.
std::vector<HostEvent> HostState::takeEvents()
{
    std::vector<HostEvent> taken;
    std::lock_guard<std::mutex> lock(mEvents);
    taken.swap(events);
    return taken;
}

void HostState::clearEvents() noexcept
{
    std::lock_guard<std::mutex> lock(mEvents);
    events.clear();
}

// The first exception is kept and later ones are dropped, since they are often only its
// consequences.
void HostState::holdException(std::exception_ptr e) noexcept
{
    auto& held = thisThread().held;
    if (!held)
        held = std::move(e);
}

void HostState::rethrowHeld()
{
    auto& held = thisThread().held;
    if (held)
    {
        std::exception_ptr e = std::move(held);
        // Cleared before throwing, so the next call does not raise the same failure again.
        held = nullptr;
        std::rethrow_exception(e);
    }
}

} // namespace tarno::hostsim
