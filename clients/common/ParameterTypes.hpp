#pragma once

// The kinds of parameter a client can declare, and the two traits an entry
// can carry. A kind is a record type: it is both the tag the host binding
// specialises its getters and setters on and the compile-time record of the
// parameter (name, label, default and, for enumerations, the option texts).
// Every record starts with `name` and `label`. `ValueType` is what the
// parameter set stores for the kind.
//
// The records hold plain pointers to string literals so that a descriptor
// set stays a literal type and can be a constexpr constant.

#include <array>
#include <cstddef>
#include <cstdint>

namespace tarno::client
{

// A count whose ceiling is settled when the object is created. With no
// user-defined maximum (userMax negative) the value the param was built
// with is its own ceiling.
struct LongRuntimeMaxParam
{
    constexpr LongRuntimeMaxParam() noexcept = default;
    constexpr LongRuntimeMaxParam(std::int64_t count, std::int64_t maximum) noexcept
        : value(count), userMax(maximum), initial(count)
    {
    }

    constexpr std::int64_t max() const noexcept { return userMax >= 0 ? userMax : initial; }

    friend constexpr bool operator==(const LongRuntimeMaxParam& a,
                                     const LongRuntimeMaxParam& b) noexcept
    {
        return a.value == b.value && a.userMax == b.userMax && a.initial == b.initial;
    }
    friend constexpr bool operator!=(const LongRuntimeMaxParam& a,
                                     const LongRuntimeMaxParam& b) noexcept
    {
        return !(a == b);
    }

    std::int64_t value = 0;
    std::int64_t userMax = -1;
    std::int64_t initial = 0;
};

struct LongRuntimeMaxT
{
    using ValueType = LongRuntimeMaxParam;

    // The default has no user maximum: its ceiling is the default count.
    constexpr LongRuntimeMaxT(const char* paramName, const char* paramLabel,
                              std::int64_t defaultCount) noexcept
        : name(paramName), label(paramLabel), defaultValue(defaultCount, -1)
    {
    }

    const char* name;
    const char* label;
    LongRuntimeMaxParam defaultValue;
};

struct EnumT
{
    using ValueType = std::int64_t;
    static constexpr std::size_t kMaxOptions = 16;

    // Unused option slots hold empty texts.
    template <std::size_t N>
    constexpr EnumT(const char* paramName, const char* paramLabel,
                    const char* const (&optionTexts)[N], std::int64_t defaultIndex) noexcept
        : name(paramName), label(paramLabel), numOptions(static_cast<std::int64_t>(N)),
          defaultValue(defaultIndex)
    {
        static_assert(N <= kMaxOptions, "an enumeration holds at most 16 options");
        for (std::size_t i = 0; i < kMaxOptions; ++i)
            options[i] = i < N ? optionTexts[i] : "";
    }

    const char* name;
    const char* label;
    std::array<const char*, kMaxOptions> options{};
    std::int64_t numOptions;
    std::int64_t defaultValue;
};

struct FloatT
{
    using ValueType = double;

    constexpr FloatT(const char* paramName, const char* paramLabel, double defaultVal) noexcept
        : name(paramName), label(paramLabel), defaultValue(defaultVal)
    {
    }

    const char* name;
    const char* label;
    double defaultValue;
};

struct LongT
{
    using ValueType = std::int64_t;

    constexpr LongT(const char* paramName, const char* paramLabel, std::int64_t defaultVal) noexcept
        : name(paramName), label(paramLabel), defaultValue(defaultVal)
    {
    }

    const char* name;
    const char* label;
    std::int64_t defaultValue;
};

// Fixed<false>: set through its host attribute at any time, never from the
// positional creation arguments. Fixed<true> carries no extra meaning here.
template <bool IsFixed> struct Fixed
{
    static constexpr bool value = IsFixed;
};

// Filled, in entry order, from the positional creation arguments; settable
// like Fixed<false> afterwards.
struct Primary
{
};

} // namespace tarno::client
