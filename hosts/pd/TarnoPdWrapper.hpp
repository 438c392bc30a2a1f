#pragma once

// TarnoPdWrapper turns a client into a Pd object class. One instance per
// box: it holds the object core (hosts/common/ObjectCore.hpp: the
// parameters, the client, the list rows, the sending threads) and the
// object's inlets and outlets. The core makes it behave as the Max binding
// of the same client does, so that patches port between the two hosts: the
// same creation arguments (the voice count, then "@name value" pairs), the
// same parameter names, clamping and warning texts, the same order of
// output (the rightmost list first) and the same results, frame for frame.
//
// What differs is Pd's idiom, each difference one visible place here
// (docs/pd.md lists them):
//   - parameters are set by messages named after them ("trackprob 0.7") and
//     read back with "get NAME", which replies "NAME value" on the rightmost
//     outlet (the info outlet); "clear" is acknowledged there too, where Max
//     echoes it from the leftmost outlet, so that the list outlets carry
//     nothing but lists;
//   - a value that is not a number (a symbol where a number belongs) is
//     refused with an error instead of being read as 0, and so is an
//     unknown "@name" in the box;
//   - what Max takes without a word is said on the console: a set with no
//     value, an option index out of range, a symbol or an empty list on the
//     magnitudes inlet.
//
// This file holds the record and its life cycle (creation, construction,
// destruction), and the class lists every member grouped by concern. The
// member definitions of the other concerns follow in their own files,
// included at the end: list input and output (TarnoPdListIO.hpp), signal
// input and the clock that sends what it makes (TarnoPdSignal.hpp),
// messages and parameters (TarnoPdMessages.hpp) and registration
// (TarnoPdRegistration.hpp).
//
// Threads: Pd calls every method of every object, and the perform routines
// of its signal chain, from its one scheduler thread, holding its global
// lock. The binding relies on that: it takes no lock of its own, and a list
// is handled, and its outputs sent, within the call that brought it. A
// perform routine still sends nothing itself: as Pd's own analysers do, it
// sets a clock, whose routine sends the frames it made.
//
// Pd allocates the record (Object) itself and knows only the C header at
// its start; the C++ instance lives behind one pointer in it, so that Pd's
// zero-filled memory never has to hold a C++ object and a failed
// construction leaves nothing half built. No exception crosses back into
// Pd: a failure is an error line attributed to the object, which stays
// safe to use and to free.

#include "clients/common/ClientWrapper.hpp"
#include "clients/common/Result.hpp"
#include "clients/common/TarnoVersion.hpp"
#include "core/FallbackAllocator.hpp"
#include "core/TarnoContext.hpp"
#include "hosts/common/ObjectCore.hpp"
#include "hosts/common/RunContained.hpp"
#include "hosts/pd/PdAtoms.hpp"
#include "hosts/pd/PdConsole.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <m_pd.h>
#include <memory>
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

