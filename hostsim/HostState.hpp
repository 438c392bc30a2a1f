#pragma once

// The live Host behind the C interface and the facade; not part of the
// facade. It holds the objects of the live Host with their proxies, outlets
// and connections (Records.hpp), and the event log; what outlives it is in
// the Registry. Its work is kept in one file per concern:
//   - HostState.cpp: its life, and the order in which it is torn down;
//   - Records.cpp: objects, proxies, outlets and connections;
//   - Routing.cpp: messages into objects and out of outlets, per thread;
//   - AttributeStorage.cpp: attribute reads and writes, offset members;
//   - Events.cpp: the console, the event log and the faults it reports;
//   - Audio.cpp: the DSP chain's building, audio on and off, playing, and
//     what the audio thread may not do (DspChain, Clocks and AudioThreads
//     hold the chain, the clocks and the host's two threads).
// The C functions find the live HostState through HostState::current() and
// objects through their record address; a pointer the host did not hand out
// is never dereferenced.

#include "hostsim/Atom.hpp"
#include "hostsim/AudioMode.hpp"
#include "hostsim/AudioThreads.hpp"
#include "hostsim/Clocks.hpp"
#include "hostsim/DspChain.hpp"
#include "hostsim/HostAtoms.hpp"
#include "hostsim/HostEvent.hpp"
#include "hostsim/Records.hpp"
#include "hostsim/Registry.hpp"
#include "maxapi/maxapi.h"

#include <atomic>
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
    // The number of the object whose record holds the address, or 0.
    int numberOfRecordHolding(const void* address) const;
    // z_dsp_setup and z_dsp_free of a record this host handed out.
    void dspSetup(t_pxobject* x, long nsignals);
    void dspFree(t_pxobject* x);
    // Takes the object's perform routines out of the chain; returns once
    // none of them runs.
    void leaveChain(const Instance& obj);

    // --- audio ---
    // The facade's calls of the same names; one thread at a time.
    void startAudio(double sampleRate, long vectorSize, AudioMode mode);
    void stopAudio();
    bool audioOn() const noexcept;
    long vectorsPlayed() const noexcept;
    void play(const Instance& obj, long inlet, const std::vector<double>& samples);
    void playLooped(const Instance& obj, long inlet, std::vector<double> samples);
    // dsp_add64 from an object's dsp64.
    void addPerform(t_object* chain, t_object* x, t_perfroutine64 perform, long flags,
                    void* userparam);
    Clocks& clocks() noexcept { return mClocks; }
    // On the audio thread, where nothing may lock, allocate, post or send:
    // records `call` as a fault of obj (null: of the object whose perform
    // routine runs), quoting what it `said` (a console line), and returns
    // true. Elsewhere returns false.
    bool misusedOnAudioThread(const Instance* obj, const char* call,
                              const std::string& said = std::string());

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
    // Hands over what the calling thread holds (the host's own threads pass
    // it on to the facade call that drives them).
    static std::exception_ptr takeHeld() noexcept;
    // Forgets what the calling thread still holds from an earlier Host.
    static void discardHeld() noexcept;
    std::vector<HostEvent> takeEvents();
    void clearEvents() noexcept;

    std::vector<HostEvent> events;
    bool recording = true;
    std::function<void(const HostEvent&)> listener;

    // A fault of the module that would corrupt the real host: an error line
    // attributed to the object, and a HostError out of the facade call.
    void fault(const Instance& obj, const std::string& text);
    // The same for an object that may be unknown (null): then the line is
    // attributed to no object.
    void faultOf(const Instance* obj, const std::string& text);

  private:
    void errorFor(const Instance& obj, const std::string& text);
    // The audio's faults: what no check stopped is checked here.
    void requireAudio(const Instance& obj, long inlet, AudioMode mode) const;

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

    Clocks mClocks;
    std::mutex mAudioControl;       // one of startAudio, stopAudio, play at a time
    mutable std::mutex mChainMutex; // guards mChain
    std::unique_ptr<DspChain> mChain;
    std::atomic<DspChain*> mBuilding{nullptr}; // the chain dsp64 adds to, during startAudio
    AudioThreads mAudio{mClocks};
};

} // namespace tarno::hostsim
