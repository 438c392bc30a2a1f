#pragma once

// A client's parameter declarations as an ordered compile-time list. Entry
// I is a ParameterDescriptor: its kind record (the entry derives from it, so
// `entry.name`, `entry.label`, `entry.defaultValue` read directly), the
// constraints applied to it in the order listed, and its trait. The entry
// index is the parameter's identity everywhere, so the list is walked by
// index and nothing is looked up by name.
//
// The set is a literal type; a client declares it as a constexpr constant
// and a ParameterSet keeps a reference to it. Per index the set names the
// entry's types:
//
//     Set::EntryType<I>   the ParameterDescriptor
//     Set::KindType<I>    the kind tag and record type (FloatT, LongT, ...)
//     Set::ValueType<I>   what a ParameterSet stores for it
//     Set::TraitType<I>   Primary or Fixed<...>
//
// A client whose table extends another's builds it from that one, so that
// the shared rows are written once and keep their indices:
//
//     base.replaced<I>(entry)    the same set with entry I exchanged
//     base.appended(entries...)  the same set with entries after the last
//
// Walking it: `iterateImpl(f, args...)` calls
// `f(entry, std::integral_constant<std::size_t, I>{}, args...)` for I = 0,
// 1, ... (a generic lambda reads I as `decltype(index)::value`), and
// `iterateImpl<Func>(args...)` runs `Func<I, KindType<I>>{}(entry, args...)`
// for functors that are class templates over index and kind.

#include "clients/common/ParameterTypes.hpp"
#include "clients/common/Result.hpp"

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

namespace tarno::client
{

namespace impl
{

template <typename F, std::size_t... I>
constexpr void forEachIndex(F&& f, std::index_sequence<I...>)
{
    (f(std::integral_constant<std::size_t, I>{}), ...);
}

} // namespace impl

template <typename Kind, typename Trait, typename... Constraints> struct ParameterDescriptor : Kind
{
    using KindType = Kind;
    using TraitType = Trait;
    using ValueType = typename Kind::ValueType;
    static constexpr bool isPrimary = std::is_same_v<Trait, Primary>;

    constexpr ParameterDescriptor(const Kind& record, const Constraints&... steps)
        : Kind(record), constraints(steps...)
    {
    }

    constexpr const Kind& record() const noexcept { return *this; }

    std::tuple<Constraints...> constraints;
};

// Trait defaults to Fixed<false>:
//     makeParameter<Primary>(LongRuntimeMaxT{...}, RuntimeMaxConstraint{}, MinImpl<int>{1})
template <typename Trait = Fixed<false>, typename Kind, typename... Constraints>
constexpr ParameterDescriptor<Kind, Trait, Constraints...>
makeParameter(const Kind& record, const Constraints&... constraints)
{
    return {record, constraints...};
}

template <typename... Entries> class ParameterDescriptorSet
{
  public:
    static constexpr std::size_t size = sizeof...(Entries);
    static constexpr std::size_t numPrimary =
        (std::size_t{0} + ... + std::size_t{Entries::isPrimary});

    template <std::size_t I> using EntryType = std::tuple_element_t<I, std::tuple<Entries...>>;
    template <std::size_t I> using KindType = typename EntryType<I>::KindType;
    template <std::size_t I> using ValueType = typename EntryType<I>::ValueType;
    template <std::size_t I> using TraitType = typename EntryType<I>::TraitType;
    using ValueTuple = std::tuple<typename Entries::ValueType...>;

    constexpr explicit ParameterDescriptorSet(const Entries&... entries) : mEntries(entries...) {}

    template <std::size_t I> constexpr const EntryType<I>& entry() const noexcept
    {
        return std::get<I>(mEntries);
    }

    // A copy of this set with entry I exchanged for `replacement`, which may
    // be of another kind; every other entry keeps its index.
    template <std::size_t I, typename Entry> constexpr auto replaced(const Entry& replacement) const
    {
        static_assert(I < size, "no entry to replace");
        return replacedImpl<I>(replacement, std::make_index_sequence<size>{});
    }

    // A copy of this set with `more` after its last entry.
    template <typename... More> constexpr auto appended(const More&... more) const
    {
        return std::apply(
            [&](const Entries&... entries)
            { return ParameterDescriptorSet<Entries..., More...>(entries..., more...); },
            mEntries);
    }

    constexpr ValueTuple defaultValues() const
    {
        return std::apply([](const auto&... e) { return ValueTuple(e.defaultValue...); }, mEntries);
    }

    // Applies entry I's constraints in order. `allValues` is what each
    // constraint may consult; `report` may be null.
    template <std::size_t I>
    constexpr ValueType<I> constrain(ValueType<I> value, const ValueTuple& allValues,
                                     Result* report) const
    {
        const auto& e = entry<I>();
        std::apply([&](const auto&... step)
                   { (step.clamp(value, e.record(), allValues, *this, report), ...); },
                   e.constraints);
        return value;
    }

    // True when no default needs its own constraints to change it; a client
    // checks this with a static_assert next to its table.
    constexpr bool defaultsWithinBounds() const
    {
        const ValueTuple defaults = defaultValues();
        bool within = true;
        impl::forEachIndex(
            [&](auto index)
            {
                constexpr std::size_t I = decltype(index)::value;
                within = within && constrain<I>(std::get<I>(defaults), defaults, nullptr) ==
                                       std::get<I>(defaults);
            },
            std::make_index_sequence<size>{});
        return within;
    }

    template <typename F, typename... Args> constexpr void iterateImpl(F&& f, Args&&... args) const
    {
        impl::forEachIndex([&](auto index) { f(entry<decltype(index)::value>(), index, args...); },
                           std::make_index_sequence<size>{});
    }

    template <template <std::size_t, typename> class Func, typename... Args>
    void iterateImpl(Args&&... args) const
    {
        impl::forEachIndex(
            [&](auto index)
            {
                constexpr std::size_t I = decltype(index)::value;
                Func<I, KindType<I>>{}(entry<I>(), args...);
            },
            std::make_index_sequence<size>{});
    }

  private:
    template <std::size_t K, std::size_t I, typename Entry>
    constexpr const auto& entryOr(const Entry& replacement) const noexcept
    {
        if constexpr (K == I)
            return replacement;
        else
            return std::get<K>(mEntries);
    }

    template <std::size_t I, typename Entry, std::size_t... K>
    constexpr auto replacedImpl(const Entry& replacement, std::index_sequence<K...>) const
    {
        return ParameterDescriptorSet<std::conditional_t<K == I, Entry, EntryType<K>>...>(
            entryOr<K, I>(replacement)...);
    }

    std::tuple<Entries...> mEntries;
};

template <typename... Entries>
ParameterDescriptorSet(const Entries&...) -> ParameterDescriptorSet<Entries...>;

} // namespace tarno::client
