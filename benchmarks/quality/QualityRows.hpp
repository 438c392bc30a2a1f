#pragma once

// The configurations the quality benchmark compares: one row per module
// file and box. Each row is run at every voice count of the benchmark,
// through the built module loaded by path into the substitute host, as a
// patch would load it. A second object is one more row: its module path
// (a compile definition set in CMakeLists.txt), its class name and the
// attribute arguments of its box.
//
// Every row is measured the same way: its voices are moved earlier by the
// true delay of its tracking, mintracklen - 1 frames (read back from the
// box's own mintracklen attribute), whether or not the object declares it,
// as a host that compensates that delay would play them. An object that
// declares its delay can name that read-only attribute: the benchmark then
// checks the declaration against the true delay and fails on a mismatch.

#include <string>
#include <vector>

namespace tarno::bench
{

struct ConfigRow
{
    std::string label;               // as printed in the table
    std::string module;              // module file to load
    std::string className;           // the box's class
    std::string attributes;          // attribute arguments after the voice count
    std::string delayAttribute = {}; // declared delay, checked; none when empty
};

inline std::vector<ConfigRow> defaultRows()
{
    std::vector<ConfigRow> rows;
#ifdef TARNO_VOICEALLOCATOR_MODULE
    const std::string allocator = TARNO_VOICEALLOCATOR_MODULE;
    rows.push_back({"allocator lowest", allocator, "tarno.voiceallocator", "@prioritisedvoices 0"});
    rows.push_back(
        {"allocator loudest", allocator, "tarno.voiceallocator", "@prioritisedvoices 1"});
    rows.push_back({"allocator lowest mtl3", allocator, "tarno.voiceallocator",
                    "@prioritisedvoices 0 @mintracklen 3"});
    rows.push_back({"allocator loudest mtl3", allocator, "tarno.voiceallocator",
                    "@prioritisedvoices 1 @mintracklen 3"});
#endif
#ifdef TARNO_VOICEKEEPER_MODULE
    // The keeper with its defaults (the goals' row), at mintracklen 3, and
    // under each order; its declared delay is checked against the true one.
    const std::string keeper = TARNO_VOICEKEEPER_MODULE;
    rows.push_back({"keeper", keeper, "tarno.voicekeeper", "", "delay"});
    rows.push_back({"keeper mtl3", keeper, "tarno.voicekeeper", "@mintracklen 3", "delay"});
    rows.push_back({"keeper lowest", keeper, "tarno.voicekeeper", "@prioritisedvoices 0", "delay"});
    rows.push_back(
        {"keeper loudest", keeper, "tarno.voicekeeper", "@prioritisedvoices 1", "delay"});
    rows.push_back(
        {"keeper perceived", keeper, "tarno.voicekeeper", "@prioritisedvoices 2", "delay"});
#endif
    return rows;
}

} // namespace tarno::bench