template <typename ClientWrapperT> class TarnoPdWrapper
{
    using Self = TarnoPdWrapper<ClientWrapperT>;

  public:
    using Core = client::impl::ObjectCore<ClientWrapperT, t_atom>;
    using Client = typename Core::Client;
    using ParamDescType = typename Core::ParamDescType;

    // The record Pd allocates, zero-filled; the header must come first.
    struct Object
    {
        t_object header;
        Self* self;
        t_float signalIn; // the main signal inlet's value, for a signal client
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
        object->self->printResult(Core::tooManyArguments(positionalCount(argc, argv), argc), true);
        return object;
    }

    static void destroy(Object* object)
    {
        if (object->self != nullptr && object->self->mClock != nullptr)
        {
            clock_free(object->self->mClock);
            object->self->mClock = nullptr;
        }
        delete object->self;
        object->self = nullptr;
    }

    TarnoPdWrapper(Object* owner, int argc, t_atom* argv) : mOwner(owner)
    {
        initParamsFromArgs(argc, argv);
        mCore.buildClient();

        // Pd places inlets left to right in the order they are made.
        for (std::int64_t i = 1; i < mCore.inletCount(); ++i)
        {
            auto* proxy = reinterpret_cast<InletProxy*>(pd_new(sProxyClass));
            proxy->owner = this;
            proxy->inlet = static_cast<long>(i);
            mProxies.push_back(proxy);
            inlet_new(&mOwner->header, &proxy->pd, nullptr, nullptr);
        }

        for (const client::Result& result : mCore.takeQueuedResults())
            printResult(result, true);

        for (std::int64_t i = 0; i < mCore.outletCount(); ++i)
            mControlOutlets.push_back(outlet_new(&mOwner->header, &s_list));
        mInfoOutlet = outlet_new(&mOwner->header, nullptr);
        if constexpr (Core::kSignalInlets > 0)
            mClock = clock_new(mOwner, asMethod(&Self::doTick));
        mCore.completeCreation();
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

    // ---- List input and output (TarnoPdListIO.hpp) --------------------------

    // A list on inlet i: stored in row i; on the leftmost inlet it then runs
    // a frame and sends the outputs.
    void handleList(long inlet, int argc, const t_atom* argv);

    // ---- Registration (TarnoPdRegistration.hpp) -----------------------------

    // Builds and registers the class; call once, from the setup function Pd
    // calls when it loads the external.
    static void setup(const char* className);

    static t_class* pdClass() noexcept { return sClass; }
    static const char* className() noexcept { return sClassName; }

  private:
    // ---- Life cycle

    // The positional arguments fill the Primary parameters; then the
    // "@name value..." groups are applied through the same setters the
    // messages use, unconstrained; then everything is constrained at once.
    // The results wait in the core's queue.
    void initParamsFromArgs(int argc, const t_atom* argv)
    {
        mCore.applyPositional(positionalCount(argc, argv),
                              [&](long i) -> std::optional<std::int64_t>
                              {
                                  const t_atom& atom = argv[i];
                                  if (isNumber(atom))
                                      return truncateToLong(numberOf(atom));
                                  error("creation argument '" + atomText(atom) +
                                        "' is not a number; the default is used");
                                  return std::nullopt;
                              });
        for (int i = positionalCount(argc, argv); i < argc;)
        {
            const char* name = argv[i].a_w.w_symbol->s_name + 1;
            int end = i + 1;
            while (end < argc && !isAttributeName(argv[end]))
                ++end;
            if (!setByName(name, end - i - 1, argv + i + 1))
                error(std::string("creation argument @") + name + ": no such parameter; ignored");
            i = end;
        }
        const auto given = mCore.values();
        mCore.finishArguments();
        noteClampedOptions(given);
    }

    // Max clamps an option index without a word; Pd says what it did.
    template <std::size_t I> void noteClampedOption(std::int64_t given)
    {
        if constexpr (std::is_same_v<typename Core::template KindOf<I>, client::EnumT>)
        {
            const std::int64_t kept = mCore.template value<I>();
            if (kept != given)
                note(client::lowerCase(ClientWrapperT::descript.template entry<I>().name) + ": " +
                     std::to_string(given) + " is no option (0 to " +
                     std::to_string(ClientWrapperT::descript.template entry<I>().numOptions - 1) +
                     "); set to " + std::to_string(kept));
        }
    }

    void noteClampedOptions(const typename Core::ValueTuple& given)
    {
        client::impl::forEachIndex(
            [&](auto index)
            {
                constexpr std::size_t I = decltype(index)::value;
                if constexpr (std::is_same_v<typename Core::template KindOf<I>, client::EnumT>)
                    noteClampedOption<I>(std::get<I>(given));
            },
            std::make_index_sequence<ParamDescType::size>{});
    }

    // Starting audio rebuilds a client of lists: tracks and slots start
    // afresh, and nothing is added to the chain. A client with a signal
    // inlet gets a new analysis at Pd's sample rate and its perform routine
    // in the chain (TarnoPdSignal.hpp).
    static void doDsp(Object* object, t_signal** signals);

    // ---- Signal input (TarnoPdSignal.hpp)

    // What a signal client does after its parameters changed: a new
    // analysis. returns: what re-clamping the hop said.
    client::Result parametersChanged();

    static t_int* perform(t_int* w);

    // The clock's routine: sends every frame perform queued, oldest first,
    // magnitudes then frequencies.
    static void doTick(Object* object);

    void printResult(const client::Result& result, bool force) const
    {
        pd::printResult(mOwner, sClassName, result, force, mCore.warnings());
    }

    void error(const std::string& text) const { postError(mOwner, sClassName, text.c_str()); }
    void note(const std::string& text) const { postLine(mOwner, sClassName, text.c_str()); }

    // Runs body; an exception becomes an error line attributed to the
    // object, naming what was being done. Returns false when body threw.
    template <typename Body>
    static bool containExceptions(const void* object, const char* doing, Body&& body) noexcept
    {
        return client::impl::runContained(
            std::forward<Body>(body), [&](const char* failure)
            { pd_error(object, "%s: %s: %s", sClassName, doing, failure); });
    }

    // ---- List input and output (TarnoPdListIO.hpp)

    // Sends the lists of one frame, the rightmost outlet first.
    void sendOutputs(typename Core::Outgoing& outgoing);

    static void doList(Object* object, t_symbol*, int argc, t_atom* argv);
    static void doFloat(Object* object, t_float f);
    static void proxyList(InletProxy* proxy, t_symbol*, int argc, t_atom* argv);
    static void proxyFloat(InletProxy* proxy, t_float f);
    static void proxyBang(InletProxy* proxy);
    static void proxyAnything(InletProxy* proxy, t_symbol* s, int argc, t_atom* argv);

    // What reaches the object while it is still sending can only have come
    // round a connection from its own outlets. Running it would overwrite
    // the lists still being sent, so it is refused.
    void refuseFeedback(const char* what);

    // ---- Messages and parameters (TarnoPdMessages.hpp)

    // Sets parameter I (or its maximum) from message atoms, as the Max
    // attribute setters do. Returns false when a value is not a number:
    // that is reported and nothing changes.
    template <std::size_t I> bool setParameter(int argc, const t_atom* argv, bool maximum);

    // "warnings 0|1": held to 0 or 1, as the Max attribute's clip filter does.
    bool setWarnings(int argc, const t_atom* argv);

    // Applies "name value..." to whichever setting the name is; false when
    // no setting has that name.
    bool setByName(const char* name, int argc, const t_atom* argv);

    // Every name "get" answers to, in the order "get" with no name replies.
    static std::vector<std::string> settingNames();

    void replyValue(const std::string& name);

    template <std::size_t I>
    static void doParameter(Object* object, t_symbol*, int argc, t_atom* argv);

    template <std::size_t I>
    static void doMaximum(Object* object, t_symbol*, int argc, t_atom* argv);

    static void doWarnings(Object* object, t_symbol*, int argc, t_atom* argv);

    // "get NAME..." replies "NAME value" for each name; "get" alone replies
    // for every setting.
    static void doGet(Object* object, t_symbol*, int argc, t_atom* argv);

    // Restores the values of the end of creation (creation arguments
    // included); the client notices them at its next frame.
    static void doReset(Object* object);

    static void doVersion(Object* object);

    // A client message; its arguments are not used, the clients' messages
    // take none. Acknowledged with its name on the info outlet.
    template <std::size_t N>
    static void doMessage(Object* object, t_symbol* selector, int, t_atom*);

    // ---- The record

    static inline t_class* sClass = nullptr;
    static inline t_class* sProxyClass = nullptr;
    static inline const char* sClassName = "tarno";

    Object* mOwner;
    mutable Core mCore;
    std::vector<InletProxy*> mProxies;
    std::vector<t_outlet*> mControlOutlets;
    t_outlet* mInfoOutlet = nullptr;
    t_clock* mClock = nullptr;          // a signal client's
    std::vector<double> mSignalSamples; // Pd's samples, as the analysis takes them
};

} // namespace tarno::pd

// The member definitions by concern; each reads top to bottom.
#include "hosts/pd/TarnoPdListIO.hpp"
#include "hosts/pd/TarnoPdMessages.hpp"
#include "hosts/pd/TarnoPdRegistration.hpp"
#include "hosts/pd/TarnoPdSignal.hpp"
