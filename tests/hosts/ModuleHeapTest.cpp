// Once warmed up, a frame through either module of the package asks nothing
// of the heap: the binding's input rows and outlet atoms are sized ahead,
// the client sizes its slot storage when the voice count changes and reuses
// its per-frame buffers, and the tracker takes its histories from a pool
// grown ahead of need, whether every track was born in the first frame or
// 2 % of the peaks are replaced every frame. Only requests made from the
// module's own code count; the substitute host's atom conversions are the
// host's.

#include "HeapCount.hpp"
#include "ModuleFixture.hpp"
#include "PartialLanes.hpp"

#include <cstdint>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace tarno::hosttest
{
namespace
{

using testsupport::HeapCount;
using testsupport::PartialLanes;

constexpr int kWarmUpFrames = 2000;
constexpr int kCountedFrames = 1000;

// A module of the package and the class it registers; the file name holds
// the class name, which is how its code is told from the host's.
struct ModuleCase
{
    const char* className;
    const char* path;
};

const ModuleCase kAllocator{"tarno.voiceallocator", TARNO_MODULE_PATH};
const ModuleCase kKeeper{"tarno.voicekeeper", TARNO_KEEPER_MODULE_PATH};

struct LoadCase
{
    int peaks;
    double birthsPerFrame; // the share of peaks replaced by new partials
};

std::string describe(const LoadCase& c)
{
    return "peaks" + std::to_string(c.peaks) + (c.birthsPerFrame > 0 ? "_births2pc" : "_steady");
}

std::ostream& operator<<(std::ostream& out, const LoadCase& c)
{
    return out << describe(c);
}

std::ostream& operator<<(std::ostream& out, const ModuleCase& m)
{
    return out << m.className;
}

class SteadyLoad : public ModuleTest,
                   public ::testing::WithParamInterface<std::tuple<ModuleCase, LoadCase>>
{
};

TEST_P(SteadyLoad, MakesNoHeapRequestsFromTheModuleAfterTheWarmUp)
{
    if (!HeapCount::available())
        GTEST_SKIP() << "heap requests are counted only with glibc and without sanitizers";
    const auto [module, c] = GetParam();
    host.loadModule(module.path);
    const int moduleCode = HeapCount::watch(module.className);
    ASSERT_GE(moduleCode, 0);

    // Each object with its own defaults, as a patch would make it.
    const int object = host.create(std::string(module.className) + " 16");
    host.setRecording(false);
    PartialLanes lanes(c.peaks, c.birthsPerFrame);
    std::vector<double> freqs, mags;
    int f = 0;
    for (; f < kWarmUpFrames; ++f)
    {
        lanes.next(f, freqs, mags);
        frame(object, freqs, mags);
    }
    const std::int64_t before = HeapCount::requestsFrom(moduleCode);
    for (; f < kWarmUpFrames + kCountedFrames; ++f)
    {
        lanes.next(f, freqs, mags);
        frame(object, freqs, mags);
    }
    const std::int64_t requests = HeapCount::requestsFrom(moduleCode) - before;
    EXPECT_EQ(requests, 0) << "over " << kCountedFrames << " frames";

    host.setRecording(true);
    lanes.next(f, freqs, mags);
    frame(object, freqs, mags);
    ASSERT_EQ(outlets().size(), 3u);
    EXPECT_EQ(outlets()[0].atoms.size(), 16u);
}

INSTANTIATE_TEST_SUITE_P(
    Loads, SteadyLoad,
    ::testing::Combine(::testing::Values(kAllocator, kKeeper),
                       ::testing::Values(LoadCase{16, 0.0}, LoadCase{64, 0.0}, LoadCase{256, 0.0},
                                         LoadCase{1024, 0.0}, LoadCase{16, 0.02},
                                         LoadCase{64, 0.02}, LoadCase{256, 0.02},
                                         LoadCase{1024, 0.02})),
    [](const ::testing::TestParamInfo<std::tuple<ModuleCase, LoadCase>>& info)
    {
        std::string name = std::get<0>(info.param).className + 6; // after "tarno."
        return name + "_" + describe(std::get<1>(info.param));
    });

} // namespace
} // namespace tarno::hosttest
