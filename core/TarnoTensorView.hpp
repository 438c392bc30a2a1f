#pragma once

// A non-owning strided window onto numbers that live elsewhere (in practice
// a row of a TarnoTensor). Element i lies at data + start + i * stride.
// Nothing tracks the lifetime of the storage: a view is valid only while the
// storage it points into is alive and has not been resized, and indices are
// not checked, so the loops that read a view must run from 0 to size() - 1.

#include <cstdint>
#include <utility>
#include <vector>

namespace tarno
{

template <typename T, int Dims> class TarnoTensorView;

template <typename T> class TarnoTensorView<T, 1>
{
  public:
    TarnoTensorView() noexcept = default;

    TarnoTensorView(T* data, std::int64_t start, std::int64_t size, std::int64_t stride) noexcept
        : mSize(size), mStart(start), mExtent(size), mStride(stride), mData(data)
    {
    }

    TarnoTensorView(const TarnoTensorView&) noexcept = default;
    TarnoTensorView& operator=(const TarnoTensorView&) noexcept = default;

    // A moved-from view is empty, so a list that grows by moving views in
    // leaves no second handle onto the same storage behind.
    TarnoTensorView(TarnoTensorView&& other) noexcept { *this = std::move(other); }
    TarnoTensorView& operator=(TarnoTensorView&& other) noexcept
    {
        mSize = std::exchange(other.mSize, 0);
        mStart = std::exchange(other.mStart, 0);
        mExtent = std::exchange(other.mExtent, 0);
        mStride = std::exchange(other.mStride, 0);
        mData = std::exchange(other.mData, nullptr);
        return *this;
    }

    std::int64_t size() const noexcept { return mSize; }
    std::int64_t start() const noexcept { return mStart; }
    // Equal to size() in every view this system makes; nothing here reads
    // it, but a view carries the five fields hosts and tests address it by.
    std::int64_t extent() const noexcept { return mExtent; }
    std::int64_t stride() const noexcept { return mStride; }
    T* data() const noexcept { return mData; }

    T& operator[](std::int64_t i) const noexcept { return mData[mStart + i * mStride]; }

  private:
    std::int64_t mSize = 0;
    std::int64_t mStart = 0;
    std::int64_t mExtent = 0;
    std::int64_t mStride = 0;
    T* mData = nullptr;
};

// The lists of input and output views a client's process call receives.
// Fixed bookkeeping, so they live on the ordinary heap.
using TarnoTensorViewList = std::vector<TarnoTensorView<double, 1>>;

} // namespace tarno
