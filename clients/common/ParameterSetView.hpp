#pragma once

// The one way values of a ParameterSet are read, set, constrained and
// reported. The view refers to the set's descriptors and values and owns
// only the keep-constrained switch: while it is off (during object
// creation) values are stored as given, so that creation arguments and
// attribute arguments can all land before they are constrained together.
//
// A view is neither copied nor moved: a second view would carry its own
// switch over the same values. Clients and bindings hold it by reference.
// Entries are addressed by compile-time index; every operation that covers
// several entries runs in entry order.

#include "clients/common/ParameterDescriptorSet.hpp"
#include "clients/common/Result.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace tarno::client
{

template <typename DescriptorSet> class ParameterSetView
{
  public:
    using Descriptors = DescriptorSet;
    using ValueTuple = typename DescriptorSet::ValueTuple;
    template <std::size_t I> using ValueType = typename DescriptorSet::template ValueType<I>;
    template <std::size_t I> using KindType = typename DescriptorSet::template KindType<I>;
    template <std::size_t I> using TraitType = typename DescriptorSet::template TraitType<I>;
    static constexpr std::size_t size = DescriptorSet::size;
    static constexpr std::size_t numPrimary = DescriptorSet::numPrimary;

    ParameterSetView(const DescriptorSet& descriptors, ValueTuple& values) noexcept
        : mDescriptors(&descriptors), mValues(&values)
    {
    }

    ParameterSetView(const ParameterSetView&) = delete;
    ParameterSetView& operator=(const ParameterSetView&) = delete;

    const DescriptorSet& descriptors() const noexcept { return *mDescriptors; }

    template <std::size_t I> ValueType<I>& get() noexcept { return std::get<I>(*mValues); }

    template <std::size_t I> const ValueType<I>& get() const noexcept
    {
        return std::get<I>(*mValues);
    }

    // The whole tuple of values, as one plain value: `auto snapshot =
    // view.values();` and later `view.values() = snapshot;` stores it back
    // without constraining or reporting.
    ValueTuple& values() noexcept { return *mValues; }
    const ValueTuple& values() const noexcept { return *mValues; }

    // Returns `value` run through entry I's constraints in order; does not
    // store. Each step that changes the value makes `report` (if given) a
    // warning and appends its sentence.
    template <std::size_t I> ValueType<I> constrainImpl(ValueType<I> value, Result* report) const
    {
        return mDescriptors->template constrain<I>(value, *mValues, report);
    }

    // Stores `value` as entry I, constrained first when the view keeps
    // constraints. With the switch off, `report` is left untouched.
    template <std::size_t I> void set(ValueType<I> value, Result* report = nullptr)
    {
        get<I>() = mKeepConstrained ? constrainImpl<I>(value, report) : value;
    }

    // Constrains and stores the current value of every entry, or of the
    // Primary entries only, each reported into a fresh Result; returns
    // those Results in entry order.
    template <bool PrimaryOnly = false>
    std::array<Result, PrimaryOnly ? numPrimary : size> constrainParameterValuesImpl()
    {
        std::array<Result, PrimaryOnly ? numPrimary : size> results;
        std::size_t next = 0;
        impl::forEachIndex(
            [&](auto index)
            {
                constexpr std::size_t I = decltype(index)::value;
                if constexpr (!PrimaryOnly || DescriptorSet::template EntryType<I>::isPrimary)
                {
                    Result& result = results[next++];
                    get<I>() = constrainImpl<I>(get<I>(), &result);
                }
            },
            std::make_index_sequence<size>{});
        return results;
    }

    // Switching on constrains every value and returns one Result per entry;
    // any other call returns ok Results and changes no value.
    std::array<Result, size> keepConstrained(bool keep)
    {
        std::array<Result, size> results;
        if (keep && !mKeepConstrained)
            results = constrainParameterValuesImpl();
        mKeepConstrained = keep;
        return results;
    }

    bool keepConstrained() const noexcept { return mKeepConstrained; }

    // Fills the Primary entries, in entry order, from the positional
    // creation arguments. `fetch()` returns the next argument as
    // std::optional<std::int64_t>, or an empty optional once they are used
    // up, in which case the entry's default count is taken. A count c
    // becomes LongRuntimeMaxParam(c, c), so it sets value and ceiling
    // alike. Values are stored through `set` without reporting; then the
    // Primary entries are constrained and their Results returned. `report`
    // is accepted for the binding's symmetry but changes nothing returned.
    template <typename Fetch>
    std::array<Result, numPrimary> setPrimaryParameterValues(bool report, Fetch&& fetch)
    {
        static_cast<void>(report);
        impl::forEachIndex(
            [&](auto index)
            {
                constexpr std::size_t I = decltype(index)::value;
                using Entry = typename DescriptorSet::template EntryType<I>;
                if constexpr (Entry::isPrimary)
                {
                    const std::optional<std::int64_t> argument = fetch();
                    const auto& entry = mDescriptors->template entry<I>();
                    if constexpr (std::is_same_v<ValueType<I>, LongRuntimeMaxParam>)
                    {
                        const std::int64_t count = argument ? *argument : entry.defaultValue.value;
                        set<I>(LongRuntimeMaxParam(count, count));
                    }
                    else
                    {
                        set<I>(argument ? static_cast<ValueType<I>>(*argument)
                                        : entry.defaultValue);
                    }
                }
            },
            std::make_index_sequence<size>{});
        return constrainParameterValuesImpl<true>();
    }

    // Calls `f(entry, std::integral_constant<std::size_t, I>{}, args...)`
    // for every entry in order; see ParameterDescriptorSet::iterateImpl.
    template <typename F, typename... Args> void forEachParamImpl(F&& f, Args&&... args) const
    {
        mDescriptors->iterateImpl(std::forward<F>(f), std::forward<Args>(args)...);
    }

  private:
    const DescriptorSet* mDescriptors;
    ValueTuple* mValues;
    bool mKeepConstrained = false;
};

} // namespace tarno::client
