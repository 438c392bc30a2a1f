// Allocation failures where the host calls in: at creation, on attribute
// sets and on frames. Each case runs in a child process whose address space
// is squeezed to what it already uses plus a little slack, with the heap's
// free space taken up first, so that the next sizeable allocation fails
// wherever it comes from. The slack is swept: with none the host's own work
// fails before the object is reached, with more the object's allocations are
// the ones to fail. At every step the child must survive, every line the
// object shows must be attributed to it, and once memory is back the object
// must work and free cleanly.
//
// The address-space limit means nothing to a process whose every allocation
// reserves shadow memory, so these cases are left out of sanitizer builds.

#include "ModuleFixture.hpp"
#include "Sanitizers.hpp"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tarno::hosttest
{
namespace
{

// Exit codes of a child.
constexpr int kReportedOutOfMemory = 0;
constexpr int kNotReached = 2;
constexpr int kBroken = 1;

// Read without allocating: it runs while the heap is full.
std::size_t addressSpaceBytes()
{
    char text[64] = {};
    const int fd = open("/proc/self/statm", O_RDONLY);
    if (fd < 0)
        return 0;
    const ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    const std::size_t pages = n > 0 ? std::strtoull(text, nullptr, 10) : 0;
    return pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// While alive: the soft address-space limit sits at the current size plus
// slackBytes, and the heap's free space is held in a chain of blocks.
class AddressSpaceSqueeze
{
  public:
    explicit AddressSpaceSqueeze(std::size_t slackBytes)
    {
        getrlimit(RLIMIT_AS, &mSaved);
        setLimit(addressSpaceBytes());
        for (std::size_t size = std::size_t{1} << 20; size >= sizeof(void*) * 2; size /= 2)
            while (void* block = std::malloc(size))
            {
                *static_cast<void**>(block) = mChain;
                mChain = block;
            }
        setLimit(addressSpaceBytes() + slackBytes);
    }

    ~AddressSpaceSqueeze()
    {
        while (mChain != nullptr)
        {
            void* next = *static_cast<void**>(mChain);
            std::free(mChain);
            mChain = next;
        }
        setrlimit(RLIMIT_AS, &mSaved);
    }

    AddressSpaceSqueeze(const AddressSpaceSqueeze&) = delete;
    AddressSpaceSqueeze& operator=(const AddressSpaceSqueeze&) = delete;

  private:
    void setLimit(std::size_t bytes)
    {
        rlimit limit = mSaved;
        limit.rlim_cur = static_cast<rlim_t>(bytes);
        setrlimit(RLIMIT_AS, &limit);
    }

    rlimit mSaved{};
    void* mChain = nullptr;
};

class AllocationFailure : public ModuleTest
{
  protected:
    static constexpr int kVoices = 64;

    struct Step
    {
        const char* name;
        // Runs before the squeeze: makes the object (returns its number, or
        // 0 when the step makes it under the squeeze) and builds the input.
        std::function<int()> prepare;
        // Runs under the squeeze; may throw (the host's own allocations).
        std::function<void(int)> squeezed;
    };

    // Lists of `peaks` fresh peaks, 40 Hz apart from base.
    static Atoms spread(int peaks, double baseHz)
    {
        Atoms atoms;
        for (int i = 0; i < peaks; ++i)
            atoms.emplace_back(baseHz + 40.0 * i);
        return atoms;
    }

    static Atoms level(int peaks, double mag)
    {
        return Atoms(static_cast<std::size_t>(peaks), Atom{mag});
    }

    // The child's side: one step at one slack; returns its exit code.
    int runChild(const Step& step, std::size_t slackBytes)
    {
        int object = step.prepare();
        host.clearEvents();
        try
        {
            AddressSpaceSqueeze squeeze(slackBytes);
            step.squeezed(object);
        }
        catch (const std::exception&)
        {
            // The host's own work ran out of memory; it says so by throwing.
        }
        if (object == 0)
        {
            const std::vector<int> live = host.objects();
            object = live.empty() ? 0 : live.back();
        }

        bool reported = false;
        for (const ConsoleEvent& e : console())
        {
            if (e.text.find("out of memory") == std::string::npos)
                continue;
            if (e.object == 0 || e.level != ConsoleLevel::error)
            {
                std::fprintf(stderr, "unattributed or not an error: %s\n", e.text.c_str());
                return kBroken;
            }
            reported = true;
        }

        // Memory is back: the object (or a new one, when creation failed)
        // must run frames and free cleanly.
        if (object == 0)
            object = make(std::to_string(kVoices));
        const std::size_t voices = static_cast<std::size_t>(longAttr(object, "numvoices"));
        host.clearEvents();
        for (int f = 0; f < 3; ++f)
            frame(object, {440, 880, 1320}, {0.5, 0.25, 0.125});
        const auto sent = outlets();
        if (sent.size() != 9)
        {
            std::fprintf(stderr, "%zu lists after the failure\n", sent.size());
            return kBroken;
        }
        for (const OutletEvent& e : sent)
        {
            if (e.atoms.size() != voices)
            {
                std::fprintf(stderr, "a list of %zu atoms after the failure\n", e.atoms.size());
                return kBroken;
            }
        }
        const std::vector<double> states = numbers(sent[6].atoms);
        if (states[0] != 2 && states[0] != 1)
        {
            std::fprintf(stderr, "slot 0 in state %g after the failure\n", states[0]);
            return kBroken;
        }
        host.destroy(object);
        for (int other : host.objects())
            host.destroy(other);
        if (host.liveProxyCount() != 0)
        {
            std::fprintf(stderr, "%d proxies left behind\n", host.liveProxyCount());
            return kBroken;
        }
        return reported ? kReportedOutOfMemory : kNotReached;
    }

    // Sweeps the slack; every child must come back whole, and at least one
    // must have met the failure inside the object when mustReach is set.
    void sweep(const Step& step, bool mustReach)
    {
        int reached = 0;
        for (std::size_t slackKb : {0, 4, 16, 64, 128, 256, 512, 1024, 2048, 4096, 8192, 16384})
        {
            SCOPED_TRACE(::testing::Message() << step.name << ", slack " << slackKb << " KiB");
            std::fflush(nullptr);
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0)
                _exit(runChild(step, slackKb * 1024));
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status))
                << "the child died of signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
            ASSERT_NE(WEXITSTATUS(status), kBroken);
            reached += WEXITSTATUS(status) == kReportedOutOfMemory ? 1 : 0;
        }
        if (mustReach)
        {
            EXPECT_GT(reached, 0) << "no slack made the object itself run out of memory";
        }
    }
};

