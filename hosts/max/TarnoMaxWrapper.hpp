#pragma once

// TarnoMaxWrapper turns a client into a host object. One instance per box:
// it owns the client (inside a ClientWrapper), the parameter values, the
// matrices through which lists reach and leave the client, and the object's
// inlets and outlets. The host sees only plain functions registered in its
// class table (makeClass); each of them is a static member that gets the
// instance first.
//
// This file holds the record and its life cycle (creation, construction,
// destruction), and the class lists every member grouped by concern. The
// member definitions of the other concerns follow in their own files,
// included at the end: list input and output (TarnoMaxListIO.hpp),
// messages (TarnoMaxMessages.hpp), attributes (TarnoMaxAttributes.hpp) and
// registration (TarnoMaxRegistration.hpp). What does not depend on the host
// (host names, the rules for writing parameters, the list rows, the
// feedback flag, the words a failure is reported in) is shared with the Pd
// binding, in hosts/common/.
//
// The record starts with the host's signal-object header (TarnoMaxBase),
// which the host fills in (z_dsp_setup) and this code never touches. The
// host calls the object from its main thread and its scheduler thread at
// once; every entry point holds the object's critical region, so its
// handlers never run at the same time, and the frame path takes that lock
// uncontended. No exception crosses back into the host: failures are
// reported as error lines attributed to the object, which stays safe to use
// and to free.
//
// Two choices made for safety:
//   - The voice-count maximum is settled at creation at no less than 1, so
//     there is always a slot to write, and no more than the host's list
//     length limit (a list's atom count is 16 bits), with a warning when it
//     is capped; the output buffers are sized for it, and no later set can
//     raise the count above it.
//   - When the list length changes, every input row keeps its values at
//     their own indices, so stored magnitudes stay paired with their peaks
//     instead of shifting into other rows' positions.

