#pragma once

// TarnoPdWrapper turns a client into a Pd object class. One instance per
// box: it owns the client (inside a ClientWrapper), the parameter values,
// the matrices through which lists reach and leave the client, and the
// object's inlets and outlets. It behaves as the Max binding of the same
// client does, so that patches port between the two hosts: the same
// creation arguments (the voice count, then "@name value" pairs), the same
// parameter names, clamping and warning texts, the same order of output
// (the rightmost list first) and the same results, frame for frame.
//
// What differs is Pd's idiom. Parameters are set by messages named after
// them ("trackprob 0.7") and read back with "get NAME", which replies
// "NAME value" on the rightmost outlet (the info outlet); "clear" is
// acknowledged there too, where Max echoes it from the leftmost outlet, so
// that the list outlets carry nothing but lists. A value that is not a
// number (a symbol where a number belongs) is refused with an error instead
// of being read as 0, and so is an unknown "@name" in the box.
//
// Threads: Pd calls every method of every object from its one scheduler
// thread, holding its global lock. The binding relies on that: it takes no
// lock of its own and starts no thread, clock or queue, and a list is
// handled, and its outputs sent, within the call that brought it.
//
// Pd allocates the record (Object) itself and knows only the C header at
// its start; the C++ instance lives behind one pointer in it, so that Pd's
// zero-filled memory never has to hold a C++ object and a failed
// construction leaves nothing half built. No exception crosses back into
// Pd: a failure is an error line attributed to the object, which stays
// safe to use and to free.

