#pragma once

// The substitute host as a test or tool drives it: it loads module files,
// makes boxes from their text, sends messages into inlets, reads and writes
// attributes through the class's own getters and setters, runs audio
// through signal objects and records what comes back (outlet sends, console
// lines, attribute touches).
//
// One Host is alive at a time: the plug-in reaches the host through plain C
// functions that carry no context, so they all act on the live Host. Modules
// and the classes they register outlive it (a module is loaded and its
// ext_main run once per process, as the real host does); objects, their
// numbers, connections, clocks and events belong to the Host and go with it.
//
// Every facade call runs synchronously on the caller's thread, except what
// audio runs: perform routines on the host's audio thread and clock
// routines on its scheduler thread (AudioMode.hpp says when). As in the
// real host, several threads may drive the Host at once (say frames from
// one, attribute changes and messages from another): the host's own records
// are locked, and the delivery depth, the inlet number proxy_getinlet
// reports and the exception a facade call rethrows are kept per thread.
// Creating, destroying and connecting objects, loading modules and reading
// or clearing the event log are for one thread at a time, while nobody
// sends to the objects concerned; so are the audio calls. The listener may
// be called from every thread that drives the Host and from the host's own
// two, and must be safe for that. Objects are named by number: 1, 2, ... in
// creation order within this Host.
//
// Message routing:
//   - a message that is one number alone is an "int" (a long) or a "float"
//     (a double) message; one that starts with a number and has more atoms
//     is a "list" (send and sendText; outlet_list always delivers a "list");
//   - a selector naming a method goes to it: A_GIMME methods get the
//     selector and the atoms, A_LONG and A_FLOAT methods the first atom as
//     a long or a double, methods without types get no arguments (any given
//     are dropped);
//   - otherwise a selector naming an attribute calls its setter with the
//     remaining atoms (through its clip filter);
//   - otherwise "get<name>" for a readable attribute <name> reads it and
//     sends <name> and its value out of the object's dumpout outlet;
//   - anything else, and the names of A_CANT methods, are refused with an
//     error line attributed to the object: `<class>: doesn't understand
//     "foo"`; setting a read-only attribute gives `<class>: attribute "foo"
//     is read-only`.
// Before a message reaches an object through inlet k, k is written into the
// inlet number location each of its proxies registered; proxy_getinlet
// reports it for the calling thread. Once the call returns, the location
// gets the inlet of the delivery it was nested in on that thread, or 0.
//
// Other host-side behaviour the module can count on:
//   - attribute arguments (`@name v...`, values up to the next `@name`) go
//     through the same setters and filters; an unknown name gives
//     `<class>: no attribute named "foo"`;
//   - every outlet call records an OutletEvent first, then delivers to
//     every connected inlet (outlet_bang, outlet_int and outlet_float send
//     "bang", "int" and "float"); a delivery loop deeper than 256 calls
//     stops with `<class>: stack overflow: message loop stopped`;
//   - object_attr_touch records a TouchEvent only for an attribute the
//     object's class has (otherwise it returns an error and records nothing);
//   - console lines are formatted with vsnprintf, at any length, and are
//     attributed to the object (a proxy's lines to its owner; 0 for none).
//   - offset attributes are read and written with the size their type names
//     ("char", "long", "atom_long", "float32", "float64"; any other type is
//     refused);
//   - assist gets exactly 500 bytes;
//   - the DSP chain: startAudio calls every object's "dsp64" with a chain
//     that dsp_add64 adds perform routines to (only while that chain is
//     being built, for an object that called z_dsp_setup, with a routine);
//     each routine then gets, every vector, one buffer per signal inlet
//     that z_dsp_setup counted and one per signal outlet. An object of a
//     class_dspinit class must have called z_dsp_setup before dsp64, and
//     once it has been reached it must call z_dsp_free in its free function
//     before it frees anything else; z_dsp_free takes its routines out of
//     the chain and returns once none of them runs. Each of these faults is
//     an error line attributed to the object and a HostError out of the
//     facade call (startAudio, play, destroy); an object freed without
//     z_dsp_free is still taken out, so the audio thread never reaches
//     freed memory;
//   - the audio thread may not lock, allocate, post or send: an outlet
//     call (every outlet_ function and object_obex_dumpout),
//     object_attr_touch, object_notify, a console line, a heap request
//     through the host (sysmem_newptr, sysmem_freeptr, and so atom_alloc;
//     object_alloc, object_free, clock_new) or critical_enter made there is
//     such a fault, attributed to the object (or to the one whose perform
//     routine runs), and fails play or stopAudio. Sends, touches,
//     notifications and console lines from there are dropped; the rest is
//     carried out;
//   - clocks: clock_delay, clock_fdelay and clock_unset take no lock and
//     make no heap request, from any thread; a clock's routine runs on the
//     scheduler thread and never after the clock was freed (object_free of
//     a clock whose routine runs on another thread waits for it to return).
//     A clock an object leaves behind is freed with the object, and a
//     fault when it was still set; setting, unsetting or freeing a clock
//     that was freed is a fault;
//   - critical regions: one thread at a time is inside, and may enter
//     again. A region whose field (the address critical_new is given) lies
//     in an object's record belongs to that object; any other, the null
//     region (one for the process) among them, belongs to nobody. A region
//     held longer than 500 ms (allowRegionHoldsUpTo) is a fault of its
//     object when it is left (Max lets a waiting thread in after that time,
//     unsafely); a thread that has waited that long reports it too, also
//     on standard error since it may be deadlocked, and goes on waiting.
//     Leaving a region the thread does not hold is a fault;
//   - an outlet call (every outlet_ function and object_obex_dumpout),
//     object_attr_touch or object_notify made by a thread that holds the
//     sending object's region is a fault of the object, and is carried out
//     all the same: the code it reaches would run under the region, and two
//     objects wired into each other on two threads deadlock.
//
// Where it knowingly differs from the real host:
//   - no main thread or scheduler of its own outside audio: messages run on
//     the caller's thread, at once, there are no queues or deferred calls,
//     and clocks run only while audio does (logical time stands still
//     otherwise); in deterministic audio the scheduler ticks once after
//     each vector, free-running every millisecond; clock_new may be called
//     from any thread but the audio thread;
//   - no patcher: boxes come from text, assist and inletinfo get a null box,
//     nothing is saved or restored, and there is no inspector or attribute
//     observer beyond the recorded touches; nothing can attach to an
//     object, so object_notify reaches nobody;
//   - the DSP chain is built by startAudio only (objects made later join at
//     the next one), signal objects are not connected to each other: every
//     signal inlet is fed by the host (the samples played, else silence)
//     and every count in dsp64's array says so, signal outlets lead
//     nowhere, inlet and outlet buffers are never shared, and an object may
//     add several perform routines without a warning;
//   - free-running audio is paced by a timer, not a sound card;
//   - no region ever lets a second thread in: one held too long is
//     reported, not broken open;
//   - a freed clock's record is kept until the Host goes;
//   - typed methods are limited to none, A_GIMME, one A_LONG and one
//     A_FLOAT; other argument lists are refused with an error line, and a
//     number is never converted to reach an "int", "float" or "list" method
//     the class lacks;
//   - the record is zero-filled, only o_magic of the object header is
//     written, and z_dsp_setup fills z_in, z_proxy, z_disabled, z_count and
//     z_misc with the inlet count and zeros;
//   - a symbol's s_thing is never set; only the "box" namespace is searched;
//   - modules are opened by path with the platform's loader (no search path,
//     no bundles) and never unloaded;
//   - the inlet number location is written with an atomic store, so that
//     writes from two threads are no data race on the host's side;
//   - console lines have no length limit and no window: they are events;
//   - a delivery loop stops at a depth of 256 with an error line.

