// The client as the binding sees it: its voice count and ceiling,
// parameters read per frame, the "clear" message, and replacement by move
// assignment. Channel counts and labels are checked where the binding turns
// them into inlets, outlets and assistance texts (tests/hosts).

#include "ClientHarness.hpp"
#include "clients/common/ClientWrapper.hpp"

#include <gtest/gtest.h>
#include <stdexcept>
#include <tuple>

namespace tarno::client::voiceallocator
{
namespace
{

using testing::ClientHarness;
using testing::FrameOutput;

// The one message the binding registers.
static_assert(std::tuple_size_v<decltype(VoiceAllocatorClient::getMessageDescriptors())> == 1);

TEST(VoiceAllocatorClient, DefaultsGiveOneSlot)
{
    VoiceAllocatorParameterSet set(voiceAllocatorParameters);
    set.view().keepConstrained(true);
    TarnoContext context;
    VoiceAllocatorClient client(set.view(), context);
    EXPECT_EQ(client.controlChannelsOutSize(), 1);
    EXPECT_EQ(client.maxControlChannelsOutSize(), 1);
}

TEST(VoiceAllocatorClient, VoiceCountIsHeldWithinItsMaximum)
{
    ClientHarness h(8);
    struct Case
    {
        std::int64_t requested, stored;
        const char* message;
    };
    for (const Case c :
         {Case{12, 8, "numVoices value, 12, above user defined maximum 8"},
          Case{0, 1, "numVoices value, 0, below absolute minimum 1"}, Case{5, 5, ""}})
    {
        SCOPED_TRACE(c.requested);
        Result report;
        h.view().set<kNumVoices>(LongRuntimeMaxParam(c.requested, 8), &report);
        EXPECT_EQ(h.view().get<kNumVoices>().value, c.stored);
        EXPECT_EQ(report.message(), c.message);
        EXPECT_EQ(h.run({100}, {0.5}).states.size(), static_cast<std::size_t>(c.stored));
    }
}

TEST(VoiceAllocatorClient, ParameterChangesApplyFromTheNextFrame)
{
    ClientHarness h(1);
    h.run({100, 900}, {0.5, 0.9});
    h.view().set<kPrioritisedVoices>(1);
    const FrameOutput out = h.run({100, 900}, {0.5, 0.9});
    EXPECT_EQ(out.freqs[0], 900);
    EXPECT_EQ(out.states[0], 4); // 100 Hz released, 900 Hz retriggers its slot
}

TEST(VoiceAllocatorClient, ClearRestartsSoundingTracksOnTheFirstSlots)
{
    ClientHarness h(3);
    h.run({100, 200}, {0.5, 0.5});
    h.run({300}, {0.5}); // 100 and 200 release; 300 starts on slot 2
    FrameOutput out = h.run({300}, {0.5});
    ASSERT_EQ(out.states, (std::vector<double>{0, 0, 2}));

    const MessageResult<void> result = h.client().clear();
    EXPECT_EQ(result.status(), Result::kOk);
    EXPECT_EQ(result.message(), "");
    EXPECT_EQ(testing::freeVoicesOf(h.client()).size(), 3u);

    out = h.run({300}, {0.5});
    EXPECT_EQ(out.freqs[0], 300);
    EXPECT_EQ(out.states[0], 1);
}

// After clear, or a change of the voice count, every slot is free and the
// sounding tracks start again on the first slots. A slot that was sounding
// and gets no track releases with its last values and then turns off, as
// when its track ends: nothing is left sounding that no track carries.
TEST(VoiceAllocatorClient, ASoundingSlotLeftWithoutATrackAfterInitReleases)
{
    struct Case
    {
        const char* name;
        std::int64_t voicesBefore; // 2: clear; 3: the voice count drops to 2
    };
    for (const Case c : {Case{"clear", 2}, Case{"fewer voices", 3}})
    {
        SCOPED_TRACE(c.name);
        ClientHarness h(3);
        h.view().set<kNumVoices>(LongRuntimeMaxParam(c.voicesBefore, 3));
        for (int f = 0; f < 2; ++f)
            h.run({100, 200, 300}, {0.5, 0.5, 0.5});
        if (c.voicesBefore == 2)
            h.client().clear();
        else
            h.view().set<kNumVoices>(LongRuntimeMaxParam(2, 3));
        FrameOutput out = h.run({100}, {0.5});
        EXPECT_EQ(out.states, (std::vector<double>{1, 3}));
        EXPECT_EQ(out.freqs, (std::vector<double>{100, 200}));
        out = h.run({100}, {0.5});
        EXPECT_EQ(out.states, (std::vector<double>{2, 0}));
        out = h.run({}, {});
        EXPECT_EQ(out.states, (std::vector<double>{3, 0}));
        for (int f = 0; f < 3; ++f)
            EXPECT_EQ(h.run({}, {}).states, (std::vector<double>{0, 0}));
    }
}

TEST(VoiceAllocatorClient, ClearTurnsAKeptReleaseOff)
{
    ClientHarness h(2);
    h.run({100, 200}, {0.5, 0.5});
    const FrameOutput released = h.run({100}, {0.5});
    ASSERT_EQ(released.states, (std::vector<double>{2, 3}));
    h.client().clear();
    const FrameOutput out = h.run({100}, {0.5});
    EXPECT_EQ(out.states, (std::vector<double>{1, 0}));
    EXPECT_EQ(out.freqs[1], 200);
}

TEST(VoiceAllocatorClient, ReplacedClientStartsLikeTheFirstFrame)
{
    ClientHarness h(2);
    h.run({100, 200}, {0.5, 0.5});
    h.run({100, 200}, {0.5, 0.5});

    TarnoContext context;
    h.client() = VoiceAllocatorClient(h.view(), context);

    const FrameOutput out = h.run({100, 200}, {0.5, 0.5});
    EXPECT_EQ(out.states, (std::vector<double>{1, 1}));
    EXPECT_EQ(testing::voicesOf(h.client())[0].trackId, 1); // track numbers start over

    // And it keeps working frame after frame.
    for (int f = 0; f < 5; ++f)
        EXPECT_EQ(h.run({100, 200}, {0.5, 0.5}).states, (std::vector<double>{2, 2}));
}

// A voice count no container can hold fails before anything changes: the
// slots and queues stay as they were and the next frame goes on from them.
TEST(VoiceAllocatorClient, FailedInitLeavesTheSlotsAsTheyWere)
{
    ClientHarness h(3);
    h.run({100, 200}, {0.5, 0.5});
    const auto& c = h.client();
    const std::vector<std::int64_t> freeBefore = testing::freeVoicesOf(c);
    const std::vector<std::int64_t> activeBefore = testing::activeVoicesOf(c);

    EXPECT_THROW(h.client().init(std::int64_t{1} << 62), std::length_error);
    EXPECT_EQ(testing::freeVoicesOf(c), freeBefore);
    EXPECT_EQ(testing::activeVoicesOf(c), activeBefore);
    EXPECT_EQ(testing::voicesOf(c).size(), 3u);
    EXPECT_EQ(h.run({100, 200}, {0.5, 0.5}).states, (std::vector<double>{2, 2, 0}));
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
