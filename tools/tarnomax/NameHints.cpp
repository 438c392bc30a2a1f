/*
 * Ranks known names by their edit distance to a mistyped one and words the nearest as a hint.
 * closeNames compares lower-case copies but returns the candidates as they were spelled, and
 * didYouMean only adds the wording. An empty result means no hint.
 */
#include "tools/tarnomax/NameHints.hpp"

#include <algorithm>
#include <cctype>

namespace tarno::tools
{

namespace
{

// The cast to unsigned char is needed because tolower is undefined for negative values, which
// bytes above 127 are where char is signed.
std::string lower(const std::string& s)
{
    std::string out = s;
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Edits (insert, delete, change, swap of neighbours) from a to b.
size_t editDistance(const std::string& a, const std::string& b)
{
    const size_t n = a.size();
    const size_t m = b.size();
    std::vector<std::vector<size_t>> d(n + 1, std::vector<size_t>(m + 1));
    for (size_t i = 0; i <= n; ++i)
        d[i][0] = i;
    for (size_t j = 0; j <= m; ++j)
        d[0][j] = j;
    for (size_t i = 1; i <= n; ++i)
    {
        for (size_t j = 1; j <= m; ++j)
        {
            const size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
            // Two neighbours swapped count as one edit: "ab" to "ba" takes d[0][0] + 1 = 1, where
            // two changes would cost 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[n][m];
}

} // namespace

std::vector<std::string> closeNames(const std::string& name,
                                    const std::vector<std::string>& candidates)
{
    // A slip per four letters, at most three: "nosuch" is no "touch", but
    // "numvoics" is "numvoices".
    const size_t limit = std::clamp<size_t>(name.size() / 4, 1, 3);
    const std::string key = lower(name);
    // One past the limit, so the first candidate within the limit always becomes the best so far.
    size_t best = limit + 1;
    std::vector<std::string> nearest;
    for (const auto& candidate : candidates)
    {
        if (candidate == name)
            continue;
        const size_t distance = editDistance(key, lower(candidate));
        // Half the name changed is another name, not a slip ("x" is no "y").
        if (distance > limit || distance > best || 2 * distance > name.size())
            continue;
        // A strictly nearer candidate throws out those gathered; an equal one joins them.
        if (distance < best)
        {
            best = distance;
            nearest.clear();
        }
        if (nearest.size() < 3 &&
            std::find(nearest.begin(), nearest.end(), candidate) == nearest.end())
            nearest.push_back(candidate);
    }
    return nearest;
}

std::string didYouMean(const std::string& name, const std::vector<std::string>& candidates)
{
    const std::vector<std::string> nearest = closeNames(name, candidates);
    if (nearest.empty())
        return "";
    std::string text = " (did you mean ";
    for (size_t i = 0; i < nearest.size(); ++i)
    {
        // Three names read "a", "b" or "c".
        if (i > 0)
            text += i + 1 == nearest.size() ? " or " : ", ";
        text += "\"" + nearest[i] + "\"";
    }
    return text + "?)";
}

} // namespace tarno::tools
