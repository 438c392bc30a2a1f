#pragma once

// The analysis windows. Both are periodic (copies shifted by a quarter of
// the size sum to a constant), so a hop of a quarter window weighs every
// sample alike. Blackman-Harris buys sidelobes far below any threshold with
// a main lobe twice as wide as Hann's: two partials must lie further apart
// to be told apart, but a loud one no longer raises false peaks beside it.

#include <cstddef>
#include <vector>

namespace tarno::analysis
{

enum class WindowKind
{
    blackmanHarris, // 4-term, sidelobes 92 dB down, main lobe 8 bins wide
    hann            // sidelobes 31 dB down, main lobe 4 bins wide
};

// returns: the window's name as the tools spell it ("blackman-harris", "hann").
const char* windowName(WindowKind kind) noexcept;

// requires: size >= 2. returns: the periodic window of that size.
std::vector<double> makeWindow(WindowKind kind, std::size_t size);

} // namespace tarno::analysis