#include "hostsim/Atom.hpp"
#include "hostsim/AudioMode.hpp"
#include "hostsim/ClassInfo.hpp"
#include "hostsim/Export.hpp"
#include "hostsim/HostError.hpp"
#include "hostsim/HostEvent.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace tarno::hostsim
{

class HostState;

class TARNO_HOSTSIM_FACADE Host
{
  public:
    static constexpr double kSampleRate = 44100.0;
    static constexpr long kVectorSize = 64;
    // The size of the text buffer assist methods are given.
    static constexpr long kAssistTextSize = 500;

    // throws: std::logic_error when another Host is alive.
    Host();
    // Frees the remaining objects, newest first.
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // --- Modules and classes -------------------------------------------

    // Opens the module file and runs its ext_main, unless this process has
    // loaded that file already (then nothing happens).
    // throws: HostError when the file is missing, cannot be opened or has no
    // ext_main.
    void loadModule(const std::string& path);
    // Names registered in the "box" namespace, sorted.
    std::vector<std::string> classNames() const;
    // throws: HostError for a name not registered in the "box" namespace.
    ClassInfo classInfo(const std::string& className) const;

    // --- Objects ---------------------------------------------------------

    // Makes a box from its text, e.g. "test.echo 4 @gain 3": the first atom
    // names the class, the others are the creation arguments.
    // returns: the new object's number.
    // throws: HostError for empty text, an unknown class, or a constructor
    // that returns no object of that class.
    int create(const std::string& boxText);
    int create(const std::string& className, const Atoms& arguments);
    // Runs the class's destroy and releases the record. Proxies the object
    // did not free stay alive (see liveProxyCount).
    // throws: HostError for an unknown object.
    void destroy(int object);

    bool exists(int object) const noexcept;
    std::vector<int> objects() const; // live objects, in creation order
    std::string className(int object) const;
    int inletCount(int object) const;  // 1 + live proxies
    int outletCount(int object) const; // every outlet, dumpout included
    int proxyCount(int object) const;  // live proxies of this object
    // Every live proxy, including those left behind by freed objects: a
    // box that does not free its proxies shows up here after destroy.
    int liveProxyCount() const noexcept;
    // The object's record, for tests that look inside their own externals.
    void* record(int object) const;

    // --- Messages --------------------------------------------------------

    // message[0] is the selector unless it is a number (then it is a list);
    // an empty message does nothing.
    // throws: HostError for an unknown object or inlet.
    void send(int object, int inlet, const Atoms& message);
    void send(int object, int inlet, const std::string& selector, const Atoms& arguments);
    // Parses the text with parseAtoms and sends it.
    void sendText(int object, int inlet, const std::string& text);

    // Outlet `outlet` (from the left) of `from` delivers to inlet `inlet` of
    // `to`. Connections go when either object does.
    // throws: HostError for an unknown object, outlet or inlet.
    void connect(int from, int outlet, int to, int inlet);

    // Calls the A_CANT "assist" method (kind 1 inlet, 2 outlet) with a
    // zeroed buffer of kAssistTextSize bytes; "" when the class has none.
    // throws: HostError when the method left no terminator in the buffer.
    std::string assist(int object, long kind, long index);
    // Calls "inletinfo"; true when the inlet is cold. Without the method
    // every inlet is hot.
    bool inletIsCold(int object, int inlet);
    // Calls the A_CANT "notify" method, sender name "hostsim", sender and
    // data null. returns: its result, 0 when the class has none.
    std::int64_t notify(int object, const std::string& message);

    // --- Audio -----------------------------------------------------------
    // One thread at a time makes these calls (AudioMode.hpp says what runs
    // where).

    // Builds the DSP chain and turns audio on, in the given mode: stops audio
    // if it runs, then calls every live object's "dsp64" method, in creation
    // order, with the chain, one connection count per signal inlet (1: the
    // host can play into each) and per signal outlet (0), never a null
    // array, the sample rate and vector size, and flags 0. Objects made
    // later join the chain at the next startAudio.
    // throws: HostError for a rate that is not positive or a vector size
    // below 1, and for a fault recorded on the host's threads before.
    void startAudio(double sampleRate = kSampleRate, long vectorSize = kVectorSize,
                    AudioMode mode = AudioMode::deterministic);
    // Turns audio off; nothing runs on the host's threads afterwards. Clocks
    // still set wait for audio to run again.
    // throws: HostError for a fault recorded on the host's threads.
    void stopAudio();
    bool audioOn() const noexcept;
    // Vectors run since startAudio.
    long vectorsPlayed() const noexcept;
    // Deterministic audio: plays the samples into signal inlet `inlet` of
    // the object, a vector at a time (the last one filled up with silence;
    // every other signal inlet gets silence), calling every perform routine
    // on the audio thread; after each vector the scheduler thread runs every
    // clock that fell due, before the next vector starts. Returns when all
    // have run.
    // throws: HostError when audio is off or free-running, for an unknown
    // object, one with no such signal inlet or none of its routines in the
    // chain, and for a fault recorded while it played.
    void play(int object, const std::vector<double>& samples, int inlet = 0);
    // Free-running audio: from the next vector on, the audio thread plays
    // the samples into the inlet over and over (until stopAudio or the next
    // playLooped); before the first call, every inlet gets silence.
    // throws: HostError as play does, for free-running audio.
    void playLooped(int object, std::vector<double> samples, int inlet = 0);

    // --- Attributes ------------------------------------------------------

    // Reads through the getter called with *ac = 0, *av = NULL; storage the
    // getter allocated is freed with sysmem_freeptr afterwards. Offset
    // attributes are read by the host.
    // throws: HostError for an unknown object or attribute, or one that
    // cannot be read.
    Atoms getAttribute(int object, const std::string& name);
    // Same, but the getter gets host storage: *ac = 1, *av = one atom that
    // holds `supplied`. returns: what that storage (or storage the getter
    // allocated instead) holds afterwards.
    Atoms getAttributeInto(int object, const std::string& name, const Atom& supplied);
    // Writes through the setter (clip filter applied first); offset
    // attributes are written by the host. No atoms: the setter is called
    // with none, an offset attribute is left alone.
    // returns: the setter's error code (0 for an offset attribute).
    // throws: HostError for an unknown object or attribute, or a read-only one.
    std::int64_t setAttribute(int object, const std::string& name, const Atoms& values);

    // --- Events ----------------------------------------------------------

    // Recorded events, oldest first (recording is on by default).
    const std::vector<HostEvent>& events() const noexcept;
    std::vector<HostEvent> takeEvents();
    void clearEvents() noexcept;
    void setRecording(bool on) noexcept;
    // Called for every event as it happens, recorded or not; not called
    // while the Host is being destroyed. An exception
    // it throws is held while the plug-in is running and rethrown when the
    // facade call that led to it returns.
    void setListener(std::function<void(const HostEvent&)> listener);

    // --- Region holds -----------------------------------------------------

    // Leaving a region held longer than `limit` is a fault (Max's 500 ms
    // until set); for a test whose frames are huge by design. Back to 500
    // ms when the Host goes.
    void allowRegionHoldsUpTo(std::chrono::milliseconds limit) noexcept;

    // --- Region waits, for benchmarks ------------------------------------

    // A thread that found an object's critical region held, and how long it
    // waited for it.
    struct RegionWait
    {
        int object;
        std::thread::id thread;
        double micros;
    };
    // While on, every wait for an object's region is logged (off by default).
    void setRegionWaitLog(bool on) noexcept;
    // The waits logged since the last call, oldest first.
    std::vector<RegionWait> takeRegionWaits();

    template <class Event> std::vector<Event> eventsOf() const
    {
        std::vector<Event> found;
        for (const auto& e : events())
            if (const auto* p = std::get_if<Event>(&e))
                found.push_back(*p);
        return found;
    }

  private:
    std::unique_ptr<HostState> mState;
};

} // namespace tarno::hostsim
