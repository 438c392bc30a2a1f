/*
 * Pins down how Result builds its text and carries a status through appends, copies, moves and
 * resets, how MessageResult converts from a Result or wraps a value, and what shape the version
 * string has. The number tests run under a fixture that swaps the process-wide locale, so the
 * fixture has to put back what it found before later tests format anything. The other tests share
 * no state and build their own objects.
 */
#include "clients/common/Result.hpp"

#include "clients/common/TarnoVersion.hpp"

#include <clocale>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <locale>
#include <regex>
#include <sstream>
#include <string>
#include <utility>

namespace tarno::client
{
namespace
{

// Installs a locale with a decimal comma and digit grouping for the C and
// the C++ side, as a host may do, and restores both afterwards.
class GermanLocale : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // With nullptr, setlocale only reports the current locale. The name is copied into a
        // string because a later setlocale call may overwrite the buffer it points to.
        mPreviousC = std::setlocale(LC_ALL, nullptr);
        try
        {
            // An unknown locale name throws while the argument is being built, before global()
            // runs, so the skip path leaves the global locale untouched.
            mPreviousCpp = std::locale::global(std::locale("de_DE.UTF-8"));
        }
        catch (const std::runtime_error&)
        {
            // A skip in SetUp leaves out the test body, but TearDown still runs and finds
            // mInstalled false.
            GTEST_SKIP() << "de_DE.UTF-8 is not installed";
        }
        ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
        mInstalled = true;

        // The locale must really change a plain stream, or the test proves nothing.
        std::ostringstream plain;
        plain << 0.5 << ' ' << 10000;
        ASSERT_EQ(plain.str(), "0,5 10.000");
    }

    void TearDown() override
    {
        if (mInstalled)
        {
            // The C++ locale goes back first because global() with a named locale also sets the C
            // locale; the saved C name must have the last word.
            std::locale::global(mPreviousCpp);
            std::setlocale(LC_ALL, mPreviousC.c_str());
        }
    }

  private:
    std::string mPreviousC;
    std::locale mPreviousCpp;
    bool mInstalled = false;
};

