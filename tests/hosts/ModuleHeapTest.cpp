// Once warmed up, a frame through the module asks nothing of the heap: the
// binding's input rows and outlet atoms are sized ahead, and the client
// reuses its per-frame buffers. Only requests made from the module's own
// code count; the substitute host's atom conversions are the host's.

#include "HeapCount.hpp"
#include "ModuleFixture.hpp"

#include <cmath>
#include <vector>

namespace tarno::hosttest
{
namespace
{

using testsupport::HeapCount;

TEST_F(ModuleTest, SteadyFramesMakeNoHeapRequestsFromTheModule)
{
    if (!HeapCount::available())
        GTEST_SKIP() << "heap requests are counted only with glibc and without sanitizers";
    const int moduleCode = HeapCount::watch("tarno.voiceallocator");
    ASSERT_GE(moduleCode, 0);

    const int object = make("16");
    host.setRecording(false);
    constexpr int kPartials = 64;
    const auto steadyFrame = [&](int n)
    {
        std::vector<double> freqs, mags;
        for (int k = 0; k < kPartials; ++k)
        {
            freqs.push_back(200.0 + 150.0 * k + 0.5 * std::sin(0.01 * n + k));
            mags.push_back(0.1 + 0.005 * k);
        }
        frame(object, freqs, mags);
    };

    // Every track is born in frame 0, so its history holds n + 1 entries
    // after frame n; the rings double at 256 and then only at 512 entries.
    for (int n = 0; n < 300; ++n)
        steadyFrame(n);
    const std::int64_t before = HeapCount::requestsFrom(moduleCode);
    for (int n = 300; n < 500; ++n)
        steadyFrame(n);
    EXPECT_EQ(HeapCount::requestsFrom(moduleCode) - before, 0);

    host.setRecording(true);
    steadyFrame(500);
    ASSERT_EQ(outlets().size(), 3u);
    EXPECT_EQ(outlets()[0].atoms.size(), 16u);
}

} // namespace
} // namespace tarno::hosttest
