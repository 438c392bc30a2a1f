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

namespace tarno::hosttest
{
namespace
{

class DenseFrames : public ModuleTest, public ::testing::WithParamInterface<int>
{
  protected:
    // Two frames of the given lists in a child capped at 2 GiB of address
    // space; true when both frames were sent.
    bool twoFrames(const std::string& box, const Atoms& freqs, const Atoms& mags)
    {
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child == 0)
        {
            const rlimit limit{rlim_t{2} << 30, rlim_t{2} << 30};
            setrlimit(RLIMIT_AS, &limit);
            const int object = make(box);
            host.clearEvents();
            for (int frame = 0; frame < 2; ++frame)
            {
                host.send(object, 1, "list", mags);
                host.send(object, 0, "list", freqs);
            }
            _exit(outlets().size() == 6 ? 0 : 1);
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

INSTANTIATE_TEST_SUITE_P(Lengths, DenseFrames, ::testing::Values(4096, 16384, 32768, 65536));

} // namespace
} // namespace tarno::hosttest
