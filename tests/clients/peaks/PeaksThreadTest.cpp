// The client on three threads at once, as Max runs it: the audio thread
// performing, the scheduler taking frames, the main thread changing the
// window while audio runs. Run under the thread sanitizer too (scripts/test
// tsan), which fails on any data race.

#include "PeaksHarness.hpp"

#include <atomic>
#include <cmath>
#include <gtest/gtest.h>
#include <thread>

namespace
{

using namespace tarno;
using namespace tarno::client::peaks;
using namespace tarno::client::peaks::testing;

TEST(PeaksThreads, ChangingTheSizeWhileAudioRunsLosesAndCorruptsNothing)
{
    PeaksRig rig;
    rig.set<kHop>(256);
    rig.prepare();
    const auto x = livelySignal(44100);

    // Every hop is at least the vector, so a vector finishes at most one
    // frame and the frames queued are the vectors that return true.
    std::atomic<bool> audioOn{true};
    std::atomic<bool> clockOn{true};
    std::atomic<std::int64_t> queued{0};
    std::thread audio(
        [&]
        {
            for (std::size_t start = 0; audioOn.load(); start = (start + 64) % (x.size() - 64))
                if (rig.client().perform(x.data() + start, 64))
                    queued.fetch_add(1);
        });

    std::int64_t taken = 0;
    bool valid = true;
    std::thread clock(
        [&]
        {
            TarnoTensor<double, 2> rows;
            rows.resize(2, kMaxPeaks);
            TarnoTensorViewList views{rows.row(0), rows.row(1)};
            for (bool more = true; more;)
            {
                const bool last = !clockOn.load();
                std::int64_t count;
                while ((count = rig.client().popFrame(views)) != PeaksClient::kNoFrame)
                {
                    ++taken;
                    valid = valid && count >= 0 && count <= kMaxPeaks;
                    for (std::int64_t i = 0; i < count; ++i)
                        valid = valid && views[0][i] >= 0.0 && views[0][i] <= 10000.0 &&
                                std::isfinite(views[1][i]);
                }
                more = !last;
                std::this_thread::yield();
            }
        });

    const std::int64_t sizes[] = {1024, 256, 4096, 2048, 512};
    for (int i = 0; i < 60; ++i)
    {
        const std::int64_t size = sizes[i % 5];
        rig.set<kSize>(size);
        rig.set<kHop>(size / 4);
        rig.set<kPadding>(i % 2 == 0 ? 1 : 4);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    audioOn.store(false);
    audio.join();
    clockOn.store(false);
    clock.join();

    EXPECT_TRUE(valid);
    EXPECT_GT(queued.load(), 0);
    EXPECT_EQ(taken + rig.client().dropped(), queued.load());
}

} // namespace
