#pragma once

// An owning, row-major two-dimensional buffer. The host binding keeps one for
// its input lists and one for its outputs, one row per client channel, and
// hands the client TarnoTensorView rows of it. Storage comes from the scratch
// allocator; a resize keeps the elements in storage order (it does not move
// rows), zero-fills growth, and invalidates every view taken before it.

#include "core/ScratchContainers.hpp"
#include "core/TarnoTensorView.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace tarno
{

template <typename T, int Dims> class TarnoTensor;

template <typename T> class TarnoTensor<T, 2>
{
  public:
    TarnoTensor() : mStorage(ScratchAllocator<T>(TarnoDefaultAllocator())) {}
    explicit TarnoTensor(FallbackAllocator& allocator) : mStorage(ScratchAllocator<T>(allocator)) {}

    // effects: shape becomes rows x columns with strides (columns, 1); the
    // first min(old, new) elements keep their values, new ones are zero.
    // throws: std::length_error or the allocator's out_of_memory.
    void resize(std::int64_t rows, std::int64_t columns)
    {
        mStorage.resize(static_cast<std::size_t>(rows * columns), T{});
        mSize = rows * columns;
        mStart = 0;
        mExtents = {rows, columns};
        mStrides = {columns, 1};
    }

    // effects: the column count becomes columns while every row keeps its
    // values at their own column indices: a shorter row is cut, a longer one
    // is zero-extended. Unlike resize, no value changes rows.
    // throws: as resize; on a throw the tensor is unchanged.
    void resizeColumnsKeepingRows(std::int64_t columns)
    {
        const std::int64_t rows = mExtents[0];
        const std::int64_t oldColumns = mExtents[1];
        if (columns == oldColumns)
            return;
        const std::int64_t kept = columns < oldColumns ? columns : oldColumns;
        if (columns > oldColumns)
        {
            // Grow first, then move rows outward starting with the last, so
            // no row is overwritten before it has moved.
            mStorage.resize(static_cast<std::size_t>(rows * columns), T{});
            for (std::int64_t r = rows - 1; r > 0; --r)
            {
                T* from = mStorage.data() + r * oldColumns;
                T* to = mStorage.data() + r * columns;
                std::copy_backward(from, from + kept, to + kept);
            }
            // Whatever lies past a row's kept values is stale now.
            for (std::int64_t r = 0; r < rows; ++r)
            {
                T* row = mStorage.data() + r * columns;
                std::fill(row + kept, row + columns, T{});
            }
        }
        else
        {
            for (std::int64_t r = 1; r < rows; ++r)
            {
                const T* from = mStorage.data() + r * oldColumns;
                std::copy(from, from + kept, mStorage.data() + r * columns);
            }
            mStorage.resize(static_cast<std::size_t>(rows * columns));
        }
        mSize = rows * columns;
        mExtents = {rows, columns};
        mStrides = {columns, 1};
    }

    // requires: 0 <= r < rows.
    TarnoTensorView<T, 1> row(std::int64_t r) noexcept
    {
        const std::int64_t columns = mExtents[0] == 0 ? 0 : mSize / mExtents[0];
        return TarnoTensorView<T, 1>(mStorage.data(), mStart + r * mStrides[0], columns,
                                     mStrides[1]);
    }

    // Address of element (r, 0), for bulk copies to and from host lists.
    T* rowData(std::int64_t r) noexcept { return mStorage.data() + mStart + r * mStrides[0]; }

    T* data() noexcept { return mStorage.data(); }
    const T* data() const noexcept { return mStorage.data(); }

    std::int64_t size() const noexcept { return mSize; }
    std::int64_t start() const noexcept { return mStart; }
    const std::array<std::int64_t, 2>& extents() const noexcept { return mExtents; }
    const std::array<std::int64_t, 2>& strides() const noexcept { return mStrides; }

  private:
    ScratchVector<T> mStorage;
    std::int64_t mSize = 0;
    std::int64_t mStart = 0;
    std::array<std::int64_t, 2> mExtents{0, 0};
    std::array<std::int64_t, 2> mStrides{0, 0};
};

} // namespace tarno
