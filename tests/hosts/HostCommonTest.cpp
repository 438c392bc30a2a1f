// What both host bindings share: host names from client names, the words a
// contained failure is reported in, and the input rows whose views must
// follow the matrix when lists change length.

#include "hosts/common/HostNames.hpp"
#include "hosts/common/ListRows.hpp"
#include "hosts/common/RunContained.hpp"

#include <gtest/gtest.h>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace tarno::hosttest
{
namespace
{

TEST(LowerCase, TurnsCapitalsToSmallLettersOnly)
{
    struct Case
    {
        const char* in;
        const char* out;
    };
    for (const Case c : {Case{"numVoices", "numvoices"}, Case{"trackFreqRange", "trackfreqrange"},
                         Case{"ABC-xyz_09 Ä", "abc-xyz_09 Ä"}, Case{"", ""}})
        EXPECT_EQ(client::lowerCase(c.in), c.out);
    EXPECT_EQ(client::lowerCase(nullptr), "");
}

TEST(RunContained, ReportsEachKindOfFailureOnceInItsOwnWords)
{
    struct Case
    {
        const char* name;
        void (*body)();
        const char* reported; // null: the body returns and nothing is reported
    };
    for (const Case c :
         {
             Case{"returns", [] {}, nullptr},
             Case{"out of memory", [] { throw std::bad_alloc(); }, "out of memory"},
             Case{"std exception", [] { throw std::length_error("100% too long: %s"); },
                  "100% too long: %s"},
             Case{"anything else", [] { throw 42; }, "unknown failure"},
         })
    {
        SCOPED_TRACE(c.name);
        std::vector<std::string> reports;
        const bool ran =
            client::impl::runContained(c.body, [&](const char* what) { reports.push_back(what); });
        EXPECT_EQ(ran, c.reported == nullptr);
        EXPECT_EQ(reports,
                  c.reported ? std::vector<std::string>{c.reported} : std::vector<std::string>{});
    }
}

TEST(ListRows, ViewsFollowTheRowsThroughEveryChangeOfLength)
{
    TarnoTensor<double, 2> matrix;
    TarnoTensorViewList views;
    client::impl::shapeRows(matrix, views, 2, 3);
    ASSERT_EQ(views.size(), 2u);
    for (std::int64_t j = 0; j < 3; ++j)
    {
        views[0][j] = 10.0 + static_cast<double>(j);
        views[1][j] = 20.0 + static_cast<double>(j);
    }

    // Growing far enough to move the storage, then shrinking below the start.
    for (const std::int64_t columns : {std::int64_t{4096}, std::int64_t{2}})
    {
        SCOPED_TRACE(columns);
        client::impl::resizeRowsKeepingValues(matrix, views, columns);
        ASSERT_EQ(views.size(), 2u);
        for (std::size_t r = 0; r < 2; ++r)
        {
            EXPECT_EQ(views[r].size(), columns);
            EXPECT_EQ(views[r].data(), matrix.row(static_cast<std::int64_t>(r)).data());
            EXPECT_EQ(views[r][0], 10.0 * static_cast<double>(r + 1));
            EXPECT_EQ(views[r][1], 10.0 * static_cast<double>(r + 1) + 1.0);
        }
        if (columns > 3)
        {
            EXPECT_EQ(views[1][3], 0.0);
        }
    }
}

} // namespace
} // namespace tarno::hosttest
