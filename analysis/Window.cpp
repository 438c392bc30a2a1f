/*
 * Fills a window from a sum of cosines over one period, two terms for Hann and four for the other
 * kind, and gives each kind its name.
 */
#include "analysis/Window.hpp"

#include <cmath>

namespace tarno::analysis
{

const char* windowName(WindowKind kind) noexcept
{
    return kind == WindowKind::hann ? "hann" : "blackman-harris";
}

std::vector<double> makeWindow(WindowKind kind, std::size_t size)
{
    const double pi = std::acos(-1.0);
    std::vector<double> w(size);
    for (std::size_t n = 0; n < size; ++n)
    {
        // Dividing by size, not size - 1, keeps it periodic.
        const double x = 2.0 * pi * static_cast<double>(n) / static_cast<double>(size);
        if (kind == WindowKind::hann)
            w[n] = 0.5 - 0.5 * std::cos(x);
        else
            w[n] = 0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2.0 * x) -
                   0.01168 * std::cos(3.0 * x);
    }
    return w;
}

} // namespace tarno::analysis
