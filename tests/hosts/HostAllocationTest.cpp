// With recording off and no listener, the substitute host itself asks nothing
// of the heap per frame: its atom conversions reuse per-thread storage and
// deliveries copy nothing, so whole-module heap figures show the object alone.

#include "HeapCount.hpp"
#include "ModuleFixture.hpp"

#include <vector>

namespace tarno::hosttest
{
namespace
{

using testsupport::HeapCount;

TEST_F(ModuleTest, TheHostMakesNoHeapRequestsPerFrame)
{
    if (!HeapCount::available())
        GTEST_SKIP() << "heap requests are counted only with glibc and without sanitizers";
    const int hostCode = HeapCount::watch("tarnohostsim");
    ASSERT_GE(hostCode, 0);

    const int object = make("8");
    const int listener = make("8");
    host.connect(object, 0, listener, 1); // one delivery per frame into another object
    host.setRecording(false);
    const Atoms freqs = toAtoms({220, 330, 440, 550, 660, 770, 880, 990});
    const Atoms mags = toAtoms({0.5, 0.4, 0.3, 0.3, 0.2, 0.2, 0.1, 0.1});
    const auto steadyFrame = [&]
    {
        host.send(object, 1, "list", mags);
        host.send(object, 0, "list", freqs);
        host.send(object, 1, {Atom{0.5}});
        host.send(object, 0, {Atom{440.0}});
    };
    for (int n = 0; n < 50; ++n)
        steadyFrame();
    const std::int64_t before = HeapCount::requestsFrom(hostCode);
    for (int n = 0; n < 200; ++n)
        steadyFrame();
    EXPECT_EQ(HeapCount::requestsFrom(hostCode) - before, 0);
}

} // namespace
} // namespace tarno::hosttest
