// The allocator's own rules, per frame: the worked run, the cut by
// priority (a lower or louder track pushes out a sounding one, whose slot
// retriggers), a priority change applied from the next frame, and the
// client's replacement through its wrapper. What the keeper shares is
// tested on both objects in VoiceClientTest.

#include "VoiceClientHarness.hpp"
#include "clients/common/ClientWrapper.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace tarno::client::voiceallocator
{
namespace
{

using testing::AllocatorHarness;
using testing::expectSlots;
using testing::FrameOutput;

TEST(VoiceAllocation, WorkedRunWithTwoVoices)
{
    struct Step
    {
        std::vector<double> freqs, mags;
        std::vector<double> outFreqs, outMags, outStates;
    };
    const std::vector<Step> steps{
        {{440, 880}, {0.5, 0.25}, {440, 880}, {0.5, 0.25}, {1, 1}},
        {{441, 879, 220}, {0.5, 0.25, 0.5}, {441, 220}, {0.5, 0.5}, {2, 4}},
        {{441, 879, 220}, {0.5, 0.25, 0.5}, {441, 220}, {0.5, 0.5}, {2, 2}},
    };
    AllocatorHarness h(2);
    for (std::size_t frame = 0; frame < steps.size(); ++frame)
    {
        SCOPED_TRACE(::testing::Message() << "frame " << frame);
        const Step& s = steps[frame];
        expectSlots(h.run(s.freqs, s.mags), s.outFreqs, s.outMags, s.outStates);
    }
    // Track numbers follow birth order: 440 was 1, 880 was 2, 220 is 3.
    EXPECT_EQ(testing::voicesOf(h.client())[0].trackId, 1);
    EXPECT_EQ(testing::voicesOf(h.client())[1].trackId, 3);
}

TEST(VoiceAllocation, LowerNewTrackPushesOutTheHighestAndRetriggersItsSlot)
{
    AllocatorHarness h(2); // Lowest Frequency is the default
    expectSlots(h.run({500, 1000}, {0.5, 0.5}), {500, 1000}, {0.5, 0.5}, {1, 1});
    expectSlots(h.run({500, 1000}, {0.5, 0.5}), {500, 1000}, {0.5, 0.5}, {2, 2});
    expectSlots(h.run({500, 1000, 100}, {0.5, 0.5, 0.5}), {500, 100}, {0.5, 0.5}, {2, 4});
    expectSlots(h.run({500, 1000, 100}, {0.5, 0.5, 0.5}), {500, 100}, {0.5, 0.5}, {2, 2});
}

TEST(VoiceAllocation, LoudestMagnitudeKeepsTheLoudest)
{
    AllocatorHarness h(2);
    h.view().set<kPrioritisedVoices>(1);
    expectSlots(h.run({200, 400, 800}, {0.1, 0.5, 0.3}), {400, 800}, {0.5, 0.3}, {1, 1});
    // 200 Hz rises above 800 Hz: 800 releases, and with no other free slot
    // its slot retriggers with the newly loud track.
    expectSlots(h.run({200, 400, 800}, {0.4, 0.5, 0.3}), {400, 200}, {0.5, 0.4}, {2, 4});
}

TEST(VoiceAllocation, ParameterChangesApplyFromTheNextFrame)
{
    AllocatorHarness h(1);
    h.run({100, 900}, {0.5, 0.9});
    h.view().set<kPrioritisedVoices>(1);
    const FrameOutput out = h.run({100, 900}, {0.5, 0.9});
    EXPECT_EQ(out.freqs[0], 900);
    EXPECT_EQ(out.states[0], 4); // 100 Hz released, 900 Hz retriggers its slot
}

TEST(ClientWrapper, MoveAssignmentTakesTheOthersClientAndView)
{
    VoiceAllocatorParameterSet first(voiceAllocatorParameters);
    VoiceAllocatorParameterSet second(voiceAllocatorParameters);
    first.view().set<kNumVoices>(LongRuntimeMaxParam(2, 2));
    second.view().set<kNumVoices>(LongRuntimeMaxParam(5, 5));
    TarnoContext context;

    using Wrapper = ClientWrapper<VoiceAllocatorClient>;
    static_assert(&Wrapper::descript == &voiceAllocatorParameters);
    Wrapper held(first.view(), context);
    held = Wrapper(second.view(), context);
    EXPECT_EQ(held.client().maxControlChannelsOutSize(), 5);

    // The client now reads the second set, and re-pointing moves it back.
    TarnoTensor<double, 2> in, out;
    in.resize(2, 1);
    out.resize(3, 5);
    TarnoTensorViewList inputs{in.row(0), in.row(1)};
    TarnoTensorViewList outputs{out.row(0), out.row(1), out.row(2)};
    held.client().process(inputs, outputs, context);
    EXPECT_EQ(held.client().controlChannelsOutSize(), 5);
    held.setParams(first.view());
    held.client().process(inputs, outputs, context);
    EXPECT_EQ(held.client().controlChannelsOutSize(), 2);
}

} // namespace
} // namespace tarno::client::voiceallocator
