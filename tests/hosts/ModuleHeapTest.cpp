// Once warmed up, a frame through the module asks nothing of the heap: the
// binding's input rows and outlet atoms are sized ahead, the client sizes
// its slot queues when the voice count changes and reuses its per-frame
// buffers, and the tracker takes its histories from a pool grown ahead of
// need, whether every track was born in the first frame or 2 % of the peaks
// are replaced every frame. Only requests made from the module's own code
// count; the substitute host's atom conversions are the host's.

#include "HeapCount.hpp"
#include "ModuleFixture.hpp"
#include "PartialLanes.hpp"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace tarno::hosttest
{
namespace
{

using testsupport::HeapCount;
using testsupport::PartialLanes;

constexpr int kWarmUpFrames = 2000;
constexpr int kCountedFrames = 1000;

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

class SteadyLoad : public ModuleTest, public ::testing::WithParamInterface<LoadCase>
{
};

TEST_P(SteadyLoad, MakesNoHeapRequestsFromTheModuleAfterTheWarmUp)
{
    if (!HeapCount::available())
        GTEST_SKIP() << "heap requests are counted only with glibc and without sanitizers";
    const int moduleCode = HeapCount::watch("tarno.voiceallocator");
    ASSERT_GE(moduleCode, 0);

    const LoadCase c = GetParam();
    const int object = make("16");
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

INSTANTIATE_TEST_SUITE_P(Loads, SteadyLoad,
                         ::testing::Values(LoadCase{16, 0.0}, LoadCase{64, 0.0}, LoadCase{256, 0.0},
                                           LoadCase{1024, 0.0}, LoadCase{16, 0.02},
                                           LoadCase{64, 0.02}, LoadCase{256, 0.02},
                                           LoadCase{1024, 0.02}),
                         [](const ::testing::TestParamInfo<LoadCase>& info)
                         { return describe(info.param); });

} // namespace
} // namespace tarno::hosttest
