// Once prepared, the audio thread's perform and the clock's popFrame ask
// nothing of the heap: in steady state, at the largest settings, through
// "clear" and while taking over new analyses after parameter changes.

#include "HeapCount.hpp"
#include "PeaksHarness.hpp"

#include <gtest/gtest.h>
#include <random>

namespace
{

using namespace tarno::client::peaks;
using namespace tarno::client::peaks::testing;
using tarno::testsupport::HeapCount;

TEST(PeaksHeap, PerformAndPopFrameAskNothingOfTheHeapAfterPrepare)
{
    if (!HeapCount::available())
        GTEST_SKIP() << "heap requests are counted only with glibc and without sanitizers";
    // Partials over noise loud enough that most bins are local maxima
    // above the lowest threshold: the peak search at its fullest.
    auto x = livelySignal(2 * 32768 + 4096);
    std::mt19937 rng(3);
    std::normal_distribution<double> noise(0.0, 0.01);
    for (double& v : x)
        v += noise(rng);

    PeaksRig rig;
    rig.prepare();
    std::int64_t requests = 0;
    std::int64_t frames = 0;
    const auto counted = [&](auto&& step)
    {
        const std::int64_t before = HeapCount::requests();
        step();
        requests += HeapCount::requests() - before;
    };
    counted([&] { frames += rig.playQuietly(x, 64); });
    rig.client().clear();
    counted([&] { frames += rig.playQuietly(x, 64); });
    rig.set<kThreshold>(-144.0);
    rig.set<kNumPeaks>(kMaxPeaks);
    rig.set<kWindow>(kHann);
    counted([&] { frames += rig.playQuietly(x, 1024); });
    rig.set<kSize>(kMaxSize);
    rig.set<kPadding>(kMaxPadding);
    rig.set<kHop>(4096);
    counted([&] { frames += rig.playQuietly(x, 256); });
    rig.set<kSize>(1031); // a prime window: an FFT length of factors 2, 3, 5
    counted([&] { frames += rig.playQuietly(x, 64); });

    EXPECT_EQ(requests, 0);
    EXPECT_GT(frames, 400);
}

} // namespace