#ifdef TARNO_ADDRESS_SANITIZER
#define TARNO_SKIP_UNDER_ASAN()                                                                    \
    GTEST_SKIP() << "address-space limits do not apply under the address sanitizer"
#else
#define TARNO_SKIP_UNDER_ASAN() (void)0
#endif

TEST_F(AllocationFailure, AtCreation)
{
    TARNO_SKIP_UNDER_ASAN();
    // The largest voice count sizes output buffers of about a megabyte.
    sweep({"creation", [] { return 0; }, [this](int) { make("32767 @mintracklen 3"); }}, true);
}

TEST_F(AllocationFailure, OnAttributeSets)
{
    TARNO_SKIP_UNDER_ASAN();
    sweep({"attribute sets",
           [this]
           {
               const int object = make(std::to_string(kVoices) + " @warnings 1");
               frame(object, {440}, {0.5});
               return object;
           },
           [this](int object)
           {
               host.setAttribute(object, "numvoices", {Atom{std::int64_t{100000}}});
               host.setAttribute(object, "trackprob", {Atom{-3.0}});
               host.setAttribute(object, "birthlowthreshold", {Atom{std::string("%s%n")}});
               host.setAttribute(object, "maxnumvoices", {Atom{std::int64_t{5}}});
               host.send(object, 0, "reset", {});
           }},
          false);
}

TEST_F(AllocationFailure, OnFrames)
{
    TARNO_SKIP_UNDER_ASAN();
    static const Atoms mags = level(8192, 0.5);
    static const Atoms freqs = spread(8192, 100.0);
    static const Atoms moved = spread(8192, 110.0);
    sweep({"frames",
           [this]
           {
               const int object = make(std::to_string(kVoices) + " @mintracklen 2");
               frame(object, {440, 880}, {0.5, 0.25});
               return object;
           },
           [this](int object)
           {
               // A long list grows the input rows; the tracker then takes
               // thousands of new tracks, and matches them on the next frame.
               host.send(object, 1, "list", mags);
               host.send(object, 0, "list", freqs);
               host.send(object, 0, "list", moved);
           }},
          true);
}

TEST_F(AllocationFailure, OnAudioStart)
{
    TARNO_SKIP_UNDER_ASAN();
    // The audio start rebuilds the client. A fresh client asks for little
    // (its slots are sized by its first frame), so which allocation fails
    // first is left open; the object must come through whichever it is.
    sweep({"audio start",
           [this]
           {
               const int object = make("32767");
               frame(object, {440, 880}, {0.5, 0.25});
               return object;
           },
           [this](int) { host.startAudio(); }},
          false);
}

} // namespace
} // namespace tarno::hosttest
