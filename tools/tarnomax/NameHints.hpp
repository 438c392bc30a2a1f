#pragma once

// "Did you mean" hints for a name that names nothing: the known names
// closest to it, when one is close enough that a typing slip would explain
// the difference (a letter left out, added, changed or two swapped, as in
// "numvoics" for "numvoices"); case is ignored.

#include <string>
#include <vector>

namespace tarno::tools
{

// The candidates nearest to `name`, at most three, in the order given;
// none when even the nearest is too far.
std::vector<std::string> closeNames(const std::string& name,
                                    const std::vector<std::string>& candidates);

// ` (did you mean "a"?)`, ` (did you mean "a" or "b"?)`, or "" for no hint.
std::string didYouMean(const std::string& name, const std::vector<std::string>& candidates);

} // namespace tarno::tools