#include "clients/common/ClientWrapper.hpp"
#include "clients/common/ParameterSet.hpp"
#include "clients/common/ParameterTypes.hpp"
#include "clients/common/Result.hpp"
#include "clients/common/TarnoVersion.hpp"
#include "core/FallbackAllocator.hpp"
#include "core/TarnoContext.hpp"
#include "core/TarnoTensor.hpp"
#include "core/TarnoTensorView.hpp"
#include "hosts/pd/PdAtoms.hpp"
#include "hosts/pd/PdConsole.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <exception>
#include <m_pd.h>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace tarno::pd
{

// Pd stores every method as t_method and calls it with the arguments its
// registration promised; going through t_method (void (*)(void)) is the
// one function pointer cast compilers accept without a warning.
template <typename Function> t_method asMethod(Function function) noexcept
{
    return reinterpret_cast<t_method>(function);
}

// Lower-cases A to Z and nothing else: Pd's message names are the
// lower-cased client names.
inline std::string lowerCase(const char* name)
{
    std::string lowered(name ? name : "");
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lowered;
}

template <typename ClientWrapperT> class TarnoPdWrapper
{
    using Self = TarnoPdWrapper<ClientWrapperT>;

  public:
    using Client = typename ClientWrapperT::ClientType;
    using ParamDescType = typename ClientWrapperT::ParamDescType;
    using ParamSetType = client::ParameterSet<ParamDescType>;
    using ParamSetViewType = typename ParamSetType::View;
    using ValueTuple = typename ParamSetType::ValueTuple;

    static constexpr std::int64_t kInitialListSize = 32;
    // The voice-count ceiling is held where the Max binding holds it, so
    // that the same box text makes the same object in both hosts.
    static constexpr std::int64_t kMaxListLength = 32767;

    // The record Pd allocates, zero-filled; the header must come first.
    struct Object
    {
        t_object header;
        Self* self;
    };

    // The target of every inlet right of the leftmost: lists and numbers
    // are stored in that inlet's row, anything else is a message to the
    // object, as if it had come through the leftmost inlet.
    struct InletProxy
    {
        t_pd pd;
        Self* owner;
        long inlet;
    };

    // ---- Registration ------------------------------------------------------

    // Builds and registers the class; call once, from the setup function Pd
    // calls when it loads the external.
    static void setup(const char* className)
    {
        sClassName = className;
        sClass =
            class_new(gensym(className), reinterpret_cast<t_newmethod>(asMethod(&Self::create)),
                      asMethod(&Self::destroy), sizeof(Object), CLASS_DEFAULT, A_GIMME, A_NULL);
        const std::string proxyName = std::string(className) + " inlet";
        sProxyClass = class_new(gensym(proxyName.c_str()), nullptr, nullptr, sizeof(InletProxy),
                                CLASS_PD, A_NULL);
        if (sClass == nullptr || sProxyClass == nullptr)
        {
            postError(nullptr, className, "Pd did not create the class");
            return;
        }

        class_addlist(sClass, asMethod(&Self::doList));
        class_addfloat(sClass, asMethod(&Self::doFloat));
        class_addmethod(sClass, asMethod(&Self::doDsp), gensym("dsp"), A_CANT, A_NULL);
        class_addmethod(sClass, asMethod(&Self::doReset), gensym("reset"), A_NULL);
        setupMessages(std::make_index_sequence<
                      std::tuple_size_v<decltype(Client::getMessageDescriptors())>>{});
        class_addmethod(sClass, asMethod(&Self::doVersion), gensym("version"), A_NULL);
        class_addmethod(sClass, asMethod(&Self::doGet), gensym("get"), A_GIMME, A_NULL);
        class_addmethod(sClass, asMethod(&Self::doWarnings), gensym("warnings"), A_GIMME, A_NULL);
        client::impl::forEachIndex([](auto index) { setupParameter<decltype(index)::value>(); },
                                   std::make_index_sequence<ParamDescType::size>{});

        class_addlist(sProxyClass, asMethod(&Self::proxyList));
        class_addfloat(sProxyClass, asMethod(&Self::proxyFloat));
        class_addbang(sProxyClass, asMethod(&Self::proxyBang));
        class_addanything(sProxyClass, asMethod(&Self::proxyAnything));
    }

    // ---- Lifecycle ---------------------------------------------------------

    // Pd's constructor: returns null (Pd then shows the box as not created)
    // only when the object could not be built at all.
    static void* create(t_symbol*, int argc, t_atom* argv)
    {
        if (sClass == nullptr)
            return nullptr;
        auto* object = reinterpret_cast<Object*>(pd_new(sClass));
        if (object == nullptr)
            return nullptr;
        object->self = nullptr;
        const bool built = containExceptions(object, "could not create the object",
                                             [&] { object->self = new Self(object, argc, argv); });
        if (!built)
        {
            pd_free(&object->header.ob_pd);
            return nullptr;
        }
        const int positional = positionalCount(argc, argv);
        if (positional > static_cast<int>(ParamDescType::numPrimary))
        {
            char text[MAXPDSTRING];
            std::snprintf(text, sizeof text, "Too many arguments. Got %d, expect at most %d", argc,
                          static_cast<int>(ParamDescType::numPrimary));
            postWarning(object, sClassName, text);
        }
        return object;
    }

    static void destroy(Object* object)
    {
        delete object->self;
        object->self = nullptr;
    }

    TarnoPdWrapper(Object* owner, int argc, t_atom* argv)
        : mOwner(owner), mParams(ClientWrapperT::descript)
    {
        mParamSnapshot = mParams.view().values();
        ParamSetViewType& view = initParamsFromArgs(argc, argv);

        client::TarnoContext context;
        mClient = ClientWrapperT(view, context);
        Client& c = mClient.client();

        const std::int64_t inputs = c.controlChannelsIn();
        mInputs.resize(inputs, mListSize);
        for (std::int64_t i = 0; i < inputs; ++i)
            mInputViews.push_back(mInputs.row(i));
        // Pd places inlets left to right in the order they are made.
        for (std::int64_t i = 1; i < inputs; ++i)
        {
            auto* proxy = reinterpret_cast<InletProxy*>(pd_new(sProxyClass));
            proxy->owner = this;
            proxy->inlet = static_cast<long>(i);
            mProxies.push_back(proxy);
            inlet_new(&mOwner->header, &proxy->pd, nullptr, nullptr);
        }

        while (!mResultQueue.empty())
        {
            printResult(mResultQueue.front(), true);
            mResultQueue.pop_front();
        }

        mParamSnapshot = view.values();

        for (std::int64_t i = 0; i < c.controlChannelsOut(); ++i)
            mControlOutlets.push_back(outlet_new(&mOwner->header, &s_list));
        mInfoOutlet = outlet_new(&mOwner->header, nullptr);

        const std::int64_t outputs = c.controlChannelsOut();
        const std::int64_t maxSize = c.maxControlChannelsOutSize();
        if (maxSize > 0)
        {
            mOutputs.resize(outputs, maxSize);
            mOutputAtoms.resize(static_cast<std::size_t>(maxSize));
            for (std::int64_t i = 0; i < outputs; ++i)
                mOutputViews.push_back(mOutputs.row(i));
        }
        mCreationComplete = true;
    }

    // The inlets and outlets themselves belong to the record; Pd frees them
    // after this, and nothing reaches the proxies in between.
    ~TarnoPdWrapper()
    {
        for (InletProxy* proxy : mProxies)
            pd_free(&proxy->pd);
    }

    TarnoPdWrapper(const TarnoPdWrapper&) = delete;
    TarnoPdWrapper& operator=(const TarnoPdWrapper&) = delete;

    // ---- List input --------------------------------------------------------

    // A list on inlet i: stored in row i; on the leftmost inlet it then runs
    // a frame and sends the outputs.
    void handleList(long inlet, int argc, const t_atom* argv)
    {
        if (mSending && inlet == 0)
        {
            refuseFeedback("list");
            return;
        }
        containExceptions(mOwner, "list",
                          [&]
                          {
                              resizeListHandlers(argc);
                              storeListAndProcess(inlet, argc, argv);
                          });
    }

    // ---- Access for tests and the setup code ---------------------------------

    static t_class* pdClass() noexcept { return sClass; }
    static const char* className() noexcept { return sClassName; }

  private:
    // ---- Creation arguments --------------------------------------------------

    // The positional arguments fill the Primary parameters; then the
    // "@name value..." groups are applied through the same setters the
    // messages use, unconstrained; then everything is constrained at once.
    // The results wait in the queue.
    ParamSetViewType& initParamsFromArgs(int argc, const t_atom* argv)
    {
        ParamSetViewType& view = mParams.view();
        const int positional = positionalCount(argc, argv);
        if (positional != 0)
        {
            int next = 0;
            auto results =
                view.setPrimaryParameterValues(true,
                                               [&]() -> std::optional<std::int64_t>
                                               {
                                                   if (next >= positional)
                                                       return std::nullopt;
                                                   const t_atom& atom = argv[next++];
                                                   if (!isNumber(atom))
                                                   {
                                                       const std::string text =
                                                           "creation argument '" + atomText(atom) +
                                                           "' is not a number; the default is used";
                                                       postError(mOwner, sClassName, text.c_str());
                                                       return std::nullopt;
                                                   }
                                                   return truncateToLong(numberOf(atom));
                                               });
            for (client::Result& r : results)
                mResultQueue.push_back(std::move(r));
        }

        int i = positional;
        while (i < argc)
        {
            const char* name = argv[i].a_w.w_symbol->s_name + 1;
            int end = i + 1;
            while (end < argc && !isAttributeName(argv[end]))
                ++end;
            if (!setByName(name, end - i - 1, argv + i + 1))
            {
                const std::string text =
                    std::string("creation argument @") + name + ": no such parameter; ignored";
                postError(mOwner, sClassName, text.c_str());
            }
            i = end;
        }

        auto results = view.keepConstrained(true);
        for (client::Result& r : results)
            mResultQueue.push_back(std::move(r));
        settleRuntimeMaxima();
        return view;
    }

    // A count parameter's ceiling is fixed once the creation arguments are
    // in: at least 1, so there is always a slot to write, and at most what
    // the Max binding allows, so that both hosts make the same object.
    void settleRuntimeMaxima()
    {
        ParamSetViewType& view = mParams.view();
        view.forEachParamImpl(
            [&](const auto& entry, auto index)
            {
                constexpr std::size_t I = decltype(index)::value;
                if constexpr (std::is_same_v<typename ParamDescType::template KindType<I>,
                                             client::LongRuntimeMaxT>)
                {
                    client::LongRuntimeMaxParam& param = view.template get<I>();
                    const std::int64_t requested = param.max();
                    const std::int64_t settled =
                        std::clamp<std::int64_t>(requested, 1, kMaxListLength);
                    if (requested > kMaxListLength)
                        mResultQueue.emplace_back(
                            client::Result::kWarning, entry.name, " maximum, ", requested,
                            ", above the longest list an outlet can send; using ", settled);
                    param.userMax = settled;
                    param.value = std::clamp<std::int64_t>(param.value, 1, settled);
                }
            });
    }

    // ---- Frames -----------------------------------------------------------

    // Every input row becomes n long; rows keep their values at their own
    // indices, cut or zero-extended, so that a frame whose lists changed
    // length still pairs each magnitude with its frequency.
    void resizeListHandlers(int n)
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

    void storeListAndProcess(long inlet, int argc, const t_atom* argv)
    {
        if (inlet < 0 || inlet >= mInputs.extents()[0])
            return;
        const std::int64_t k = std::min<std::int64_t>(mListSize, argc);
        double* row = mInputs.rowData(inlet);
        for (std::int64_t j = 0; j < k; ++j)
            row[j] = numberOf(argv[j]);
        if (inlet != 0 || !mClient.hasClient())
            return;
        client::TarnoContext context;
        const bool processed = containExceptions(
            mOwner, "list", [&] { mClient.client().process(mInputViews, mOutputViews, context); });
        if (!processed)
        {
            // The tracker may be half way through a frame; start clean.
            containExceptions(mOwner, "list", [&] { rebuildClient(context); });
            return;
        }
        sendOutputs();
    }

    // Sends every output row as a list of floats, the rightmost outlet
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
            const std::int64_t count = i < rows ? n : 0;
            const double* values = count > 0 ? mOutputs.rowData(i) : nullptr;
            for (std::int64_t j = 0; j < count; ++j)
            {
                t_atom& atom = mOutputAtoms[static_cast<std::size_t>(j)];
                atom.a_type = A_FLOAT;
                atom.a_w.w_float = static_cast<t_float>(values[j]);
            }
            outlet_list(mControlOutlets[static_cast<std::size_t>(i)], &s_list,
                        static_cast<int>(count), mOutputAtoms.data());
        }
    }

    void rebuildClient(client::TarnoContext& context)
    {
        ClientWrapperT fresh(mParams.view(), context);
        mClient = std::move(fresh);
    }

    // ---- Parameters ---------------------------------------------------------

    template <std::size_t I> static void setupParameter()
    {
        using Kind = typename ParamDescType::template KindType<I>;
        const auto& entry = ClientWrapperT::descript.template entry<I>();
        const std::string name = lowerCase(entry.name);
        class_addmethod(sClass, asMethod(&Self::template doParameter<I>), gensym(name.c_str()),
                        A_GIMME, A_NULL);
        if constexpr (std::is_same_v<Kind, client::LongRuntimeMaxT>)
            class_addmethod(sClass, asMethod(&Self::template doMaximum<I>),
                            gensym(("max" + name).c_str()), A_GIMME, A_NULL);
    }

    // Sets parameter I (or its maximum) from message atoms, as the Max
    // attribute setters do. Returns false when a value is not a number:
    // that is reported and nothing changes.
    template <std::size_t I> bool setParameter(int argc, const t_atom* argv, bool maximum)
    {
        using Kind = typename ParamDescType::template KindType<I>;
        // A count's second value (its maximum) is read only at creation.
        const bool takesTwo =
            std::is_same_v<Kind, client::LongRuntimeMaxT> && !maximum && !mCreationComplete;
        const int used = std::min(argc, takesTwo ? 2 : 1);
        for (int k = 0; k < used; ++k)
            if (!checkNumber<I>(argv[k], maximum))
                return false;
        if constexpr (std::is_same_v<Kind, client::LongRuntimeMaxT>)
        {
            if (maximum)
                setMaxImpl<I>(argc, argv);
            else
                setRuntimeMax<I>(argc, argv);
        }
        else
        {
            setPlain<Kind, I>(argc, argv);
        }
        return true;
    }

    template <std::size_t I> bool checkNumber(const t_atom& atom, bool maximum)
    {
        using Kind = typename ParamDescType::template KindType<I>;
        const auto& entry = ClientWrapperT::descript.template entry<I>();
        const std::string name = (maximum ? "max" : "") + lowerCase(entry.name);
        if (!isNumber(atom))
        {
            const std::string text = name + ": '" + atomText(atom) + "' is not a number; ignored";
            postError(mOwner, sClassName, text.c_str());
            return false;
        }
        if (std::is_same_v<Kind, client::FloatT> && !std::isfinite(numberOf(atom)))
        {
            const std::string text =
                name + ": " + atomText(atom) + " is not a finite number; ignored";
            postError(mOwner, sClassName, text.c_str());
            return false;
        }
        return true;
    }

    template <typename Kind, std::size_t I> void setPlain(int argc, const t_atom* argv)
    {
        using Value = typename ParamDescType::template ValueType<I>;
        ParamSetViewType& view = mParams.view();
        const auto& entry = ClientWrapperT::descript.template entry<I>();

        mResultSlot.reset();
        Value v;
        if constexpr (std::is_same_v<Kind, client::FloatT>)
            v = argc >= 1 ? numberOf(argv[0]) : entry.defaultValue;
        else if constexpr (std::is_same_v<Kind, client::EnumT>)
            v = argc >= 1 ? truncateToLong(numberOf(argv[0])) : 0;
        else
            v = argc >= 1 ? truncateToLong(numberOf(argv[0])) : entry.defaultValue;

        client::Result* report = reportTarget();
        // An enumeration's constraint holds the index to its options silently.
        if (view.keepConstrained())
            v = view.template constrainImpl<I>(v, report);
        view.template get<I>() = v;
        printResult(mResultSlot, false);
    }

    template <std::size_t I> void setRuntimeMax(int argc, const t_atom* argv)
    {
        if (argc == 0)
            return;
        mResultSlot.reset();
        const client::LongRuntimeMaxParam cur = mParams.view().template get<I>();
        const std::int64_t v = truncateToLong(numberOf(argv[0]));
        std::int64_t m = cur.max();
        if (!mCreationComplete)
        {
            const std::int64_t m2 = argc >= 2 ? truncateToLong(numberOf(argv[1])) : v;
            m = std::max(std::max(cur.userMax, m2), v);
        }
        storeCount<I>(client::LongRuntimeMaxParam(v, m));
    }

    template <std::size_t I> void setMaxImpl(int argc, const t_atom* argv)
    {
        const auto& entry = ClientWrapperT::descript.template entry<I>();
        const std::string name = "max" + lowerCase(entry.name);
        if (argc == 0 || mCreationComplete)
        {
            const client::Result refused(client::Result::kWarning, name,
                                         " attribute can only be set at object instantiation");
            printResult(refused, false);
            return;
        }
        const client::LongRuntimeMaxParam cur = mParams.view().template get<I>();
        const std::int64_t m = truncateToLong(numberOf(argv[0]));
        if (m <= 0)
            return;
        storeCount<I>(client::LongRuntimeMaxParam(cur.value, std::max(cur.max(), m)));
    }

    // The result slot, cleared, when warnings are wanted; otherwise there is
    // no report target and constraints clamp silently.
    client::Result* reportTarget()
    {
        if (mWarnings == 0)
            return nullptr;
        mResultSlot.reset();
        return &mResultSlot;
    }

    template <std::size_t I> void storeCount(client::LongRuntimeMaxParam next)
    {
        ParamSetViewType& view = mParams.view();
        client::Result* report = reportTarget();
        if (view.keepConstrained())
            next = view.template constrainImpl<I>(next, report);
        view.template get<I>() = next;
        printResult(mResultSlot, false);
    }

    // "warnings 0|1": held to 0 or 1, as the Max attribute's clip filter does.
    bool setWarnings(int argc, const t_atom* argv)
    {
        if (argc < 1 || !isNumber(argv[0]))
        {
            const std::string text =
                "warnings: needs 0 or 1" +
                (argc < 1 ? std::string() : ", got '" + atomText(argv[0]) + "'");
            postError(mOwner, sClassName, text.c_str());
            return false;
        }
        mWarnings =
            static_cast<long>(std::clamp<std::int64_t>(truncateToLong(numberOf(argv[0])), 0, 1));
        return true;
    }

    // Applies "name value..." to whichever setting the name is; false when
    // no setting has that name.
    bool setByName(const char* name, int argc, const t_atom* argv)
    {
        if (std::string(name) == "warnings")
        {
            setWarnings(argc, argv);
            return true;
        }
        bool found = false;
        client::impl::forEachIndex(
            [&](auto index)
            {
                constexpr std::size_t I = decltype(index)::value;
                using Kind = typename ParamDescType::template KindType<I>;
                if (found)
                    return;
                const std::string own =
                    lowerCase(ClientWrapperT::descript.template entry<I>().name);
                if (own == name)
                {
                    found = true;
                    setParameter<I>(argc, argv, false);
                }
                else if (std::is_same_v<Kind, client::LongRuntimeMaxT> && "max" + own == name)
                {
                    found = true;
                    setParameter<I>(argc, argv, true);
                }
            },
            std::make_index_sequence<ParamDescType::size>{});
        return found;
    }

    // The value of a setting as one atom, or nothing for an unknown name.
    std::optional<t_atom> valueByName(const std::string& name) const
    {
        std::optional<t_atom> value;
        auto number = [](double v)
        {
            t_atom atom;
            atom.a_type = A_FLOAT;
            atom.a_w.w_float = static_cast<t_float>(v);
            return atom;
        };
        if (name == "warnings")
            return number(static_cast<double>(mWarnings));
        if (name == "latency")
            return number(0.0);
        client::impl::forEachIndex(
            [&](auto index)
            {
                constexpr std::size_t I = decltype(index)::value;
                using Kind = typename ParamDescType::template KindType<I>;
                const std::string own =
                    lowerCase(ClientWrapperT::descript.template entry<I>().name);
                const auto& v = mParams.view().template get<I>();
                if constexpr (std::is_same_v<Kind, client::LongRuntimeMaxT>)
                {
                    if (own == name)
                        value = number(static_cast<double>(v.value));
                    else if ("max" + own == name)
                        value = number(static_cast<double>(v.max()));
                }
                else if (own == name)
                {
                    value = number(static_cast<double>(v));
                }
            },
            std::make_index_sequence<ParamDescType::size>{});
        return value;
    }

    // Every name "get" answers to, in the order "get" with no name replies.
    static std::vector<std::string> settingNames()
    {
        std::vector<std::string> names;
        client::impl::forEachIndex(
            [&](auto index)
            {
                constexpr std::size_t I = decltype(index)::value;
                using Kind = typename ParamDescType::template KindType<I>;
                const std::string own =
                    lowerCase(ClientWrapperT::descript.template entry<I>().name);
                names.push_back(own);
                if constexpr (std::is_same_v<Kind, client::LongRuntimeMaxT>)
                    names.push_back("max" + own);
            },
            std::make_index_sequence<ParamDescType::size>{});
        names.push_back("warnings");
        names.push_back("latency");
        return names;
    }

    void replyValue(const std::string& name)
    {
        std::optional<t_atom> value = valueByName(name);
        if (!value)
        {
            std::string text = "get: no setting named '" + name + "'; known:";
            for (const std::string& known : settingNames())
                text += " " + known;
            postError(mOwner, sClassName, text.c_str());
            return;
        }
        outlet_anything(mInfoOutlet, gensym(name.c_str()), 1, &*value);
    }

    // ---- Pd's methods --------------------------------------------------------

    static void doList(Object* object, t_symbol*, int argc, t_atom* argv)
    {
        if (object->self)
            object->self->handleList(0, argc, argv);
    }

    static void doFloat(Object* object, t_float f)
    {
        t_atom atom;
        atom.a_type = A_FLOAT;
        atom.a_w.w_float = f;
        if (object->self)
            object->self->handleList(0, 1, &atom);
    }

    static void proxyList(InletProxy* proxy, t_symbol*, int argc, t_atom* argv)
    {
        proxy->owner->handleList(proxy->inlet, argc, argv);
    }

    static void proxyFloat(InletProxy* proxy, t_float f)
    {
        t_atom atom;
        atom.a_type = A_FLOAT;
        atom.a_w.w_float = f;
        proxy->owner->handleList(proxy->inlet, 1, &atom);
    }

    static void proxyBang(InletProxy* proxy) { proxy->owner->handleList(proxy->inlet, 0, nullptr); }

    static void proxyAnything(InletProxy* proxy, t_symbol* s, int argc, t_atom* argv)
    {
        pd_typedmess(&proxy->owner->mOwner->header.ob_pd, s, argc, argv);
    }

    // Starting audio rebuilds the client: tracks and slots start afresh. The
    // object has no signal inlets or outlets and adds nothing to the chain.
    static void doDsp(Object* object, t_signal**)
    {
        Self* x = object->self;
        if (x == nullptr)
            return;
        containExceptions(object, "dsp",
                          [&]
                          {
                              x->mContext = client::TarnoContext(&TarnoDefaultAllocator());
                              client::TarnoContext context = x->mContext;
                              x->rebuildClient(context);
                          });
    }

    template <std::size_t I>
    static void doParameter(Object* object, t_symbol*, int argc, t_atom* argv)
    {
        if (object->self)
            containExceptions(object, "parameter",
                              [&] { object->self->template setParameter<I>(argc, argv, false); });
    }

    template <std::size_t I>
    static void doMaximum(Object* object, t_symbol*, int argc, t_atom* argv)
    {
        if (object->self)
            containExceptions(object, "parameter",
                              [&] { object->self->template setParameter<I>(argc, argv, true); });
    }

    static void doWarnings(Object* object, t_symbol*, int argc, t_atom* argv)
    {
        if (object->self)
            object->self->setWarnings(argc, argv);
    }

    // "get NAME..." replies "NAME value" for each name; "get" alone replies
    // for every setting.
    static void doGet(Object* object, t_symbol*, int argc, t_atom* argv)
    {
        Self* x = object->self;
        if (x == nullptr)
            return;
        containExceptions(object, "get",
                          [&]
                          {
                              if (argc == 0)
                              {
                                  for (const std::string& name : settingNames())
                                      x->replyValue(name);
                                  return;
                              }
                              for (int i = 0; i < argc; ++i)
                                  x->replyValue(argv[i].a_type == A_SYMBOL
                                                    ? std::string(argv[i].a_w.w_symbol->s_name)
                                                    : atomText(argv[i]));
                          });
    }

    // Restores the values of the end of creation (creation arguments
    // included); the client notices them at its next frame.
    static void doReset(Object* object)
    {
        if (object->self)
            object->self->mParams.view().values() = object->self->mParamSnapshot;
    }

    static void doVersion(Object* object)
    {
        const std::string text = std::string("Tarnokit, version ") + client::tarnoVersion();
        postLine(object, sClassName, text.c_str());
        if (object->self)
        {
            t_atom atom;
            atom.a_type = A_SYMBOL;
            atom.a_w.w_symbol = gensym(client::tarnoVersion());
            outlet_anything(object->self->mInfoOutlet, gensym("version"), 1, &atom);
        }
    }

    template <std::size_t... N> static void setupMessages(std::index_sequence<N...>)
    {
        [[maybe_unused]] const auto messages = Client::getMessageDescriptors();
        (class_addmethod(sClass, asMethod(&Self::template doMessage<N>),
                         gensym(lowerCase(std::get<N>(messages).name).c_str()), A_GIMME, A_NULL),
         ...);
    }

    // A client message; its arguments are not used, this client's messages
    // take none. Acknowledged with its name on the info outlet.
    template <std::size_t N> static void doMessage(Object* object, t_symbol* selector, int, t_atom*)
    {
        Self* x = object->self;
        if (x == nullptr)
            return;
        containExceptions(object, selector->s_name,
                          [&]
                          {
                              if (x->mSending)
                              {
                                  x->refuseFeedback(selector->s_name);
                                  return;
                              }
                              if (!x->mClient.hasClient())
                                  return;
                              x->mClient.setParams(x->mParams.view());
                              const auto message = std::get<N>(Client::getMessageDescriptors());
                              auto result = message.invoke(x->mClient.client());
                              if (x->checkResult(result))
                              {
                                  SendingScope sending(x->mSending);
                                  outlet_anything(x->mInfoOutlet, selector, 0, nullptr);
                              }
                          });
    }

    // Shows a message's result; returns whether its acknowledgement follows.
    bool checkResult(const client::Result& result)
    {
        switch (result.status())
        {
        case client::Result::kOk:
            return true;
        case client::Result::kWarning:
            postWarning(mOwner, sClassName, result.message().c_str());
            return true;
        case client::Result::kError:
            postError(mOwner, sClassName, result.message().c_str());
            return false;
        case client::Result::kCancelled:
            postLine(mOwner, sClassName, "Job cancelled");
            return false;
        }
        return false;
    }

    // ---- Helpers ------------------------------------------------------------

    void printResult(const client::Result& result, bool force) const
    {
        pd::printResult(mOwner, sClassName, result, force, mWarnings);
    }

    // Runs body; an exception becomes an error line attributed to the
    // object, naming what was being done. Returns false when body threw.
    template <typename Body>
    static bool containExceptions(const void* object, const char* doing, Body&& body) noexcept
    {
        try
        {
            body();
            return true;
        }
        catch (const std::bad_alloc&)
        {
            pd_error(object, "%s: %s: out of memory", sClassName, doing);
        }
        catch (const std::exception& e)
        {
            pd_error(object, "%s: %s: %s", sClassName, doing, e.what());
        }
        catch (...)
        {
            pd_error(object, "%s: %s: unknown failure", sClassName, doing);
        }
        return false;
    }

    // Marks the object as sending for as long as an outlet call lasts.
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

    // A frame or message that reaches the object while it is still sending
    // can only have come round a connection from its own outlets. Running it
    // would overwrite the lists still being sent, so it is refused.
    void refuseFeedback(const char* what)
    {
        pd_error(mOwner,
                 "%s: %s: arrived while the object was still sending its output (a feedback "
                 "connection?); ignored",
                 sClassName, what);
    }

    static inline t_class* sClass = nullptr;
    static inline t_class* sProxyClass = nullptr;
    static inline const char* sClassName = "tarno";

    Object* mOwner;
    std::int64_t mListSize = kInitialListSize;
    std::deque<client::Result> mResultQueue;
    client::Result mResultSlot;
    long mWarnings = 0;
    ParamSetType mParams;
    ValueTuple mParamSnapshot;
    ClientWrapperT mClient;
    client::TarnoContext mContext;
    std::vector<InletProxy*> mProxies;
    std::vector<t_outlet*> mControlOutlets;
    t_outlet* mInfoOutlet = nullptr;
    TarnoTensor<double, 2> mInputs;
    TarnoTensorViewList mInputViews;
    TarnoTensor<double, 2> mOutputs;
    TarnoTensorViewList mOutputViews;
    std::vector<t_atom> mOutputAtoms;
    bool mCreationComplete = false;
    bool mSending = false;
};

} // namespace tarno::pd
