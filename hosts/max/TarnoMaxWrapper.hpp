#pragma once

// TarnoMaxWrapper turns a client into a host object. One instance per box:
// it owns the client (inside a ClientWrapper), the parameter values, the
// matrices through which lists reach and leave the client, and the object's
// inlets and outlets. The host sees only plain functions registered in its
// class table (makeClass); each of them is a static member here that gets
// the instance first.
//
// The record starts with the host's signal-object header (TarnoMaxBase),
// which the host fills in before the constructor runs and which this code
// never touches. Every handler runs synchronously on the host's thread and
// takes no lock; no exception crosses back into the host: failures are
// reported as error lines attributed to the object, which stays safe to use
// and to free.
//
// Two deliberate departures from the plain reading of the design, both for
// safety:
//   - The voice-count maximum is settled at creation at no less than 1 and no
//     more than the host's list length limit (a list's atom count is 16
//     bits), with a warning when it is capped; the output buffers are sized
//     for it, and no later set can raise the count above it.
//   - When the list length changes, every input row keeps its values at their
//     own indices, so stored magnitudes stay paired with their peaks.

#include "clients/common/ClientWrapper.hpp"
#include "clients/common/ParameterSet.hpp"
#include "clients/common/ParameterTypes.hpp"
#include "clients/common/Result.hpp"
#include "clients/common/TarnoVersion.hpp"
#include "core/TarnoContext.hpp"
#include "core/TarnoTensor.hpp"
#include "core/TarnoTensorView.hpp"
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
    TarnoMaxBase() { z_dsp_setup(&mHeader, 0); }

    t_object* hostObject() noexcept { return &mHeader.z_ob; }
    t_pxobject* signalHeader() noexcept { return &mHeader; }
    impl::RealTime<Wrapper>& realTime() noexcept { return mRealTime; }

  private:
    t_pxobject mHeader; // the host's; deliberately not initialised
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

    std::size_t size() const noexcept { return mProxies.size(); }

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
        // Out of the host's signal chain before anything is released.
        z_dsp_free(x->signalHeader());
        x->~Self();
    }

    TarnoMaxWrapper(t_symbol*, long argc, t_atom* argv) : mParams(ClientWrapperT::descript)
    {
        mParamSnapshot = mParams.view().values();

        ParamSetViewType& view = initParamsFromArgs(argc, argv);

        TarnoContext context;
        mClient = ClientWrapperT(view, context);
        Client& client = mClient.client();

        const std::int64_t inputs = client.controlChannelsIn();
        mInputs.resize(inputs, mListSize);
        for (std::int64_t i = 0; i < inputs; ++i)
            mInputViews.push_back(mInputs.row(i));
        mProxyInlets.freeAll();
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
            mOutputs.resize(outputs, maxSize);
            mOutputAtoms.resize(static_cast<std::size_t>(maxSize));
            for (std::int64_t i = 0; i < outputs; ++i)
                mOutputViews.push_back(mOutputs.row(i));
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

        settleRuntimeMaxima();
        return view;
    }

    // ---- Access for the other parts of the binding ------------------------

    ClientWrapperT& clientWrapper() noexcept { return mClient; }
    ParamSetViewType& params() noexcept { return mParams.view(); }
    long warnings() const noexcept { return mWarnings; }
    std::int64_t listSize() const noexcept { return mListSize; }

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

    // ---- List input -------------------------------------------------------

    static void handleList(Self* x, t_symbol*, long ac, t_atom* av)
    {
        // Refused before anything is stored, so the rows keep their lengths.
        if (x->mSending && proxy_getinlet(x->hostObject()) == 0)
        {
            x->refuseFeedback("list");
            return;
        }
        impl::containExceptions(x->hostObject(), "list",
                                [&]
                                {
                                    x->resizeListHandlers(ac);
                                    x->mListInput(x, ac, av);
                                });
    }

    // A frame of one peak arrives as a number, not a list: the host sends a
    // single number as "int" or "float". Both act exactly as a one-element
    // list on the inlet they arrive at.
    static void handleInt(Self* x, t_atom_long value)
    {
        t_atom atom;
        atom_setlong(&atom, value);
        handleList(x, nullptr, 1, &atom);
    }

    static void handleFloat(Self* x, double value)
    {
        t_atom atom;
        atom_setfloat(&atom, value);
        handleList(x, nullptr, 1, &atom);
    }

    // Every input row becomes n long. Rows keep their values at their own
    // indices, cut or zero-extended, so that a frames whose lists changed
    // length still pairs each magnitude with its frequency.
    void resizeListHandlers(long n)
    {
        const std::int64_t length = std::max<std::int64_t>(n, 0);
        if (length == mListSize)
            return;
        mInputViews.clear();
        mInputs.resizeColumnsKeepingRows(length);
        mListSize = length;
        for (std::int64_t i = 0; i < mInputs.extents()[0]; ++i)
            mInputViews.push_back(mInputs.row(i));
    }

    void storeListAndProcess(long ac, t_atom* av)
    {
        const long inlet = proxy_getinlet(this->hostObject());
        if (inlet < 0 || inlet >= mInputs.extents()[0])
            return;
        const long k = static_cast<long>(std::min<std::int64_t>(mListSize, ac));
        if (k > 0)
            atom_getdouble_array(k, av, k, mInputs.rowData(inlet));
        if (inlet != 0 || mSending)
            return;
        if (!mClient.hasClient())
            return;
        TarnoContext context;
        const bool processed = impl::containExceptions(
            this->hostObject(), "list",
            [&] { mClient.client().process(mInputViews, mOutputViews, context); });
        if (!processed)
        {
            // The tracker may be half way through a frame; start clean.
            impl::containExceptions(this->hostObject(), "list", [&] { rebuildClient(context); });
            return;
        }
        sendOutputs();
    }

    // Sends every output row as a list of float atoms, the rightmost outlet
    // first, from the one shared atom buffer. Allocates nothing.
    void sendOutputs()
    {
        const std::int64_t size = mClient.client().controlChannelsOutSize();
        const std::int64_t n =
            std::clamp<std::int64_t>(size, 0, static_cast<std::int64_t>(mOutputAtoms.size()));
        const std::int64_t rows = std::min<std::int64_t>(
            static_cast<std::int64_t>(mControlOutlets.size()), mOutputs.extents()[0]);
        SendingScope sending(mSending);
        for (std::int64_t i = static_cast<std::int64_t>(mControlOutlets.size()) - 1; i >= 0; --i)
        {
            if (i < rows && n > 0)
                atom_setdouble_array(static_cast<long>(n), mOutputAtoms.data(),
                                     static_cast<long>(n), mOutputs.rowData(i));
            outlet_list(mControlOutlets[static_cast<std::size_t>(i)], nullptr,
                        static_cast<short>(i < rows ? n : 0), mOutputAtoms.data());
        }
    }

    // ---- Messages -----------------------------------------------------------

    template <std::size_t N>
    static void invokeMessage(Self* x, t_symbol* selector, long argc, t_atom* argv)
    {
        impl::containExceptions(x->hostObject(), selector ? selector->s_name : "message",
                                [&] { x->template invokeMessageImpl<N>(selector, argc, argv); });
    }

    // The message's arguments are not used: this client's messages take none.
    template <std::size_t N> void invokeMessageImpl(t_symbol* selector, long, t_atom*)
    {
        if (mSending)
        {
            refuseFeedback(selector ? selector->s_name : "message");
            return;
        }
        if (!mClient.hasClient())
            return;
        mClient.setParams(mParams.view());
        const auto message = std::get<N>(Client::getMessageDescriptors());
        auto result = message.invoke(mClient.client());
        // A message's warnings are shown whatever the warnings attribute.
        if (printResult(this->hostObject(), result, true) && !mControlOutlets.empty())
        {
            SendingScope sending(mSending);
            outlet_anything(mControlOutlets.front(), selector, 0, nullptr);
        }
    }

    // Restores the values of the end of creation (creation arguments and
    // attribute arguments included), then tells every attribute's observers.
    static void doReset(Self* x)
    {
        impl::containExceptions(
            x->hostObject(), "reset",
            [&]
            {
                x->mParams.view().values() = x->mParamSnapshot;
                x->mParams.view().forEachParamImpl(
                    [x](const auto& entry, auto)
                    { object_attr_touch(x->hostObject(), gensym(lowerCase(entry.name).c_str())); });
                object_attr_touch(x->hostObject(), gensym("latency"));
            });
    }

    static void doVersion(Self* x)
    {
        object_post(x->hostObject(), "Tarnokit, version %s", tarnoVersion());
    }

    // The object listens to nobody, so no notification matters.
    static t_max_err doNotify(Self*, t_symbol*, t_symbol*, void*, void*) { return MAX_ERR_NONE; }

    // ---- Attributes -----------------------------------------------------------

    template <typename Kind, std::size_t I> struct Getter
    {
        static t_max_err get(Self* x, t_object*, long* count, t_atom** values)
        {
            char allocated = 0;
            if (atom_alloc_array(1, count, values, &allocated) != MAX_ERR_NONE ||
                *values == nullptr)
                return MAX_ERR_GENERIC;
            const auto& value = x->mParams.view().template get<I>();
            if constexpr (std::is_same_v<Kind, LongRuntimeMaxT>)
                atom_setlong(*values, value.value);
            else if constexpr (std::is_same_v<Kind, FloatT>)
                atom_setfloat(*values, value);
            else
                atom_setlong(*values, value);
            return MAX_ERR_NONE;
        }
    };

    template <typename Kind, std::size_t I> struct Setter
    {
        static t_max_err set(Self* x, t_object*, long count, t_atom* values)
        {
            impl::containExceptions(x->hostObject(), "attribute",
                                    [&]
                                    {
                                        if constexpr (std::is_same_v<Kind, LongRuntimeMaxT>)
                                            x->template setRuntimeMax<I>(count, values);
                                        else
                                            x->template setPlain<Kind, I>(count, values);
                                    });
            return MAX_ERR_NONE;
        }
    };

    template <std::size_t I>
    static t_max_err getMax(Self* x, t_object*, long* count, t_atom** values)
    {
        char allocated = 0;
        if (atom_alloc_array(1, count, values, &allocated) != MAX_ERR_NONE || *values == nullptr)
            return MAX_ERR_GENERIC;
        // Written whoever supplied the storage: a host that hands in its own
        // atom must not read back whatever it held before.
        atom_setlong(*values, x->mParams.view().template get<I>().max());
        return MAX_ERR_NONE;
    }

    template <std::size_t I> static t_max_err setMax(Self* x, t_object*, long count, t_atom* values)
    {
        impl::containExceptions(x->hostObject(), "attribute",
                                [&] { x->template setMaxImpl<I>(count, values); });
        return MAX_ERR_NONE;
    }

    // Declares parameter I's attribute and whatever its kind adds.
    template <std::size_t I, typename Kind> struct SetupAttribute
    {
        template <typename Entry> void operator()(const Entry& entry) const
        {
            t_class* c = getClass();
            const std::string name = lowerCase(entry.name);
            t_object* attr = attribute_new(name.c_str(), gensym(typeSymbol()), 0,
                                           impl::asMethod(&Getter<Kind, I>::get),
                                           impl::asMethod(&Setter<Kind, I>::set));
            class_addattr(c, attr);
            class_attr_addattr_format(c, name.c_str(), "label", gensym("symbol"), 0, "s",
                                      gensym_tr(entry.label));
            decorateAttr(entry, name);
        }

        static const char* typeSymbol()
        {
            return std::is_same_v<Kind, FloatT> ? "float64" : "atom_long";
        }

        template <typename Entry>
        void decorateAttr(const Entry& entry, const std::string& name) const
        {
            t_class* c = getClass();
            if constexpr (std::is_same_v<Kind, LongRuntimeMaxT>)
            {
                const std::string maxName = "max" + name;
                t_object* attr = attribute_new(maxName.c_str(), gensym("atom"), 0,
                                               impl::asMethod(&Self::template getMax<I>),
                                               impl::asMethod(&Self::template setMax<I>));
                class_addattr(c, attr);
                const std::string label = std::string("Maximum ") + entry.label;
                class_attr_addattr_format(c, maxName.c_str(), "label", gensym("symbol"), 0, "s",
                                          gensym_tr(label.c_str()));
            }
            else if constexpr (std::is_same_v<Kind, EnumT>)
            {
                std::string options;
                for (std::int64_t i = 0; i < entry.numOptions; ++i)
                {
                    options += '"';
                    options += entry.options[static_cast<std::size_t>(i)];
                    options += "\" ";
                }
                class_attr_addattr_parse(c, name.c_str(), "style", gensym("symbol"), 0, "enum");
                class_attr_addattr_parse(c, name.c_str(), "style", gensym("symbol"), 0,
                                         "enumindex");
                class_attr_addattr_parse(c, name.c_str(), "enumvals", gensym("atom"), 0,
                                         options.c_str());
            }
        }
    };

    // ---- Registration -----------------------------------------------------------

    // The registered class; a non-null argument replaces it.
    static t_class* getClass(t_class* c = nullptr) noexcept
    {
        static t_class* registered = nullptr;
        if (c != nullptr)
            registered = c;
        return registered;
    }

    static void makeClass(const char* name)
    {
        getClass(class_new(name, impl::asMethod(&Self::create), impl::asMethod(&Self::destroy),
                           static_cast<long>(sizeof(Self)), nullptr, A_GIMME, 0));
        t_class* c = getClass();
        if (c == nullptr)
        {
            object_error(nullptr, "%s: the host did not create the class", name);
            return;
        }

        impl::RealTime<Self>::setup(c);
        class_addmethod(c, impl::asMethod(&Self::handleList), "list", A_GIMME, 0);
        class_addmethod(c, impl::asMethod(&Self::handleInt), "int", A_LONG, 0);
        class_addmethod(c, impl::asMethod(&Self::handleFloat), "float", A_FLOAT, 0);
        class_addmethod(c, impl::asMethod(&Self::doNotify), "notify", A_CANT, 0);
        class_addmethod(c, impl::asMethod(&object_obex_dumpout), "dumpout", A_CANT, 0);
        class_addmethod(c, impl::asMethod(&Self::doReset), "reset", 0);
        setupMessages(c, std::make_index_sequence<
                             std::tuple_size_v<decltype(Client::getMessageDescriptors())>>{});
        class_addmethod(c, impl::asMethod(&Self::doVersion), "version", 0);

        // The host writes an offset attribute with the size its type names:
        // "long" is the target's long, which is what the member is.
        static_assert(sizeof(Self::mWarnings) == sizeof(long),
                      "the warnings member must be exactly as wide as its type \"long\"");
        t_object* warnings =
            attr_offset_new("warnings", gensym("long"), 0, nullptr, nullptr, warningsOffset());
        class_addattr(c, warnings);
        attr_addfilter_clip(class_attr_get(c, gensym("warnings")), 0.0, 1.0, 1, 1);
        class_attr_addattr_parse(c, "warnings", "style", gensym("symbol"), 0, "onoff");
        class_attr_addattr_format(c, "warnings", "label", gensym("symbol"), 0, "s",
                                  gensym_tr("Report Warnings"));

        ClientWrapperT::descript.template iterateImpl<SetupAttribute>();

        class_addmethod(c, impl::asMethod(&stdinletinfo), "inletinfo", A_CANT, 0);
        class_dumpout_wrap(c);
        class_register(gensym("box"), c);
    }

  private:
    // The host counts atoms in 16 bits on these calls.
    static short hostCount(long argc) noexcept
    {
        return static_cast<short>(std::clamp<long>(argc, 0, kMaxListLength));
    }

    static long warningsOffset() noexcept
    {
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
#endif
        return static_cast<long>(offsetof(Self, mWarnings));
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
    }

    template <std::size_t... N> static void setupMessages(t_class* c, std::index_sequence<N...>)
    {
        const auto messages = Client::getMessageDescriptors();
        (SetupMessage<N>{}(c, std::get<N>(messages)), ...);
    }

    template <std::size_t N> struct SetupMessage
    {
        template <typename Message> void operator()(t_class* c, const Message& message) const
        {
            class_addmethod(c, impl::asMethod(&Self::template invokeMessage<N>),
                            lowerCase(message.name).c_str(), A_GIMME, 0);
        }
    };

    // Marks the object as sending for as long as an outlet call lasts, also
    // when what the outlet reaches throws.
    class SendingScope
    {
      public:
        explicit SendingScope(bool& sending) noexcept : mFlag(sending) { mFlag = true; }
        ~SendingScope() { mFlag = false; }
        SendingScope(const SendingScope&) = delete;
        SendingScope& operator=(const SendingScope&) = delete;

      private:
        bool& mFlag;
    };

    // A frame or a message that reaches the object while it is still sending
    // can only have come round a connection from its own outlets. Running it
    // would recurse, and with an outlet wired to several inlets the echoes
    // multiply without end; so it is refused, with one line each time.
    void refuseFeedback(const char* what)
    {
        object_error(this->hostObject(),
                     "%s: arrived while the object was still sending its output (a feedback "
                     "connection?); ignored",
                     what);
    }

    // A count parameter's ceiling is fixed once the creation arguments are
    // in: at least 1, so there is always a slot to write, and at most what
    // one host list can carry.
    void settleRuntimeMaxima()
    {
        ParamSetViewType& view = mParams.view();
        view.forEachParamImpl(
            [&](const auto& entry, auto index)
            {
                constexpr std::size_t I = decltype(index)::value;
                if constexpr (std::is_same_v<typename ParamDescType::template KindType<I>,
                                             LongRuntimeMaxT>)
                {
                    LongRuntimeMaxParam& param = view.template get<I>();
                    const std::int64_t requested = param.max();
                    const std::int64_t settled =
                        std::clamp<std::int64_t>(requested, 1, kMaxListLength);
                    if (requested > kMaxListLength)
                        mResultQueue.emplace_back(
                            Result::kWarning, entry.name, " maximum, ", requested,
                            ", above the longest list an outlet can send; using ", settled);
                    param.userMax = settled;
                    param.value = std::clamp<std::int64_t>(param.value, 1, settled);
                }
            });
    }

    template <typename Kind, std::size_t I> void setPlain(long count, t_atom* values)
    {
        using Value = typename ParamDescType::template ValueType<I>;
        ParamSetViewType& view = mParams.view();
        const auto& entry = ClientWrapperT::descript.template entry<I>();

        mResultSlot.reset();
        Value v;
        if constexpr (std::is_same_v<Kind, FloatT>)
            v = count >= 1 ? atom_getfloat(values) : entry.defaultValue;
        else if constexpr (std::is_same_v<Kind, EnumT>)
            v = count >= 1 ? atom_getlong(values) : 0;
        else
            v = count >= 1 ? atom_getlong(values) : entry.defaultValue;

        Result* report = reportTarget();
        if (view.keepConstrained())
        {
            v = view.template constrainImpl<I>(v, report);
        }
        view.template get<I>() = v;
        printResult(this->hostObject(), mResultSlot, false);
        object_attr_touch(this->hostObject(), gensym("latency"));
    }

    template <std::size_t I> void setRuntimeMax(long count, t_atom* values)
    {
        if (count == 0)
            return;
        mResultSlot.reset();
        const LongRuntimeMaxParam cur = mParams.view().template get<I>();
        const std::int64_t v = atom_getlong(values);
        std::int64_t m = cur.max();
        if (!mCreationComplete)
        {
            const std::int64_t m2 = count >= 2 ? atom_getlong(values + 1) : v;
            m = std::max(std::max(cur.userMax, m2), v);
        }
        storeCount<I>(LongRuntimeMaxParam(v, m));
        object_attr_touch(this->hostObject(), gensym("latency"));
    }

    template <std::size_t I> void setMaxImpl(long count, t_atom* values)
    {
        const auto& entry = ClientWrapperT::descript.template entry<I>();
        const std::string name = "max" + lowerCase(entry.name);
        if (count == 0 || mCreationComplete)
        {
            const Result refused(Result::kWarning, name,
                                 " attribute can only be set at object instantiation");
            printResult(this->hostObject(), refused, false);
            return;
        }
        const LongRuntimeMaxParam cur = mParams.view().template get<I>();
        const std::int64_t m = atom_getlong(values);
        if (m <= 0)
            return;
        storeCount<I>(LongRuntimeMaxParam(cur.value, std::max(cur.max(), m)));
    }

    // The result slot, cleared, when warnings are wanted; otherwise there is
    // no report target and constraints clamp silently.
    Result* reportTarget()
    {
        if (mWarnings == 0)
            return nullptr;
        mResultSlot.reset();
        return &mResultSlot;
    }

    // Stores a new value of count parameter I, constrained once creation has
    // switched constraints on, and reports what the constraints said.
    template <std::size_t I> void storeCount(LongRuntimeMaxParam next)
    {
        ParamSetViewType& view = mParams.view();
        Result* report = reportTarget();
        if (view.keepConstrained())
            next = view.template constrainImpl<I>(next, report);
        view.template get<I>() = next;
        printResult(this->hostObject(), mResultSlot, false);
    }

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
