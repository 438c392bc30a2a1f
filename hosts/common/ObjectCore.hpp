#pragma once

// ObjectCore is one box of a client with everything it does that knows no
// host: the parameter values with the snapshot "reset" restores, the
// client, the rows through which lists reach it and leave it, the results
// of creation waiting to be shown, and the threads sending its output. A
// binding (hosts/max, hosts/pd) owns one and keeps only what is its host's:
// converting atoms, the object's region, the outlets, registration and the
// console. The same box text therefore makes the same object in every host,
// and the parameter rules below are written once.
//
// The core takes no lock and calls no host. A host that calls an object
// from several threads serialises every call into the core with the
// object's own region, and leaves the region before it sends: the output of
// a frame is copied, under the region, into storage of the sending thread
// (SendingThreads), so that the lists go out complete and in order while
// another thread may already be running the next frame.
//
// Creation runs in this order: applyPositional (the box's leading numbers
// fill the Primary parameters), the attribute arguments through the
// setters, finishArguments (everything constrained at once), buildClient,
// then the binding shows takeQueuedResults, makes its inlets and outlets,
// and calls completeCreation. Until then values are stored unconstrained
// and a count parameter (a value with a ceiling, such as the voice count)
// can raise its ceiling.
//
// Two choices made for safety:
//   - The count ceiling is settled at creation at no less than 1, so there
//     is always a slot to write, and no more than kMaxListLength, with a
//     warning when it is capped; the output rows are sized for it, and no
//     later set can raise the count above it.
//   - When the list length changes, every input row keeps its values at
//     their own indices, so stored magnitudes stay paired with their peaks
//     instead of shifting into other rows' positions.

#include "clients/common/ParameterSet.hpp"
#include "clients/common/ParameterTypes.hpp"
#include "clients/common/ReadOnlyValue.hpp"
#include "clients/common/Result.hpp"
#include "core/TarnoContext.hpp"
#include "core/TarnoTensor.hpp"
#include "core/TarnoTensorView.hpp"
#include "hosts/common/HostNames.hpp"
#include "hosts/common/ListRows.hpp"
#include "hosts/common/ParameterWrites.hpp"
#include "hosts/common/RunContained.hpp"
#include "hosts/common/SendingThreads.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

