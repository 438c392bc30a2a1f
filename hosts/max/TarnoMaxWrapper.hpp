#pragma once

// TarnoMaxWrapper turns a client into a host object. One instance per box:
// it holds the object core (hosts/common/ObjectCore.hpp: the parameters,
// the client, the list rows, the sending threads), the object's critical
// region, and its inlets and outlets. The host sees only plain functions
// registered in its class table (makeClass); each of them is a static
// member that gets the instance first.
//
// This file holds the record and its life cycle (creation, construction,
// destruction), and the class lists every member grouped by concern. The
// member definitions of the other concerns follow in their own files,
// included at the end: list input and output (TarnoMaxListIO.hpp), signal
// input and the clock that sends what it makes (TarnoMaxSignal.hpp),
// messages (TarnoMaxMessages.hpp), attributes (TarnoMaxAttributes.hpp) and
// registration (TarnoMaxRegistration.hpp). Everything that does not depend
// on the host is in the core, shared with the Pd binding.
//
// A client of lists (the voice objects) runs a frame when a list reaches
// its left inlet; a client with signal inlets (the analyser) runs on the
// host's audio thread, which hands each frame it makes to a clock: the
// clock's routine sends it on the scheduler thread, since the audio thread
// may not call an outlet.
//
// The record starts with the host's signal-object header (TarnoMaxBase),
// which the host fills in (z_dsp_setup) and this code never touches. The
// host calls the object from its main thread and its scheduler thread at
// once. Every entry point does its work on the object's state inside the
// object's critical region, so no two run it at the same time, and leaves
// the region before it calls anything that can run other code: outlets,
// attribute touches, console lines. Heavy work for the main thread (a new
// client at an audio start, a getter's atoms) is done outside it too, so a
// frame on the scheduler thread waits for nothing but a copy or a swap. No
// exception crosses back into the host: failures are reported as error
// lines attributed to the object, which stays safe to use and to free.

#include "clients/common/ClientWrapper.hpp"
#include "clients/common/Result.hpp"
#include "clients/common/TarnoVersion.hpp"
#include "hosts/common/ObjectCore.hpp"
#include "hosts/max/HostCall.hpp"
#include "hosts/max/HostText.hpp"
#include "hosts/max/RealTime.hpp"
#include "maxapi/maxapi.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <new>
#include <string>
#include <vector>

namespace tarno::client
{

// The host's header first, then the real-time part.
template <typename Wrapper> class TarnoMaxBase
{
  public:
    // The host's audio set-up, first thing: it fills in the signal-object
    // header (with the client's signal inlets: none for a voice object) and
    // lets the host's signal chain know the object. The header is otherwise
    // the host's and left alone.
    // Then the object's critical region (see impl::CriticalScope), before any
    // handler can run.
    TarnoMaxBase()
    {
        z_dsp_setup(&mHeader, Wrapper::Core::kSignalInlets);
        critical_new(&mCritical);
    }
    ~TarnoMaxBase()
    {
        if (mCritical != nullptr)
            critical_free(mCritical);
    }
    TarnoMaxBase(const TarnoMaxBase&) = delete;
    TarnoMaxBase& operator=(const TarnoMaxBase&) = delete;

    t_object* hostObject() noexcept { return &mHeader.z_ob; }
    t_pxobject* signalHeader() noexcept { return &mHeader; }
    t_critical critical() const noexcept { return mCritical; }
    // Hands the region to the caller, who frees it once the object is gone.
    t_critical releaseCritical() noexcept
    {
        const t_critical region = mCritical;
        mCritical = nullptr;
        return region;
    }
    impl::RealTime<Wrapper>& realTime() noexcept { return mRealTime; }

  private:
    t_pxobject mHeader; // the host's; deliberately not initialised
    t_critical mCritical = nullptr;
    impl::RealTime<Wrapper> mRealTime;
};

// The proxy inlets an object made, freed with it, and also when its
// construction fails half way.
class ProxyInlets
{
  public:
    ProxyInlets() = default;
    ProxyInlets(const ProxyInlets&) = delete;
    ProxyInlets& operator=(const ProxyInlets&) = delete;
    ~ProxyInlets() { freeAll(); }

    void add(void* proxy) { mProxies.push_back(proxy); }

    // In the order they were made: the highest inlet number first.
    void freeAll() noexcept
    {
        for (void* proxy : mProxies)
            object_free(proxy);
        mProxies.clear();
    }

  private:
    std::vector<void*> mProxies;
};

template <typename ClientWrapperT>
class TarnoMaxWrapper : public TarnoMaxBase<TarnoMaxWrapper<ClientWrapperT>>
{
    using Base = TarnoMaxBase<TarnoMaxWrapper<ClientWrapperT>>;
    using Self = TarnoMaxWrapper<ClientWrapperT>;

  public:
    using Core = impl::ObjectCore<ClientWrapperT, t_atom>;
    using Client = typename Core::Client;
    using ParamDescType = typename Core::ParamDescType;
    using ParamSetViewType = typename Core::ParamSetViewType;

