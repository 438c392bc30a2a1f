#pragma once

// The live Host behind the C interface and the facade; not part of the
// facade. It holds the objects of the live Host with their proxies, outlets
// and connections (Records.hpp), and the event log; what outlives it is in
// the Registry. Its work is kept in one file per concern:
//   - HostState.cpp: its life, and the order in which it is torn down;
//   - Records.cpp: objects, proxies, outlets and connections;
//   - Routing.cpp: messages into objects and out of outlets, per thread;
//   - AttributeStorage.cpp: attribute reads and writes, offset members;
//   - Events.cpp: the console, the event log and the faults it reports.
// The C functions find the live HostState through HostState::current() and
// objects through their record address; a pointer the host did not hand out
// is never dereferenced.

#include "hostsim/Atom.hpp"
#include "hostsim/HostAtoms.hpp"
#include "hostsim/HostEvent.hpp"
#include "hostsim/Records.hpp"
#include "hostsim/Registry.hpp"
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
    // Forgets what the calling thread still holds from an earlier Host.
    static void discardHeld() noexcept;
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
