#pragma once

// The benchmarks' --markdown summaries: each table as the docs' pages show
// it, a title line, a blank line, then the rows, so that scripts/figures
// copies a table into a page whole instead of reading figures out of free
// text. Cells are text; the helpers below give the figures the units and
// precision the pages use (durations to three significant digits in the
// unit that suits them, "-" for a figure that was not measured).

#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace tarno::bench
{

class MarkdownTable
{
  public:
    // alignment: one letter a column, 'l' or 'r'.
    MarkdownTable(std::string title, std::vector<std::string> header, std::string alignment)
        : mTitle(std::move(title)), mHeader(std::move(header)), mAlignment(std::move(alignment))
    {
    }

    void row(std::vector<std::string> cells) { mRows.push_back(std::move(cells)); }
    bool empty() const noexcept { return mRows.empty(); }

    // Prints nothing when no row was added: a table of benchmarks that did
    // not run (a filter left them out) is left out too.
    void print(std::ostream& out) const
    {
        if (mRows.empty())
            return;
        out << '\n' << mTitle << "\n\n";
        printRow(out, mHeader);
        out << '|';
        for (std::size_t c = 0; c < mHeader.size(); ++c)
            out << (c < mAlignment.size() && mAlignment[c] == 'r' ? "---:|" : "---|");
        out << '\n';
        for (const auto& cells : mRows)
            printRow(out, cells);
    }

  private:
    static void printRow(std::ostream& out, const std::vector<std::string>& cells)
    {
        out << '|';
        for (const std::string& cell : cells)
            out << ' ' << cell << " |";
        out << '\n';
    }

    std::string mTitle;
    std::vector<std::string> mHeader;
    std::string mAlignment;
    std::vector<std::vector<std::string>> mRows;
};

// value with `decimals` digits after the point; "-" for NaN.
inline std::string fixedText(double value, int decimals)
{
    if (std::isnan(value))
        return "-";
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// value to three significant digits (1.07, 18.3, 231, 2562), below 0.01 to
// two (0.00031: a rare heap request shows); "0" for 0 and "-" for NaN.
inline std::string significantText(double value)
{
    if (std::isnan(value))
        return "-";
    if (value == 0.0)
        return "0";
    const double magnitude = std::fabs(value);
    if (magnitude < 0.01)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%.2g", value);
        return text;
    }
    const int decimals = magnitude >= 100.0 ? 0 : magnitude >= 10.0 ? 1 : 2;
    return fixedText(value, decimals);
}

// A duration given in nanoseconds, in ns, µs, ms or s, to three significant
// digits: "956 ns", "18.3 µs", "4.22 ms", "1.59 s".
inline std::string durationText(double ns)
{
    if (std::isnan(ns))
        return "-";
    const std::pair<double, const char*> units[] = {{1e9, "s"}, {1e6, "ms"}, {1e3, "µs"}};
    for (const auto& [scale, unit] : units)
        // 999.6 µs would print as "1000 µs": it goes up a unit.
        if (std::fabs(ns) >= 0.9995 * scale)
            return significantText(ns / scale) + ' ' + unit;
    return significantText(ns) + " ns";
}

} // namespace tarno::bench
