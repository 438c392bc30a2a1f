// Frames whose peaks all lie within one another's matching reach: every
// track may take every peak. The matching must not need memory or time that
// grows with the square of the list length. Each case runs in a child whose
// address space is capped, so that a quadratic candidate list fails there
// (and is reported as out of memory) instead of exhausting the machine.

#include "ModuleFixture.hpp"
#include "Sanitizers.hpp"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace tarno::hosttest
{
namespace
{

class DenseFrames : public ModuleTest, public ::testing::WithParamInterface<int>
{
  protected:
    struct Frame
    {
        Atoms freqs;
        Atoms mags;
    };

    // Two frames of the given lists in a child capped at 2 GiB of address
    // space; true when both frames were sent.
    bool twoFrames(const std::string& box, const Atoms& freqs, const Atoms& mags)
    {
        return sendFrames(box, {Frame{freqs, mags}, Frame{freqs, mags}});
    }

    // The frames in turn, in such a child; true when every one gave its
    // three output lists.
    bool sendFrames(const std::string& box, const std::vector<Frame>& frames)
    {
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child == 0)
        {
            const rlimit limit{rlim_t{2} << 30, rlim_t{2} << 30};
            setrlimit(RLIMIT_AS, &limit);
            const int object = make(box);
            host.clearEvents();
            for (const Frame& frame : frames)
            {
                host.send(object, 1, "list", frame.mags);
                host.send(object, 0, "list", frame.freqs);
            }
            _exit(outlets().size() == 3 * frames.size() ? 0 : 1);
        }
        int status = 0;
        return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
               WEXITSTATUS(status) == 0;
    }
};

TEST_P(DenseFrames, EqualPeaksTwiceGiveTwoFrames)
{
#ifdef TARNO_ADDRESS_SANITIZER
    GTEST_SKIP() << "address-space limits do not apply under the address sanitizer";
#endif
    const std::size_t peaks = static_cast<std::size_t>(GetParam());
    EXPECT_TRUE(twoFrames("8", Atoms(peaks, Atom{440.0}), Atoms(peaks, Atom{0.5})));
}

// With trackProb 1 every pair is acceptable, however far apart.
TEST_P(DenseFrames, DistinctPeaksWithCertainMatchingGiveTwoFrames)
{
#ifdef TARNO_ADDRESS_SANITIZER
    GTEST_SKIP() << "address-space limits do not apply under the address sanitizer";
#endif
    Atoms freqs;
    for (int i = 0; i < GetParam(); ++i)
        freqs.emplace_back(100.0 + 100.0 * i);
    EXPECT_TRUE(twoFrames("8 @trackprob 1", freqs, Atoms(freqs.size(), Atom{0.5})));
}

// Every track starts on one frequency, and then the peaks spread 1 Hz
// apart, so that all tracks want the same few peaks.
TEST_P(DenseFrames, EqualPeaksThenASpreadGiveTheirFrames)
{
#ifdef TARNO_ADDRESS_SANITIZER
    GTEST_SKIP() << "address-space limits do not apply under the address sanitizer";
#endif
    const std::size_t peaks = static_cast<std::size_t>(GetParam());
    Frame spread;
    for (int i = 0; i < 32767; ++i)
    {
        spread.freqs.emplace_back(100.0 + i);
        spread.mags.emplace_back(0.5);
    }
    const Frame equal{Atoms(peaks, Atom{440.0}), Atoms(peaks, Atom{0.5})};
    EXPECT_TRUE(sendFrames("8", {equal, spread, spread, equal}));
}

// Tracks spread over one band meet peaks spread over the band just above
// it, all at one level: every track is within reach of every peak, and all
// of them want the lowest few.
TEST_P(DenseFrames, NeighbouringBandsGiveTheirFrames)
{
#ifdef TARNO_ADDRESS_SANITIZER
    GTEST_SKIP() << "address-space limits do not apply under the address sanitizer";
#endif
    const int peaks = GetParam();
    Frame low;
    Frame high;
    for (int i = 0; i < peaks; ++i)
    {
        low.freqs.emplace_back(1000.0 + 25.0 * i / peaks);
        high.freqs.emplace_back(1030.0 + 25.0 * i / peaks);
    }
    low.mags = Atoms(low.freqs.size(), Atom{0.5});
    high.mags = low.mags;
    EXPECT_TRUE(sendFrames("8", {low, high, low}));
}

// The same on the level axis: one frequency, magnitudes 1 to N (most of
// the levels crowded near the top), then every magnitude 256 times larger.
TEST_P(DenseFrames, LevelBandsGiveTheirFrames)
{
#ifdef TARNO_ADDRESS_SANITIZER
    GTEST_SKIP() << "address-space limits do not apply under the address sanitizer";
#endif
    Frame low{Atoms(static_cast<std::size_t>(GetParam()), Atom{440.0}), {}};
    Frame high{low.freqs, {}};
    for (int i = 1; i <= GetParam(); ++i)
    {
        low.mags.emplace_back(static_cast<double>(i));
        high.mags.emplace_back(256.0 * i);
    }
    EXPECT_TRUE(sendFrames("8", {low, high, low}));
}

// A NaN matching probability passes the clamps; no pair can be accepted
// with it, so nothing may be listed either.
TEST_P(DenseFrames, NaNTrackProbGivesTwoFrames)
{
#ifdef TARNO_ADDRESS_SANITIZER
    GTEST_SKIP() << "address-space limits do not apply under the address sanitizer";
#endif
    Atoms freqs;
    for (int i = 0; i < GetParam(); ++i)
        freqs.emplace_back(100.0 + 0.5 * i);
    EXPECT_TRUE(twoFrames("8 @trackprob nan", freqs, Atoms(freqs.size(), Atom{0.5})));
}

INSTANTIATE_TEST_SUITE_P(Lengths, DenseFrames, ::testing::Values(4096, 16384, 32768, 65536));

} // namespace
} // namespace tarno::hosttest