    // ---- Lifecycle ------------------------------------------------------

    // The host's class constructor. Returns null only when the record could
    // not be built at all (out of memory); the host then shows the box as
    // not created.
    static void* create(t_symbol* name, long argc, t_atom* argv)
    {
        t_class* c = getClass();
        if (c == nullptr)
            return nullptr;
        void* record = object_alloc(c);
        if (record == nullptr)
            return nullptr;
        auto* header = static_cast<t_object*>(record);
        const bool built = impl::containExceptions(header, "tarno: could not create the object",
                                                   [&] { new (record) Self(name, argc, argv); });
        if (!built)
        {
            // The record holds no object now: let the host release it
            // without running the destructor, once its signal chain has let
            // go of it.
            z_dsp_free(static_cast<t_pxobject*>(record));
            sUnbuiltRecord = record;
            object_free(record);
            sUnbuiltRecord = nullptr;
            return nullptr;
        }
        auto* x = static_cast<Self*>(record);
        const short count = hostCount(argc);
        x->printResult(Core::tooManyArguments(attr_args_offset(count, argv), argc), true);
        return x;
    }

    static void destroy(Self* x)
    {
        if (static_cast<void*>(x) == sUnbuiltRecord)
            return;
        // The clock first, outside the region: its routine takes the region,
        // and the host waits for a routine that runs to return.
        if constexpr (Core::kSignalInlets > 0)
            if (x->mClock != nullptr)
            {
                clock_unset(x->mClock);
                object_free(x->mClock);
                x->mClock = nullptr;
            }
        // Inside the region, so that a handler still working on the object's
        // state on another thread finishes first; out of the host's signal
        // chain before anything is released; the region itself goes last.
        const t_critical region = x->releaseCritical();
        critical_enter(region);
        z_dsp_free(x->signalHeader());
        x->~Self();
        critical_exit(region);
        critical_free(region);
    }

    TarnoMaxWrapper(t_symbol*, long argc, t_atom* argv)
    {
        initParamsFromArgs(argc, argv);
        mCore.buildClient();

        const std::int64_t inputs = mCore.inletCount();
        for (std::int64_t i = inputs - 1; i >= 1; --i)
            mProxyInlets.add(proxy_new(this, static_cast<long>(i), &mProxyInletNum));

        for (const Result& result : mCore.takeQueuedResults())
            printResult(result, true);

        mDumpout = outlet_new(this, nullptr);
        object_obex_store(this, gensym("dumpout"), static_cast<t_object*>(mDumpout));
        for (std::int64_t i = 0; i < mCore.outletCount(); ++i)
            mControlOutlets.insert(mControlOutlets.begin(), outlet_new(this, nullptr));
        if constexpr (Core::kSignalInlets > 0)
            mClock = clock_new(this, impl::asMethod(&Self::doTick));

        // Listener pass: these parameter kinds attach no listener; the
        // names are interned so later lookups find them.
        Core::forEachParameterName(
            [](const std::string& name, auto, auto maximum)
            {
                if constexpr (!decltype(maximum)::value)
                    gensym(name.c_str());
            });

        mCore.completeCreation();
    }

    ~TarnoMaxWrapper() { mProxyInlets.freeAll(); }

    TarnoMaxWrapper(const TarnoMaxWrapper&) = delete;
    TarnoMaxWrapper& operator=(const TarnoMaxWrapper&) = delete;

    // Applies the creation arguments: the positional ones to the Primary
    // parameters, then the attribute arguments through the setters, then
    // constrains everything at once. The results wait in the core's queue.
    void initParamsFromArgs(long argc, t_atom* argv)
    {
        const short count = hostCount(argc);
        std::vector<t_atom> copy(argv, argv + count);
        mCore.applyPositional(attr_args_offset(count, copy.data()), [&](long i)
                              { return atom_getlong(&copy[static_cast<std::size_t>(i)]); });
        attr_args_process(this, count, copy.data());
        mCore.finishArguments();
    }

    // ---- Access for the other parts of the binding ------------------------

    using Base::critical;
    using Base::hostObject;
    Core& core() noexcept { return mCore; }

    bool printResult(const Result& result, bool force)
    {
        return client::printResult(hostObject(), result, force, mCore.warnings());
    }

    // ---- List input and output (TarnoMaxListIO.hpp) ---------------------

    static void handleList(Self* x, t_symbol*, long ac, t_atom* av);

    // A frame of one peak arrives as a number, not a list: the host sends a
    // single number as "int" or "float". Both act exactly as a one-element
    // list on the inlet they arrive at.
    static void handleInt(Self* x, t_atom_long value);

    static void handleFloat(Self* x, double value);

    // The host may deliver an empty list as "bang" (an analyser's frame in
    // silence): it acts as an empty list on the inlet it arrives at.
    static void handleBang(Self* x);

