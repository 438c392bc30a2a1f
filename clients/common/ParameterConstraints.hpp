#pragma once

// The constraints that keep a parameter's value inside its bounds. Each is a
// small value type whose `clamp` moves a value to the nearest allowed one
// and, when given a Result, sets it to a warning and appends a fixed
// sentence quoting the value before and after the step, as a line of its
// own. A step that changes
// nothing leaves the Result alone, so the Results of an untouched parameter
// stay ok and empty.
//
// Every `clamp` has the signature
//
//     clamp(Value& value, const Record& record, const Values& allValues,
//           const Descriptors& descriptors, Result* report)
//
// where `record` is the entry's kind record (for the name and, for
// enumerations, the option count) and `allValues` / `descriptors` give a
// constraint the whole set to look at. None of the constraints here does.
//
// Applying a constraint to a value type it does not handle fails to
// compile. Doubles compare after converting an integer bound, and the
// change is detected by inequality, so a NaN passes unchanged but is
// reported by every double step.

#include "clients/common/ParameterTypes.hpp"
#include "clients/common/Result.hpp"

#include <cstdint>
#include <type_traits>

namespace tarno::client
{

namespace impl
{

template <typename... Args> constexpr void reportStep(Result* report, const Args&... pieces)
{
    if (report)
    {
        report->status(Result::kWarning);
        report->startLine();
        report->append(pieces...);
    }
}

} // namespace impl

// value := min(value, max()) for a LongRuntimeMaxParam.
struct RuntimeMaxConstraint
{
    template <typename Record, typename Values, typename Descriptors>
    constexpr void clamp(LongRuntimeMaxParam& param, const Record& record, const Values&,
                         const Descriptors&, Result* report) const
    {
        if (param.value > param.max())
        {
            const std::int64_t before = param.value;
            param.value = param.max();
            impl::reportStep(report, record.name, " value, ", before,
                             ", above user defined maximum ", param.value);
        }
    }
};

// value := max(value, bound); for a LongRuntimeMaxParam its `value`.
template <typename T> struct MinImpl
{
    T bound;

    template <typename Value, typename Record, typename Values, typename Descriptors>
    constexpr void clamp(Value& value, const Record& record, const Values& allValues,
                         const Descriptors& descriptors, Result* report) const
    {
        if constexpr (std::is_same_v<Value, LongRuntimeMaxParam>)
        {
            clamp(value.value, record, allValues, descriptors, report);
        }
        else if constexpr (std::is_same_v<Value, double>)
        {
            const double before = value;
            const double floor = static_cast<double>(bound);
            value = floor > before ? floor : before;
            if (value != before)
                impl::reportStep(report, record.name, " value, ", before,
                                 ", below absolute minimum ", value);
        }
        else
        {
            static_assert(std::is_same_v<Value, std::int64_t> && std::is_integral_v<T>,
                          "MinImpl applies to doubles, and with an integer bound to integers");
            if (value < bound)
            {
                const std::int64_t before = value;
                value = bound;
                impl::reportStep(report, record.name, " value, ", before,
                                 ", below absolute minimum ", value);
            }
        }
    }
};

// value := min(value, bound), for doubles and, with an integer bound, for
// integers.
template <typename T> struct MaxImpl
{
    T bound;

    template <typename Value, typename Record, typename Values, typename Descriptors>
    constexpr void clamp(Value& value, const Record& record, const Values&, const Descriptors&,
                         Result* report) const
    {
        if constexpr (std::is_same_v<Value, double>)
        {
            const double before = value;
            const double ceiling = static_cast<double>(bound);
            value = ceiling < before ? ceiling : before;
            if (value != before)
                impl::reportStep(report, record.name, " value (", before,
                                 ") above absolute maximum (", value, ")");
        }
        else
        {
            static_assert(std::is_same_v<Value, std::int64_t> && std::is_integral_v<T>,
                          "MaxImpl applies to doubles, and with an integer bound to integers");
            if (value > bound)
            {
                const std::int64_t before = value;
                value = bound;
                impl::reportStep(report, record.name, " value (", before,
                                 ") above absolute maximum (", value, ")");
            }
        }
    }
};

template <typename T> MinImpl(T) -> MinImpl<T>;
template <typename T> MaxImpl(T) -> MaxImpl<T>;

// Keeps an enumeration index among the record's options. Silent: an index
// out of range is a slip of the patch, not worth a warning.
struct EnumConstraint
{
    template <typename Values, typename Descriptors>
    constexpr void clamp(std::int64_t& index, const EnumT& record, const Values&,
                         const Descriptors&, Result*) const
    {
        if (index >= record.numOptions)
            index = record.numOptions - 1;
        if (index < 0)
            index = 0;
    }
};

} // namespace tarno::client
