#pragma once

// The outcome of an operation that may go wrong in an expected way: a status
// plus a text built up by appending pieces. Operations report through a
// Result instead of throwing, and the caller decides what reaches the user.
//
// The text is a plain string rather than a stream, so that copies are cheap
// and independent. A Result that gathers several reports (two constraint
// steps of one value, say) keeps them as lines: message() reads them as one
// text, forEachLine one by one, so that a console shows each on its own. Numbers are formatted the
// way a default output stream formats them under the classic "C" locale (doubles as with %g: six
// significant digits), whatever locale the host process has installed: a
// warning must read the same in every patch, not follow a decimal comma.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace tarno::client
{

namespace impl
{

void appendSigned(std::string& text, long long value);
void appendUnsigned(std::string& text, unsigned long long value);
void appendDouble(std::string& text, double value);

template <typename T> inline constexpr bool kAlwaysFalse = false;

} // namespace impl

class Result
{
  public:
    enum Status : std::int32_t
    {
        kOk = 0,
        kWarning = 1,
        kError = 2,
        kCancelled = 3
    };

    Result() = default;

    // The values are appended in order, with no separators.
    template <typename... Args> explicit Result(Status status, Args&&... args) : mStatus(status)
    {
        append(std::forward<Args>(args)...);
    }

    Result(const Result&) = default;
    Result& operator=(const Result&) = default;

    // The source is left ok and empty, ready to be reused or destroyed.
    Result(Result&& other) noexcept
        : mStatus(std::exchange(other.mStatus, kOk)), mText(std::move(other.mText)),
          mLineStarts(std::move(other.mLineStarts))
    {
        other.mText.clear();
        other.mLineStarts.clear();
    }

    Result& operator=(Result&& other) noexcept
    {
        if (this != &other)
        {
            mStatus = std::exchange(other.mStatus, kOk);
            mText = std::move(other.mText);
            mLineStarts = std::move(other.mLineStarts);
            other.mText.clear();
            other.mLineStarts.clear();
        }
        return *this;
    }

    Status status() const noexcept { return mStatus; }
    void status(Status status) noexcept { mStatus = status; }

    // Appends each value to the text: text verbatim, characters as
    // themselves, integers (and bool) in decimal, floating-point values in
    // default stream notation. Never changes the status. A null const char*
    // is not allowed.
    template <typename... Args> void append(Args&&... args) { (appendOne(args), ...); }

    std::string message() const { return mText; }

    // What is appended from here on is a report of its own: a new line,
    // unless nothing came before it.
    void startLine()
    {
        if (!mText.empty())
            mLineStarts.push_back(mText.size());
    }

    // Calls f(std::string_view) for every line, in order: the whole text
    // (empty, perhaps) when no report started a line of its own.
    template <typename F> void forEachLine(F&& f) const
    {
        std::size_t begin = 0;
        for (const std::size_t end : mLineStarts)
        {
            f(std::string_view(mText).substr(begin, end - begin));
            begin = end;
        }
        f(std::string_view(mText).substr(begin));
    }

    void reset() noexcept
    {
        mStatus = kOk;
        mText.clear();
        mLineStarts.clear();
    }

  private:
    template <typename T> void appendOne(const T& value)
    {
        if constexpr (std::is_convertible_v<const T&, std::string_view>)
            mText.append(std::string_view(value));
        else if constexpr (std::is_same_v<T, char>)
            mText.push_back(value);
        else if constexpr (std::is_same_v<T, bool>)
            mText.push_back(value ? '1' : '0');
        else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>)
            impl::appendSigned(mText, static_cast<long long>(value));
        else if constexpr (std::is_integral_v<T>)
            impl::appendUnsigned(mText, static_cast<unsigned long long>(value));
        else if constexpr (std::is_floating_point_v<T>)
            impl::appendDouble(mText, static_cast<double>(value));
        else if constexpr (std::is_enum_v<T>)
            appendOne(static_cast<std::underlying_type_t<T>>(value));
        else
            static_assert(impl::kAlwaysFalse<T>, "Result::append takes text, numbers and enums");
    }

    Status mStatus = kOk;
    std::string mText;
    std::vector<std::size_t> mLineStarts; // where each line after the first begins
};

// What a client message returns: a Result, plus the value the message
// yields. MessageResult<void> yields nothing and is used as a plain Result;
// a default one is ok with an empty text.
template <typename T> class MessageResult : public Result
{
  public:
    MessageResult() = default;
    MessageResult(T value) : mValue(std::move(value)) {}
    MessageResult(Result result) : Result(std::move(result)) {}

    T& value() noexcept { return mValue; }
    const T& value() const noexcept { return mValue; }

  private:
    T mValue{};
};

template <> class MessageResult<void> : public Result
{
  public:
    using Result::Result;
    MessageResult() = default;
    MessageResult(Result result) : Result(std::move(result)) {}
};

} // namespace tarno::client