namespace tarno::client::impl
{

// The signal inlets a client takes: its kSignalInlets, 0 for a client of
// lists, which declares none.
template <typename Client, typename = void> struct SignalInletsOf : std::integral_constant<long, 0>
{
};
template <typename Client>
struct SignalInletsOf<Client, std::void_t<decltype(Client::kSignalInlets)>>
    : std::integral_constant<long, Client::kSignalInlets>
{
};

// The values a client shows beside its parameters (ReadOnlyValue): its
// getReadOnlyValues(), none for a client that declares none.
template <typename Client, typename = void> struct ReadOnlyValuesOf
{
    static constexpr std::array<ReadOnlyValue<Client>, 0> values{};
};
template <typename Client>
struct ReadOnlyValuesOf<Client, std::void_t<decltype(Client::getReadOnlyValues())>>
{
    static constexpr auto values = Client::getReadOnlyValues();
};

template <typename ClientWrapperT, typename HostAtom> class ObjectCore
{
  public:
    using Client = typename ClientWrapperT::ClientType;
    using ParamDescType = typename ClientWrapperT::ParamDescType;
    using ParamSetType = ParameterSet<ParamDescType>;
    using ParamSetViewType = typename ParamSetType::View;
    using ValueTuple = typename ParamSetType::ValueTuple;
    using Outgoing = typename SendingThreads<HostAtom>::Outgoing;
    template <std::size_t I> using KindOf = typename ParamDescType::template KindType<I>;
    template <std::size_t I> using ValueOf = typename ParamDescType::template ValueType<I>;

    static constexpr std::int64_t kInitialListSize = 32;
    // A sent list's atom count is a 16-bit number in Max; every host holds
    // the count ceiling there, so that one box text makes one object.
    static constexpr std::int64_t kMaxListLength = 32767;
    static constexpr std::size_t kNumPrimary = ParamDescType::numPrimary;
    static constexpr std::size_t kNumMessages =
        std::tuple_size_v<decltype(Client::getMessageDescriptors())>;
    // A client with signal inlets analyses sound: its frames come from the
    // audio thread through takeFrame, not from lists through runFrame.
    static constexpr long kSignalInlets = SignalInletsOf<Client>::value;
    static constexpr auto kReadOnlyValues = ReadOnlyValuesOf<Client>::values;

    ObjectCore() : mParams(ClientWrapperT::descript) {}
    ObjectCore(const ObjectCore&) = delete;
    ObjectCore& operator=(const ObjectCore&) = delete;

    // ---- Creation, in this order ------------------------------------------

    // The box's positional arguments: fetch() yields each as a count (or
    // nothing, for the default) until `positional` are used. The results
    // are queued.
    template <typename Fetch> void applyPositional(long positional, Fetch&& fetch)
    {
        if (positional == 0)
            return;
        long next = 0;
        auto results = mParams.view().setPrimaryParameterValues(true,
                                                                [&]() -> std::optional<std::int64_t>
                                                                {
                                                                    if (next >= positional)
                                                                        return std::nullopt;
                                                                    return fetch(next++);
                                                                });
        for (Result& r : results)
            mQueued.push_back(std::move(r));
    }

    // The warning a box gets for positional arguments beyond the Primary
    // parameters (argc counts every atom of the box); ok when there are none.
    static Result tooManyArguments(long positional, long argc)
    {
        if (positional <= static_cast<long>(kNumPrimary))
            return Result();
        return Result(Result::kWarning, "Too many arguments. Got ", static_cast<int>(argc),
                      ", expect at most ", static_cast<int>(kNumPrimary));
    }

    // Once the attribute arguments are in: constrains every value, each
    // result queued in parameter order, then settles the count ceilings.
    void finishArguments()
    {
        auto results = mParams.view().keepConstrained(true);
        for (Result& r : results)
            mQueued.push_back(std::move(r));
        settleRuntimeMaxima(mParams.view(), mQueued, kMaxListLength);
    }

    // Builds the client over the parameters, the input rows (one per
    // inlet) and the output rows (one per outlet, each as long as the
    // longest list the client can send), and takes the snapshot "reset"
    // restores.
    void buildClient()
    {
        TarnoContext context;
        mClient = ClientWrapperT(mParams.view(), context);
        const Client& client = mClient.client();
        shapeRows(mInputs, mInputViews, client.controlChannelsIn(), mListSize);
        const std::int64_t maxSize = client.maxControlChannelsOutSize();
        if (maxSize > 0)
            shapeRows(mOutputs, mOutputViews, client.controlChannelsOut(), maxSize);
        mSenders.shape(static_cast<std::size_t>(client.controlChannelsOut()),
                       static_cast<std::size_t>(std::max<std::int64_t>(maxSize, 0)));
        mSnapshot = mParams.view().values();
    }

    // The results of creation, first in first out; shown whatever the
    // warnings switch says.
    std::deque<Result> takeQueuedResults() noexcept { return std::exchange(mQueued, {}); }

    void completeCreation() noexcept { mCreationComplete = true; }
    bool creating() const noexcept { return !mCreationComplete; }

    // ---- The client ---------------------------------------------------------

    const Client& client() const noexcept { return mClient.client(); }
    std::int64_t inletCount() const noexcept { return client().controlChannelsIn(); }
    std::int64_t outletCount() const noexcept { return client().controlChannelsOut(); }

    // A client built away from the object (the host's audio start builds one
    // off the object's region), over a copy of the parameter values.
    class FreshClient
    {
      public:
        FreshClient(const ValueTuple& values, TarnoContext& context)
            : mParams(ClientWrapperT::descript)
        {
            mParams.view().values() = values;
            mClient = ClientWrapperT(mParams.view(), context);
        }

      private:
        friend class ObjectCore;
        ParamSetType mParams;
        ClientWrapperT mClient;
    };

    // throws: whatever the client's constructor throws (allocation).
    static std::unique_ptr<FreshClient> prepareClient(const ValueTuple& values,
                                                      TarnoContext& context)
    {
        return std::make_unique<FreshClient>(values, context);
    }

    // Swaps the fresh client in, in constant time, pointed at this object's
    // parameters; fresh then holds the old one, to be freed off the region.
    void swapIn(FreshClient& fresh) noexcept
    {
        mClient.swap(fresh.mClient);
        mClient.setParams(mParams.view());
        fresh.mClient.setParams(fresh.mParams.view());
    }

    // ---- Parameters ---------------------------------------------------------

    ParamSetViewType& params() noexcept { return mParams.view(); }
    const ParamSetViewType& params() const noexcept { return mParams.view(); }
    const ValueTuple& values() const noexcept { return mParams.view().values(); }
    template <std::size_t I> const ValueOf<I>& value() const noexcept
    {
        return mParams.view().template get<I>();
    }

    // The warnings switch: non-zero shows what the constraints say when a
    // value is set. A host may write it in place (an offset attribute).
    long& warnings() noexcept { return mWarnings; }

    // Where the switch lies in the core, for a host that writes it in place.
    static std::size_t warningsOffset() noexcept
    {
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
#endif
        return offsetof(ObjectCore, mWarnings);
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
    }

    // What a set with no value stores: 0 for an enumeration, the default
    // for other plain parameters (a count ignores such a set).
    template <std::size_t I> static ValueOf<I> valueWhenEmpty() noexcept
    {
        if constexpr (std::is_same_v<KindOf<I>, EnumT>)
            return 0;
        else
            return ClientWrapperT::descript.template entry<I>().defaultValue;
    }

    // Stores value as plain parameter I (a FloatT, LongT or EnumT),
    // constrained once creation switched constraints on.
    // returns: what the constraints said, when warnings are on; ok
    //          otherwise (an enumeration clamps silently).
    template <std::size_t I> Result setPlain(ValueOf<I> value)
    {
        Result report;
        mParams.view().template set<I>(value, reportTarget(mWarnings, report));
        return report;
    }

    // Stores count I: value under the ceiling it had; while creating, the
    // ceiling rises to value and to requestedMax (the second value of
    // "@name count maximum"; pass the value when there is none).
    template <std::size_t I> Result setCount(std::int64_t value, std::int64_t requestedMax)
    {
        return storeCount<I>(
            countAfterSet(this->template value<I>(), value, requestedMax, creating()));
    }

    // "max<name> maximum": while creating, raises count I's ceiling to
    // maximum (a maximum below 1 changes nothing). Once the object is made,
    // or with no value, nothing changes and the result says so.
    template <std::size_t I> Result setCountMaximum(std::optional<std::int64_t> maximum)
    {
        if (!maximum || !creating())
            return Result(Result::kWarning, maximumName<I>(),
                          " attribute can only be set at object instantiation");
        if (const auto next = countAfterMaximumSet(value<I>(), *maximum))
            return storeCount<I>(*next);
        return Result();
    }

    // The values of the end of creation, back, unconstrained.
    void reset() noexcept
    {
        mParams.view().values() = mSnapshot;
    }

    // Calls f(name, index, maximum) for every name a parameter answers to,
    // in entry order: its own lower-cased name (maximum is std::false_type)
    // and, for a count, "max<name>" (std::true_type); index is the entry's
    // std::integral_constant.
    template <typename F> static void forEachParameterName(F&& f)
    {
        forEachIndex(
            [&](auto index)
            {
                constexpr std::size_t I = decltype(index)::value;
                const std::string own =
                    lowerCase(ClientWrapperT::descript.template entry<I>().name);
                f(own, index, std::false_type{});
                if constexpr (std::is_same_v<KindOf<I>, LongRuntimeMaxT>)
                    f("max" + own, index, std::true_type{});
            },
            std::make_index_sequence<ParamDescType::size>{});
    }

    // The value a parameter name (as forEachParameterName lists them) has,
    // as a number; nothing for a name no parameter answers to.
    std::optional<double> numberOf(const std::string& name) const
    {
        std::optional<double> number;
        forEachParameterName(
            [&](const std::string& own, auto index, auto maximum)
            {
                constexpr std::size_t I = decltype(index)::value;
                if (own != name)
                    return;
                const auto& v = value<I>();
                if constexpr (!std::is_same_v<KindOf<I>, LongRuntimeMaxT>)
                    number = static_cast<double>(v);
                else if constexpr (decltype(maximum)::value)
                    number = static_cast<double>(v.max());
                else
                    number = static_cast<double>(v.value);
            });
        return number;
    }

    // The read-only value at `index` of kReadOnlyValues, now.
    std::int64_t readOnlyValue(std::size_t index) const
    {
        return kReadOnlyValues[index].read(client(), params());
    }

    // The read-only value named `name`, or nothing.
    std::optional<std::int64_t> readOnlyValue(const std::string& name) const
    {
        for (std::size_t i = 0; i < kReadOnlyValues.size(); ++i)
            if (name == kReadOnlyValues[i].name)
                return readOnlyValue(i);
        return std::nullopt;
    }

    // ---- Messages -----------------------------------------------------------

    // Calls f(name, index) for every client message, in order; name is
    // lower-cased, index the message's std::integral_constant.
    template <typename F> static void forEachMessage(F&& f)
    {
        const auto messages = Client::getMessageDescriptors();
        forEachIndex([&](auto index)
                     { f(lowerCase(std::get<decltype(index)::value>(messages).name), index); },
                     std::make_index_sequence<kNumMessages>{});
    }

    // Runs client message N over the current parameters.
    template <std::size_t N> Result invoke()
    {
        mClient.setParams(mParams.view());
        const auto message = std::get<N>(Client::getMessageDescriptors());
        return message.invoke(mClient.client());
    }

    // Whether what follows a message's result (its echo) goes on: for ok
    // and warnings, not for errors and cancelled jobs.
    static bool goesOn(const Result& result) noexcept
    {
        return result.status() == Result::kOk || result.status() == Result::kWarning;
    }

    // ---- Frames -------------------------------------------------------------

    // The storage a list of n values arriving on inlet fills: every row is
    // made n long first, keeping its values at their indices. Null for an
    // inlet with no row.
    // throws: std::bad_alloc when a row cannot grow (the rows are then as
    //         they were).
    double* rowForList(long inlet, long n)
    {
        const std::int64_t length = std::max<long>(n, 0);
        if (length != mListSize)
        {
            resizeRowsKeepingValues(mInputs, mInputViews, length);
            mListSize = length;
        }
        if (inlet < 0 || inlet >= mInputs.extents()[0])
            return nullptr;
        return mInputs.rowData(inlet);
    }

    std::int64_t listSize() const noexcept
    {
        return mListSize;
    }

    // Runs one frame of the client over the input rows.
    // throws: what the client throws; the client is rebuilt first, so that
    //         the next frame starts clean rather than half way through one.
    void runFrame()
    {
        TarnoContext context;
        try
        {
            mClient.client().process(mInputViews, mOutputViews, context);
        }
        catch (...)
        {
            rebuildAfterFailure(context);
            throw;
        }
    }

    // ---- Signal clients -------------------------------------------------------

    // The audio thread's: one vector of the signal inlet. Takes no lock and
    // asks nothing of the heap. returns: whether a frame was queued, for the
    // binding to set its clock.
    bool perform(const double* samples, long count) noexcept
    {
        return mClient.client().perform(samples, count);
    }

    // The clock's: the oldest queued frame into the output rows, for
    // beginSendingFrame. Only the clock's thread calls it, so it needs no
    // lock. returns: the frame's peak count, or a negative number when none
    // is queued.
    std::int64_t takeFrame() noexcept
    {
        return mClient.client().popFrame(mOutputViews);
    }

    // A new analysis for the current parameters (and, from the audio set-up,
    // a new sample rate), ordered and installed under the lock (underLock
    // runs its argument under the object's lock, or at once in a host with
    // one thread) and built away from it; what is left over is freed away from
    // it too, so a frame that waits for the lock waits for no heap work.
    // Nothing happens while the object is being made.
    // returns: what re-clamping the hop said, or the error of a bad rate.
    // throws: std::bad_alloc.
    template <typename UnderLock>
    Result rebuildAnalysis(UnderLock&& underLock, std::optional<double> sampleRate = std::nullopt)
    {
        Result report;
        if (creating())
            return report;
        std::optional<typename Client::AnalysisOrder> order;
        underLock(
            [&]
            {
                if (sampleRate)
                    report = mClient.client().setSampleRate(*sampleRate);
                if (report.status() != Result::kError)
                    order = mClient.client().orderAnalysis(&report);
            });
        if (!order)
            return report;
        auto built = Client::buildAnalysis(*order);
        typename Client::Leftovers left;
        underLock([&] { left = mClient.client().install(*order, std::move(built)); });
        return report;
    }

    // The frames the clock found written over, once a second at the most.
    // returns: a warning to show, or ok. Only the clock's thread calls it.
    Result droppedReport()
    {
        const std::int64_t dropped = mClient.client().dropped();
        const auto now = std::chrono::steady_clock::now();
        if (dropped == mDroppedShown || now - mDroppedShownAt < std::chrono::seconds(1))
            return Result();
        const std::int64_t fresh = dropped - mDroppedShown;
        mDroppedShown = dropped;
        mDroppedShownAt = now;
        return Result(Result::kWarning, fresh, fresh == 1 ? " frame" : " frames",
                      " dropped: the scheduler fell behind the audio (", dropped, " in all)");
    }

    // ---- Sending ------------------------------------------------------------

    // Whether the calling thread is sending this object's output: what
    // reaches the object then came round its own outlets (feedback).
    bool sendingHere() const noexcept
    {
        return mSenders.sendingHere();
    }

    // Marks the calling thread as sending the frame just run, and copies
    // the frame's output rows into that thread's storage: convert(values,
    // n, atoms) writes n host atoms. Every row holds the client's current
    // output size, never more than the storage has room for. The thread
    // sends from that storage, then calls finished() on it, off the region
    // if it likes.
    // requires: !sendingHere() (feedback is refused before a frame runs).
    // throws: std::bad_alloc the first time a thread sends; nothing is
    //         marked then.
    template <typename Convert> Outgoing& beginSendingFrame(Convert&& convert)
    {
        return beginSendingFrame(client().controlChannelsOutSize(), convert);
    }

    // The same for a frame of `size` values a row (a signal client's frame,
    // as takeFrame counted it).
    template <typename Convert> Outgoing& beginSendingFrame(std::int64_t size, Convert&& convert)
    {
        Outgoing& out = mSenders.enter(true);
        out.setCount(static_cast<std::size_t>(std::max<std::int64_t>(size, 0)));
        const std::size_t rows = std::min<std::size_t>(
            out.rows(), static_cast<std::size_t>(std::max<std::int64_t>(mOutputs.extents()[0], 0)));
        for (std::size_t r = 0; r < rows; ++r)
            if (out.count() > 0)
                convert(mOutputs.rowData(static_cast<std::int64_t>(r)), out.count(), out.row(r));
        return out;
    }

    // Marks the calling thread as sending something else (a message's
    // echo) until it calls finished() on what this returns.
    // throws: std::bad_alloc the first time a thread sends.
    Outgoing& beginSending()
    {
        return mSenders.enter(false);
    }

  private:
    template <std::size_t I> static std::string maximumName()
    {
        return "max" + lowerCase(ClientWrapperT::descript.template entry<I>().name);
    }

    template <std::size_t I> Result storeCount(LongRuntimeMaxParam next)
    {
        Result report;
        mParams.view().template set<I>(next, reportTarget(mWarnings, report));
        return report;
    }

    void rebuildAfterFailure(TarnoContext& context) noexcept
    {
        runContained(
            [&]
            {
                ClientWrapperT fresh(mParams.view(), context);
                mClient = std::move(fresh);
            },
            [](const char*) {});
    }

    std::int64_t mListSize = kInitialListSize;
    std::deque<Result> mQueued;
    long mWarnings = 0;
    ParamSetType mParams;
    ValueTuple mSnapshot;
    ClientWrapperT mClient;
    TarnoTensor<double, 2> mInputs;
    TarnoTensorViewList mInputViews;
    TarnoTensor<double, 2> mOutputs;
    TarnoTensorViewList mOutputViews;
    SendingThreads<HostAtom> mSenders;
    bool mCreationComplete = false;
    // The clock's own: the dropped frames shown, and when.
    std::int64_t mDroppedShown = 0;
    std::chrono::steady_clock::time_point mDroppedShownAt{};
};

} // namespace tarno::client::impl