#include "clients/common/ClientWrapper.hpp"
#include "clients/common/ParameterSet.hpp"
#include "clients/common/ParameterTypes.hpp"
#include "clients/common/Result.hpp"
#include "clients/common/TarnoVersion.hpp"
#include "core/TarnoContext.hpp"
#include "core/TarnoTensor.hpp"
#include "core/TarnoTensorView.hpp"
#include "hosts/common/ListRows.hpp"
#include "hosts/common/ParameterWrites.hpp"
#include "hosts/common/SendingScope.hpp"
#include "hosts/max/HostCall.hpp"
#include "hosts/max/HostText.hpp"
#include "hosts/max/RealTime.hpp"
#include "maxapi/maxapi.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <new>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace tarno::client
{

// The host's header first, then the real-time part. The two flags describe
// the object: signal inlets and outlets of its own (none here), and a
// real-time part that answers the host's audio start (yes).
template <typename Wrapper, bool HasSignalIO, bool IsRealTime> class TarnoMaxBase
{
  public:
    static constexpr bool hasSignalIO = HasSignalIO;
    static constexpr bool isRealTime = IsRealTime;

    // The host's audio set-up, first thing: it fills in the signal-object
    // header (no signal inlets here) and lets the host's signal chain know the
    // object. The header is otherwise the host's and left alone.
    // Then the object's critical region (see impl::CriticalScope), before any
    // handler can run.
    TarnoMaxBase()
    {
        z_dsp_setup(&mHeader, 0);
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

// Copies an arriving list into its row of the input matrix; a list on the
// leftmost inlet then runs a frame and sends the outputs.
struct StreamingListInput
{
    template <typename Wrapper> void operator()(Wrapper* x, long ac, t_atom* av) const
    {
        x->storeListAndProcess(ac, av);
    }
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
class TarnoMaxWrapper : public TarnoMaxBase<TarnoMaxWrapper<ClientWrapperT>, false, true>
{
    using Base = TarnoMaxBase<TarnoMaxWrapper<ClientWrapperT>, false, true>;
    using Self = TarnoMaxWrapper<ClientWrapperT>;

  public:
    using Client = typename ClientWrapperT::ClientType;
    using ParamDescType = typename ClientWrapperT::ParamDescType;
    using ParamSetType = ParameterSet<ParamDescType>;
    using ParamSetViewType = typename ParamSetType::View;
    using ValueTuple = typename ParamSetType::ValueTuple;

    static constexpr std::int64_t kInitialListSize = 32;
    // A sent list's atom count is a 16-bit number.
    static constexpr std::int64_t kMaxListLength = 32767;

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
        const long positional = attr_args_offset(hostCount(argc), argv);
        if (positional > 1)
            object_warn(x->hostObject(), "Too many arguments. Got %d, expect at most %d",
                        static_cast<int>(argc), static_cast<int>(ParamDescType::numPrimary));
        return x;
    }

    static void destroy(Self* x)
    {
        if (static_cast<void*>(x) == sUnbuiltRecord)
            return;
        // Inside the region, so that a handler still running on another
        // thread finishes first; out of the host's signal chain before
        // anything is released; the region itself goes last.
        const t_critical region = x->releaseCritical();
        critical_enter(region);
        z_dsp_free(x->signalHeader());
        x->~Self();
        critical_exit(region);
        critical_free(region);
    }

    TarnoMaxWrapper(t_symbol*, long argc, t_atom* argv) : mParams(ClientWrapperT::descript)
    {
        ParamSetViewType& view = initParamsFromArgs(argc, argv);

        TarnoContext context;
        mClient = ClientWrapperT(view, context);
        Client& client = mClient.client();

        const std::int64_t inputs = client.controlChannelsIn();
        impl::shapeRows(mInputs, mInputViews, inputs, mListSize);
        for (std::int64_t i = inputs - 1; i >= 1; --i)
            mProxyInlets.add(proxy_new(this, static_cast<long>(i), &mProxyInletNum));

        while (!mResultQueue.empty())
        {
            printResult(this->hostObject(), mResultQueue.front(), true);
            mResultQueue.pop_front();
        }

        mParamSnapshot = view.values();

        void* dumpout = outlet_new(this, nullptr);
        object_obex_store(this, gensym("dumpout"), static_cast<t_object*>(dumpout));
        for (std::int64_t i = 0; i < client.controlChannelsOut(); ++i)
            mControlOutlets.insert(mControlOutlets.begin(), outlet_new(this, nullptr));

        const std::int64_t outputs = client.controlChannelsOut();
        const std::int64_t maxSize = client.maxControlChannelsOutSize();
        if (maxSize > 0)
        {
            impl::shapeRows(mOutputs, mOutputViews, outputs, maxSize);
            mOutputAtoms.resize(static_cast<std::size_t>(maxSize));
        }

        // Listener pass: these parameter kinds attach no listener; the
        // names are interned so later lookups find them.
        view.forEachParamImpl([](const auto& entry, auto)
                              { gensym(lowerCase(entry.name).c_str()); });

        mCreationComplete = true;
    }

    ~TarnoMaxWrapper() { mProxyInlets.freeAll(); }

    TarnoMaxWrapper(const TarnoMaxWrapper&) = delete;
    TarnoMaxWrapper& operator=(const TarnoMaxWrapper&) = delete;

    // Applies the creation arguments: the positional ones to the Primary
    // parameters, then the attribute arguments through the setters, then
    // constrains everything at once. The results wait in the queue.
    ParamSetViewType& initParamsFromArgs(long argc, t_atom* argv)
    {
        const short count = hostCount(argc);
        std::vector<t_atom> copy(argv, argv + count);
        ParamSetViewType& view = mParams.view();

        const long positional = attr_args_offset(count, copy.data());
        if (positional != 0)
        {
            long next = 0;
            auto results = view.setPrimaryParameterValues(
                true,
                [&]() -> std::optional<std::int64_t>
                {
                    if (next >= positional)
                        return std::nullopt;
                    return atom_getlong(&copy[static_cast<std::size_t>(next++)]);
                });
            for (Result& r : results)
                mResultQueue.push_back(std::move(r));
        }

        attr_args_process(this, count, copy.data());

        auto results = view.keepConstrained(true);
        for (Result& r : results)
            mResultQueue.push_back(std::move(r));

        // A count's ceiling is at most what one host list can carry.
        impl::settleRuntimeMaxima(view, mResultQueue, kMaxListLength);
        return view;
    }

    // ---- Access for the other parts of the binding ------------------------

    ClientWrapperT& clientWrapper() noexcept { return mClient; }
    ParamSetViewType& params() noexcept { return mParams.view(); }

    bool printResult(t_object* object, const Result& result, bool force) const
    {
        return client::printResult(object, result, force, mWarnings);
    }

    // Replaces the client by a fresh one over the current parameter values.
    void rebuildClient(TarnoContext& context)
    {
        ClientWrapperT fresh(mParams.view(), context);
        mClient = std::move(fresh);
    }

    // ---- List input and output (TarnoMaxListIO.hpp) ---------------------

    static void handleList(Self* x, t_symbol*, long ac, t_atom* av);

    // A frame of one peak arrives as a number, not a list: the host sends a
    // single number as "int" or "float". Both act exactly as a one-element
    // list on the inlet they arrive at.
    static void handleInt(Self* x, t_atom_long value);

    static void handleFloat(Self* x, double value);

    // Every input row becomes n long. Rows keep their values at their own
    // indices, cut or zero-extended, so that a frame whose lists changed
    // length still pairs each magnitude with its frequency.
    void resizeListHandlers(long n);

    void storeListAndProcess(long ac, t_atom* av);

    // Sends every output row as a list of float atoms, the rightmost outlet
    // first, from the one shared atom buffer. Allocates nothing.
    void sendOutputs();

    // ---- Messages (TarnoMaxMessages.hpp) ----------------------------------

    template <std::size_t N>
    static void invokeMessage(Self* x, t_symbol* selector, long argc, t_atom* argv);

    // The message's arguments are not used: this client's messages take none.
    template <std::size_t N> void invokeMessageImpl(t_symbol* selector, long, t_atom*);

    // Restores the values of the end of creation (creation arguments and
    // attribute arguments included), then tells every attribute's observers.
    static void doReset(Self* x);

    static void doVersion(Self* x);

    // The object listens to nobody, so no notification matters.
    static t_max_err doNotify(Self* x, t_symbol*, t_symbol*, void*, void*);

    // ---- Attributes (TarnoMaxAttributes.hpp) ------------------------------

    template <typename Kind, std::size_t I> struct Getter;

    template <typename Kind, std::size_t I> struct Setter;

    template <std::size_t I>
    static t_max_err getMax(Self* x, t_object*, long* count, t_atom** values);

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
        return static_cast<short>(std::clamp<long>(argc, 0, kMaxListLength));
    }

    // ---- List input and output (TarnoMaxListIO.hpp)

    // A frame or a message that reaches the object while it is still sending
    // can only have come round a connection from its own outlets, on the
    // sending thread: the object's critical region is held while it sends,
    // so a message from another thread waits until the sending is over and
    // never sees the flag set. Running it would recurse, and with an outlet
    // wired to several inlets the echoes multiply without end; so it is
    // refused, with one line each time.
    void refuseFeedback(const char* what);

    // ---- Attributes (TarnoMaxAttributes.hpp)

    template <typename Kind, std::size_t I> void setPlain(long count, t_atom* values);

    template <std::size_t I> void setRuntimeMax(long count, t_atom* values);

    template <std::size_t I> void setMaxImpl(long count, t_atom* values);

    // The result slot, cleared, when warnings are wanted; otherwise there is
    // no report target and constraints clamp silently.
    Result* reportTarget() noexcept { return impl::reportTarget(mWarnings, mResultSlot); }

    // Stores a new value of count parameter I, constrained once creation has
    // switched constraints on, and reports what the constraints said.
    template <std::size_t I> void storeCount(LongRuntimeMaxParam next);

    // ---- Registration (TarnoMaxRegistration.hpp)

    static long warningsOffset() noexcept;

    template <std::size_t... N> static void setupMessages(t_class* c, std::index_sequence<N...>);

    template <std::size_t N> struct SetupMessage;

    // ---- The record

    static inline void* sUnbuiltRecord = nullptr;

    StreamingListInput mListInput;
    std::int64_t mListSize = kInitialListSize;
    std::deque<Result> mResultQueue;
    Result mResultSlot;
    long mWarnings = 0;
    ParamSetType mParams;
    ValueTuple mParamSnapshot;
    ClientWrapperT mClient;
    ProxyInlets mProxyInlets;
    long mProxyInletNum = 0;
    std::vector<void*> mControlOutlets;
    TarnoTensor<double, 2> mInputs;
    TarnoTensorViewList mInputViews;
    TarnoTensor<double, 2> mOutputs;
    TarnoTensorViewList mOutputViews;
    std::vector<t_atom> mOutputAtoms;
    bool mCreationComplete = false;
    bool mSending = false;
};

} // namespace tarno::client

// The member definitions by concern; each reads top to bottom.
#include "hosts/max/TarnoMaxAttributes.hpp"
#include "hosts/max/TarnoMaxListIO.hpp"
#include "hosts/max/TarnoMaxMessages.hpp"
#include "hosts/max/TarnoMaxRegistration.hpp"
