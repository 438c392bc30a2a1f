#pragma once

// An owning, row-major two-dimensional buffer. The host binding keeps one for
// its input lists and one for its outputs, one row per client channel, and
// hands the client TarnoTensorView rows of it. Storage comes from the scratch
// allocator; a resize keeps the elements in storage order (it does not move
// rows), zero-fills growth, and invalidates every view taken before it.

#include "core/ScratchContainers.hpp"
#include "core/TarnoTensorView.hpp"

#include <array>
#include <cstddef>
#include <cstdint>

namespace tarno {

template <typename T, int Dims>
class TarnoTensor;

template <typename T>
class TarnoTensor<T, 2>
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

    // requires: 0 <= r < rows.
    TarnoTensorView<T, 1> row(std::int64_t r) noexcept
    {
        const std::int64_t columns = mExtents[0] == 0 ? 0 : mSize / mExtents[0];
        return TarnoTensorView<T, 1>(mStorage.data(), mStart + r * mStrides[0], columns, mStrides[1]);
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