TEST_F(GermanLocale, NumbersUseDefaultStreamNotationOfTheClassicLocale)
{
    struct Case
    {
        double value;
        const char* text;
    };
    // The default notation keeps six significant digits and turns to an exponent below 1e-4 or
    // from 1e6 on. So 123456 stays plain, 1234567 is rounded to 1.23457e+06, and 0.1 + 0.2, which
    // is not exactly 0.3, still prints as 0.3.
    const Case doubles[] = {
        {0.5, "0.5"},
        {-144.0, "-144"},
        {10000.0, "10000"},
        {1e6, "1e+06"},
        {1.5, "1.5"},
        {123456.0, "123456"},
        {1234567.0, "1.23457e+06"},
        {0.0001, "0.0001"},
        {0.00001, "1e-05"},
        {0.1 + 0.2, "0.3"},
        {-0.0, "-0"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
        {std::numeric_limits<double>::infinity(), "inf"},
    };
    for (const auto& c : doubles)
    {
        SCOPED_TRACE(c.text);
        Result r;
        r.append(c.value);
        EXPECT_EQ(r.message(), c.text);
    }

    Result integers;
    // Digit grouping would show here as 10.000 or 1.000.000. The last value is the most negative
    // 64-bit integer, whose magnitude does not fit the signed type.
    integers.append(10000, ' ', std::int64_t{-144}, ' ', 1000000u, ' ',
                    std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(integers.message(), "10000 -144 1000000 -9223372036854775808");
}

TEST(Result, AppendsPiecesInOrderWithoutSeparatorsAndKeepsTheStatus)
{
    Result r(Result::kError, "abc", "def");
    EXPECT_EQ(r.status(), Result::kError);
    // Fixes the numeric value too, so renumbering the status constants fails here.
    EXPECT_EQ(r.status(), 2);
    EXPECT_EQ(r.message(), "abcdef");

    const std::string name = "maxnumvoices";
    // The last three pieces run together: 3, then 0.25, then true as 1, which gives 30.251.
    r.append(std::string_view(" "), name, ' ', 3, 0.25f, true);
    EXPECT_EQ(r.status(), Result::kError);
    EXPECT_EQ(r.message(), "abcdef maxnumvoices 30.251");

    EXPECT_EQ(Result().status(), Result::kOk);
    EXPECT_EQ(Result().message(), "");
}

TEST(Result, ResetClearsStatusAndText)
{
    Result r(Result::kWarning, "something ", 1.5);
    r.reset();
    EXPECT_EQ(r.status(), Result::kOk);
    EXPECT_EQ(r.message(), "");
    r.append("again");
    EXPECT_EQ(r.message(), "again");
}

TEST(Result, CopiesAreIndependent)
{
    Result first(Result::kWarning, "x");
    Result copy(first);
    copy.append("y");
    first.append("z");
    EXPECT_EQ(copy.message(), "xy");
    EXPECT_EQ(first.message(), "xz");
    EXPECT_EQ(copy.status(), Result::kWarning);

    Result assigned;
    assigned = first;
    assigned.status(Result::kError);
    assigned.append("!");
    EXPECT_EQ(first.message(), "xz");
    EXPECT_EQ(first.status(), Result::kWarning);
    EXPECT_EQ(assigned.message(), "xz!");
}

TEST(Result, MovedFromResultIsOkEmptyAndReusable)
{
    // A moved-from std::string has an unspecified value, so kOk and an empty text after the move
    // are a promise Result itself has to keep.
    Result source(Result::kWarning, "a long enough text to live on the heap, not inline");
    Result target(std::move(source));
    EXPECT_EQ(target.status(), Result::kWarning);
    EXPECT_EQ(target.message(), "a long enough text to live on the heap, not inline");
    EXPECT_EQ(source.status(), Result::kOk);
    EXPECT_EQ(source.message(), "");
    source.append("b");
    EXPECT_EQ(source.message(), "b");

    Result assigned(Result::kError, "old");
    assigned = std::move(target);
    EXPECT_EQ(assigned.status(), Result::kWarning);
    EXPECT_EQ(assigned.message(), "a long enough text to live on the heap, not inline");
    EXPECT_EQ(target.status(), Result::kOk);
    EXPECT_EQ(target.message(), "");
    target.reset();

    Result& alias = assigned;
    // A self-move through a reference must leave the text alone; an implementation that empties
    // its source after taking the text would lose it here.
    assigned = std::move(alias);
    EXPECT_EQ(assigned.message(), "a long enough text to live on the heap, not inline");
}

TEST(MessageResult, DefaultIsOkAndVoidResultIsUsedAsAResult)
{
    MessageResult<void> done;
    const Result& asResult = done;
    EXPECT_EQ(asResult.status(), Result::kOk);
    EXPECT_EQ(asResult.message(), "");

    MessageResult<void> warned(Result::kWarning, "odd ", 2);
    EXPECT_EQ(warned.message(), "odd 2");
    // Copy-initialisation compiles only while the conversion from Result is implicit.
    MessageResult<void> fromResult = Result(Result::kCancelled);
    EXPECT_EQ(fromResult.status(), Result::kCancelled);

    // A lone int becomes the value and leaves the status at kOk.
    MessageResult<int> valued(7);
    EXPECT_EQ(valued.status(), Result::kOk);
    EXPECT_EQ(valued.value(), 7);
}

TEST(TarnoVersion, IsVersionPlusPlugInAndCoreRevisions)
{
    const std::string text = tarnoVersion();
    EXPECT_TRUE(std::regex_match(
        text, std::regex(R"(\d+\.\d+\.\d+\+sha\.[0-9a-f]+\.core\.sha\.[0-9a-f]+)")))
        << text;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(text.rfind(std::string(TARNO_EXPECTED_VERSION) + "+", 0), 0u) << text;
    EXPECT_EQ(tarnoVersion(), tarnoVersion());
}

} // namespace
} // namespace tarno::client