    // ---- Signal input (TarnoMaxSignal.hpp) --------------------------------

    // The audio set-up of a client with signal inlets: a new analysis at the
    // host's sample rate, and the perform routine in the chain.
    void prepareSignal(t_object* dspChain, double sampleRate);

    // The host's audio thread, once per vector: takes no lock, makes no
    // heap request, posts and sends nothing; sets the clock when a frame
    // is ready.
    static void perform64(t_object* object, t_object* dspChain, double** ins, long numins,
                          double** outs, long numouts, long sampleFrames, long flags,
                          void* userParam);

    // The clock's routine, on the scheduler thread: sends every frame the
    // audio thread queued, oldest first, magnitudes then frequencies.
    static void doTick(Self* x);

    // ---- Messages (TarnoMaxMessages.hpp) ----------------------------------

    template <std::size_t N>
    static void invokeMessage(Self* x, t_symbol* selector, long argc, t_atom* argv);

    // Restores the values of the end of creation (creation arguments and
    // attribute arguments included), then tells every attribute's observers.
    static void doReset(Self* x);

    static void doVersion(Self* x);

    // The object listens to nobody, so no notification matters.
    static t_max_err doNotify(Self* x, t_symbol*, t_symbol*, void*, void*);

    // A message is echoed from the leftmost outlet of a voice object, where
    // patches expect it; an analyser acknowledges it on dumpout, so that
    // its lists, wired into a voice object, carry nothing but frames.
    void* echoOutlet() const noexcept
    {
        if constexpr (Core::kSignalInlets > 0)
            return mDumpout;
        else
            return mControlOutlets.empty() ? nullptr : mControlOutlets.front();
    }

    // ---- Attributes (TarnoMaxAttributes.hpp) ------------------------------

    template <typename Kind, std::size_t I> struct Getter;

    template <typename Kind, std::size_t I> struct Setter;

    template <std::size_t I>
    static t_max_err getMax(Self* x, t_object*, long* count, t_atom** values);

    // The getter of the client's read-only value I (a "long" attribute).
    template <std::size_t I>
    static t_max_err getReadOnly(Self* x, t_object*, long* count, t_atom** values);

    template <std::size_t I>
    static t_max_err setMax(Self* x, t_object*, long count, t_atom* values);

    // Declares parameter I's attribute and whatever its kind adds.
    template <std::size_t I, typename Kind> struct SetupAttribute;

    // ---- Registration (TarnoMaxRegistration.hpp) --------------------------

    // The registered class; a non-null argument replaces it.
    static t_class* getClass(t_class* c = nullptr) noexcept;

    static void makeClass(const char* name);

  private:
    // ---- Life cycle

    // The host counts atoms in 16 bits on these calls.
    static short hostCount(long argc) noexcept
    {
        return static_cast<short>(std::clamp<long>(argc, 0, Core::kMaxListLength));
    }

    // ---- List input and output (TarnoMaxListIO.hpp)

    // Under the region: stores the list, and on inlet 0 runs a frame and
    // copies its lists for sending. returns: the lists to send, or null.
    typename Core::Outgoing* storeListAndProcess(long inlet, long ac, t_atom* av,
                                                 impl::Failure& failure);

    // Sends the lists of one frame, the rightmost outlet first. Outside the
    // region; allocates nothing.
    void sendOutputs(typename Core::Outgoing& outgoing);

    // What reaches the object on a thread that is sending its output came
    // round a connection from its own outlets: running it would recurse, and
    // with an outlet wired to several inlets the echoes multiply without
    // end; so it is refused, with one line each time. Another thread's
    // message is no feedback and runs.
    void refuseFeedback(const char* what);

    // ---- Signal input (TarnoMaxSignal.hpp)

    // What a signal client does after its parameters changed: a new
    // analysis, built off the region. returns: what re-clamping the hop
    // said.
    Result parametersChanged();

    // ---- Attributes (TarnoMaxAttributes.hpp)

    // Stores the value the atoms give parameter I; returns what the
    // constraints said. Under the region.
    template <typename Kind, std::size_t I> Result setParameter(long count, t_atom* values);

    // ---- Registration (TarnoMaxRegistration.hpp)

    static long warningsOffset() noexcept;

    // ---- The record

    static inline void* sUnbuiltRecord = nullptr;

    Core mCore;
    ProxyInlets mProxyInlets;
    long mProxyInletNum = 0;
    std::vector<void*> mControlOutlets;
    void* mDumpout = nullptr;
    t_clock* mClock = nullptr; // a signal client's
};

} // namespace tarno::client

// The member definitions by concern; each reads top to bottom.
#include "hosts/max/TarnoMaxAttributes.hpp"
#include "hosts/max/TarnoMaxListIO.hpp"
#include "hosts/max/TarnoMaxMessages.hpp"
#include "hosts/max/TarnoMaxRegistration.hpp"
#include "hosts/max/TarnoMaxSignal.hpp"
