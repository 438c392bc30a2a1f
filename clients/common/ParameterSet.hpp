#pragma once

// The values of one object's parameters, owned, together with the view
// through which everything else reaches them. Built from a descriptor set,
// which it refers to and must outlive it (in practice a constexpr
// constant); every value starts at its entry's default and the view starts
// with constraints off.
//
// The set is pinned in place: its view points into it, so it is neither
// copied nor moved. Take a copy of the values (`view().values()`) instead.

#include "clients/common/ParameterDescriptorSet.hpp"
#include "clients/common/ParameterSetView.hpp"

namespace tarno::client
{

template <typename DescriptorSet> class ParameterSet
{
  public:
    using View = ParameterSetView<DescriptorSet>;
    using ValueTuple = typename DescriptorSet::ValueTuple;

    explicit ParameterSet(const DescriptorSet& descriptors)
        : mValues(descriptors.defaultValues()), mView(descriptors, mValues)
    {
    }

    ParameterSet(const ParameterSet&) = delete;
    ParameterSet& operator=(const ParameterSet&) = delete;

    View& view() noexcept { return mView; }
    const View& view() const noexcept { return mView; }

  private:
    ValueTuple mValues;
    View mView;
};

} // namespace tarno::client
