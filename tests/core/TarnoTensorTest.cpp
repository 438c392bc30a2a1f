/*
 * Pins down how a two-dimensional tensor lays its rows out in one block of storage and how
 * one-dimensional views address it. A view combines a base pointer with a start, an extent and a
 * stride, so element i lies at start + i * stride. The two ways of resizing differ in what they
 * preserve: one keeps the flat order of elements, the other keeps each row's values at their
 * indices.
 */
#include "core/TarnoTensor.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace tarno
{
namespace
{

TEST(TarnoTensor, DefaultIsEmpty)
{
    TarnoTensor<double, 2> t;
    EXPECT_EQ(t.size(), 0);
    EXPECT_EQ(t.start(), 0);
    EXPECT_EQ(t.extents()[0], 0);
    EXPECT_EQ(t.extents()[1], 0);
    EXPECT_EQ(t.strides()[0], 0);
    EXPECT_EQ(t.strides()[1], 0);
}

TEST(TarnoTensor, RowsAreContiguousSlicesOfTheStorage)
{
    TarnoTensor<double, 2> t;
    t.resize(3, 5);
    for (std::int64_t r = 0; r < 3; ++r)
    {
        SCOPED_TRACE(r);
        const auto row = t.row(r);
        EXPECT_EQ(row.size(), 5);
        EXPECT_EQ(row.extent(), 5);
        EXPECT_EQ(row.start(), 5 * r);
        EXPECT_EQ(row.stride(), 1);
        // The row's pointer is the base of the whole tensor; only its start offset, 5 * r, leads
        // to the row itself.
        EXPECT_EQ(row.data(), t.data());
        EXPECT_EQ(&row[0], t.rowData(r));
    }
}

TEST(TarnoTensor, ResizeKeepsStorageOrderAndZeroFillsGrowth)
{
    TarnoTensor<double, 2> t;
    t.resize(3, 5);
    for (std::int64_t i = 0; i < 15; ++i)
        t.data()[i] = static_cast<double>(i + 1);

    // The flat values 1 to 15 stay where they are while the row stride grows from 5 to 7. Element
    // 7 holds 8, so that is what row 1 begins with afterwards.
    t.resize(3, 7);
    ASSERT_EQ(t.size(), 21);
    EXPECT_EQ(t.strides()[0], 7);
    for (std::int64_t i = 0; i < 15; ++i)
        EXPECT_EQ(t.data()[i], static_cast<double>(i + 1)) << i;
    for (std::int64_t i = 15; i < 21; ++i)
        EXPECT_EQ(t.data()[i], 0.0) << i;

    // Row 1 now starts at element 7, not where it used to be.
    EXPECT_EQ(t.row(1)[0], 8.0);

    // Two rows remain, each with no columns, so asking for row 1 is still valid and gives an empty
    // view.
    t.resize(2, 0);
    EXPECT_EQ(t.size(), 0);
    EXPECT_EQ(t.row(1).size(), 0);
}

TEST(TarnoTensor, ResizeColumnsKeepingRowsKeepsEachRowAtItsIndices)
{
    struct Case
    {
        std::int64_t rows, from, to;
    };
    for (const Case c : {Case{2, 3, 5}, Case{2, 5, 3}, Case{3, 2, 7}, Case{3, 7, 2}, Case{2, 4, 0},
                         Case{2, 0, 4}, Case{1, 3, 6}})
    {
        SCOPED_TRACE(testing::Message() << c.rows << " rows, " << c.from << " -> " << c.to);
        TarnoTensor<double, 2> t;
        t.resize(c.rows, c.from);
        // Each value encodes its row and index, such as 202 for row 1, index 2, and none is zero,
        // so a misplaced element cannot pass for zero fill.
        for (std::int64_t r = 0; r < c.rows; ++r)
            for (std::int64_t i = 0; i < c.from; ++i)
                t.row(r)[i] = static_cast<double>(100 * (r + 1) + i);

        // Going from 3 to 5 columns moves row 1 from offset 3 to offset 5, and shrinking moves it
        // the other way, so old and new positions can overlap.
        t.resizeColumnsKeepingRows(c.to);
        ASSERT_EQ(t.size(), c.rows * c.to);
        EXPECT_EQ(t.strides()[0], c.to);
        for (std::int64_t r = 0; r < c.rows; ++r)
            for (std::int64_t i = 0; i < c.to; ++i)
                EXPECT_EQ(t.row(r)[i], i < c.from ? static_cast<double>(100 * (r + 1) + i) : 0.0)
                    << "row " << r << " index " << i;
    }
}

TEST(TarnoTensorView, StrideTwoReadsAndWritesEveryOtherElement)
{
    std::vector<double> storage{0, 1, 2, 3, 4, 5, 6, 7};
    // Start 1, extent 4 and stride 2 address elements 1, 3, 5 and 7; the last is also the end of
    // the storage.
    TarnoTensorView<double, 1> view(storage.data(), 1, 4, 2);
    std::vector<double> seen;
    for (std::int64_t i = 0; i < view.size(); ++i)
    {
        seen.push_back(view[i]);
        view[i] = -1;
    }
    EXPECT_EQ(seen, (std::vector<double>{1, 3, 5, 7}));
    EXPECT_EQ(storage, (std::vector<double>{0, -1, 2, -1, 4, -1, 6, -1}));
}

TEST(TarnoTensorView, EmptyViewYieldsNoReads)
{
    TarnoTensorView<double, 1> view(nullptr, 0, 0, 1);
    int reads = 0;
    for (std::int64_t i = 0; i < view.size(); ++i)
        ++reads;
    EXPECT_EQ(reads, 0);
}

TEST(TarnoTensorView, MovedFromViewIsEmpty)
{
    TarnoTensor<double, 2> t;
    t.resize(2, 4);
    std::vector<TarnoTensorView<double, 1>> views;
    auto row = t.row(1);
    // Moving empties the source view but leaves the tensor's storage alone; the new view still
    // starts at 1 * 4.
    views.push_back(std::move(row));
    EXPECT_EQ(row.size(), 0); // NOLINT(bugprone-use-after-move): the contract under test
    EXPECT_EQ(row.data(), nullptr);
    EXPECT_EQ(views[0].size(), 4);
    EXPECT_EQ(views[0].start(), 4);
}

} // namespace
} // namespace tarno
