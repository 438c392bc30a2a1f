#pragma once

// The host's own records behind the C interface and the facade; not part of
// the facade. Two lifetimes meet here:
//   - Registry: symbols, classes, attributes and loaded modules, kept for the
//     life of the process (modules are never unloaded, so nothing a module
//     registered may go away; the registry is never destroyed, so module
//     destructors that run at exit still find their symbols);
//   - HostState: the objects of the live Host with their proxies, outlets and
//     connections, and the event log.
// The C functions find the live HostState through HostState::current() and
// objects through their record address; a pointer the host did not hand out
// is never dereferenced.

#include "hostsim/Atom.hpp"
#include "hostsim/ClassInfo.hpp"
#include "hostsim/HostEvent.hpp"
#include "maxapi/maxapi.h"

#include <exception>
#include <functional>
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

struct Instance;

struct ProxyRecord
{
    t_object header{};
    Instance* owner = nullptr; // null once the owner is gone
    long id = 0;
    long* inletLocation = nullptr;
};

struct Connection
{
    int object = 0;
    int inlet = 0;
};

struct OutletRecord
{
    Instance* owner = nullptr;
    std::string type; // "" for a message outlet
    std::vector<Connection> connections;
};

struct Instance
{
    int number = 0;
    t_class* cls = nullptr;
    t_object* record = nullptr;
    bool freeing = false;
    bool dspSetUp = false;   // z_dsp_setup was called
    bool dspFreed = false;   // z_dsp_free was called
    bool inDspChain = false; // reached by dsp64 and not yet z_dsp_free'd
    std::vector<ProxyRecord*> proxies;
    std::vector<std::unique_ptr<OutletRecord>> outlets; // index 0 is the leftmost
    OutletRecord* dumpout = nullptr;
    std::map<std::string, void*> obex;

    int outletIndex(const OutletRecord* o) const;
    int signalOutlets() const;
    int inletCount() const { return 1 + static_cast<int>(proxies.size()); }
};

// The host atoms of one facade call, in storage the calling thread reuses:
// once warmed up, sending a message asks nothing of the heap. Nested calls
// (a listener that sends while a delivery is under way) get their own.
class ScratchAtoms
{
  public:
    explicit ScratchAtoms(const Atoms& atoms);
    ~ScratchAtoms();
    ScratchAtoms(const ScratchAtoms&) = delete;
    ScratchAtoms& operator=(const ScratchAtoms&) = delete;

    long size() const noexcept { return static_cast<long>(mAtoms->size()); }
    t_atom* data() noexcept { return mAtoms->empty() ? nullptr : mAtoms->data(); }

  private:
    std::vector<t_atom>* mAtoms;
};

Atom toAtom(const t_atom& a);
t_atom toHostAtom(const Atom& a);
std::vector<t_atom> toHostAtoms(const Atoms& atoms);
Atoms toAtoms(long ac, const t_atom* av);

class HostState
{
  public:
    HostState();
    ~HostState();
    HostState(const HostState&) = delete;
    HostState& operator=(const HostState&) = delete;

    // The live host, or null.
    static HostState* current() noexcept;

    // --- records ---
    Instance* newInstance(t_class* c);
    // returns: false when x is no record the host handed out.
    bool freeObject(void* x);
    Instance* instanceOf(const void* x) const; // instance records only
    Instance* ownerOf(const void* x) const;    // an instance, or a proxy's owner
    ProxyRecord* proxyOf(const void* x) const;
    OutletRecord* outletOf(const void* o) const;
    Instance* byNumber(int number) const;
    Instance& checkedByNumber(int number) const; // throws HostError
    void* newProxy(Instance& owner, long id, long* inletLocation);
    OutletRecord* newOutlet(Instance& owner, const char* type);
    int liveProxies() const noexcept;
    void connect(OutletRecord& outlet, int object, int inlet);
    std::vector<int> objectNumbers() const;
    t_object* dspChain() noexcept { return &mDspChain; }
    // z_dsp_setup and z_dsp_free of a record this host handed out.
    void dspSetup(t_pxobject* x, long nsignals);
    void dspFree(t_pxobject* x);

    // --- messages ---
    void dispatch(Instance& obj, long inlet, t_symbol* selector, long ac, t_atom* av);
    void deliver(OutletRecord& outlet, t_symbol* selector, long ac, t_atom* av);
    // "get<name>" for a readable attribute <name>: the attribute, else null.
    AttrRecord* attributeQuery(const Instance& obj, const std::string& selector) const;
    // Reads the attribute and sends its name and value out of dumpout.
    void answerQuery(Instance& obj, AttrRecord& attr);
    // Attribute write with the clip filter; the caller checked writable().
    t_max_err applyAttribute(Instance& obj, AttrRecord& attr, long ac, const t_atom* av);
    // Attribute read; the caller checked readable(). With `supplied`, the
    // getter gets that one atom of host storage.
    Atoms readAttribute(Instance& obj, AttrRecord& attr, const Atom* supplied);
    void processAttributeArguments(Instance& obj, long ac, const t_atom* av);

    // The inlet the innermost delivery to obj on the calling thread came in
    // by; 0 when none is under way on this thread.
    static long currentInlet(const Instance& obj) noexcept;

    // --- events ---
    void console(const void* x, ConsoleLevel level, std::string text);
    void emit(HostEvent event);
    // Whether anyone looks at events: when not, deliveries skip building them.
    bool observed() const noexcept { return recording || listener != nullptr; }
    // Held and rethrown per thread: an exception goes back to the facade
    // call on the thread that caused it.
    void holdException(std::exception_ptr e) noexcept;
    void rethrowHeld();
    std::vector<HostEvent> takeEvents();
    void clearEvents() noexcept;

    std::vector<HostEvent> events;
    bool recording = true;
    std::function<void(const HostEvent&)> listener;

    // A fault of the module that would corrupt the real host: an error line
    // attributed to the object, and a HostError out of the facade call.
    void fault(Instance& obj, const std::string& text);

  private:
    void errorFor(Instance& obj, const std::string& text);

    static HostState* sCurrent;
    // Guards the maps below, every Instance's proxies, outlets and
    // connections, and mNextNumber. Held only for the look-up or change
    // itself, never across a call into a module.
    mutable std::recursive_mutex mRecords;
    std::mutex mEvents; // guards events
    int mNextNumber = 1;
    std::map<int, std::unique_ptr<Instance>> mInstances;
    std::unordered_map<const void*, Instance*> mByRecord;
    std::unordered_map<const void*, std::unique_ptr<ProxyRecord>> mProxies;
    std::unordered_map<const void*, OutletRecord*> mOutlets;
    t_object mDspChain{};
};

} // namespace tarno::hostsim
