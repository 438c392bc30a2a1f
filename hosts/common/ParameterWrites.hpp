#pragma once

// How a binding writes parameters, the same in every host. Constraints
// report only when the object's warnings switch is on; otherwise they clamp
// silently. A count parameter (a value with a ceiling, such as the voice
// count) can raise its ceiling only while the object is being created; then
// the ceiling is settled once, within what one outlet list can carry, and
// the output buffers are sized for it, so no later set can raise the count
// above what the object can send.

#include "clients/common/ParameterTypes.hpp"
#include "clients/common/Result.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <type_traits>

namespace tarno::client::impl
{

// The report target of a set: slot, cleared, when warnings (the object's
// switch) is on; otherwise none, and constraints clamp silently.
inline Result* reportTarget(long warnings, Result& slot) noexcept
{
    if (warnings == 0)
        return nullptr;
    slot.reset();
    return &slot;
}

// The count a set writes: the new value, under the ceiling it had. While
// the object is being created the ceiling grows to the value and to
// requestedMax (the second value of "@name count maximum"; pass the value
// when there is none), never below what an earlier argument set.
inline LongRuntimeMaxParam countAfterSet(const LongRuntimeMaxParam& current, std::int64_t value,
                                         std::int64_t requestedMax, bool creating) noexcept
{
    const std::int64_t ceiling =
        creating ? std::max(std::max(current.userMax, requestedMax), value) : current.max();
    return LongRuntimeMaxParam(value, ceiling);
}

// The count a creation-time "max<name> maximum" writes: the ceiling raised
// to maximum, never lowered; nothing for a maximum below 1.
inline std::optional<LongRuntimeMaxParam> countAfterMaximumSet(const LongRuntimeMaxParam& current,
                                                               std::int64_t maximum) noexcept
{
    if (maximum <= 0)
        return std::nullopt;
    return LongRuntimeMaxParam(current.value, std::max(current.max(), maximum));
}

// Settles every count parameter's ceiling once the creation arguments are
// in: at least 1, so there is always a slot to write, and at most
// maxListLength, with a warning queued when a larger one was asked for. The
// count is held within the settled ceiling.
template <typename View>
void settleRuntimeMaxima(View& view, std::deque<Result>& queue, std::int64_t maxListLength)
{
    view.forEachParamImpl(
        [&](const auto& entry, auto index)
        {
            constexpr std::size_t I = decltype(index)::value;
            if constexpr (std::is_same_v<typename View::template KindType<I>, LongRuntimeMaxT>)
            {
                LongRuntimeMaxParam& param = view.template get<I>();
                const std::int64_t requested = param.max();
                const std::int64_t settled = std::clamp<std::int64_t>(requested, 1, maxListLength);
                if (requested > maxListLength)
                    queue.emplace_back(Result::kWarning, entry.name, " maximum, ", requested,
                                       ", above the longest list an outlet can send; using ",
                                       settled);
                param.userMax = settled;
                param.value = std::clamp<std::int64_t>(param.value, 1, settled);
            }
        });
}

} // namespace tarno::client::impl
