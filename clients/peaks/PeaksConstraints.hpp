#pragma once

// Two constraints of the analyser's parameters that the other clients do
// not need: a count bounded by another entry of the same set (the hop by
// the window size), and a factor kept to a power of two (the padding).
// Both follow ParameterConstraints.hpp: they clamp, and report the step in
// a Result when given one.

#include "clients/common/ParameterTypes.hpp"
#include "clients/common/Result.hpp"

#include <cstddef>
#include <cstdint>
#include <tuple>

namespace tarno::client::peaks
{

// value := min(value, entry Bound's value). Entry Bound must come before
// this one, so that constraining every entry in order bounds this one by
// Bound's clamped value.
template <std::size_t Bound> struct AtMostEntryImpl
{
    template <typename Record, typename Values, typename Descriptors>
    constexpr void clamp(std::int64_t& value, const Record& record, const Values& allValues,
                         const Descriptors& descriptors, Result* report) const
    {
        const std::int64_t bound = std::get<Bound>(allValues);
        if (value > bound)
        {
            const std::int64_t before = value;
            value = bound;
            if (report)
            {
                report->status(Result::kWarning);
                report->append(record.name, " value (", before, ") above ",
                               descriptors.template entry<Bound>().name, " (", value, ")");
            }
        }
    }
};

// Raises a positive value to the next power of two (3 becomes 4).
struct PowerOfTwoImpl
{
    template <typename Record, typename Values, typename Descriptors>
    constexpr void clamp(std::int64_t& value, const Record& record, const Values&,
                         const Descriptors&, Result* report) const
    {
        std::int64_t power = 1;
        while (power < value)
            power *= 2;
        if (value > 0 && power != value)
        {
            const std::int64_t before = value;
            value = power;
            if (report)
            {
                report->status(Result::kWarning);
                report->append(record.name, " value (", before, ") not a power of two, raised to (",
                               value, ")");
            }
        }
    }
};

} // namespace tarno::client::peaks
