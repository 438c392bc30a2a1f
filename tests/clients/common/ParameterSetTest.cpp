#include "clients/voiceallocator/VoiceAllocatorParameters.hpp"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace tarno::client
{
namespace
{

using namespace voiceallocator;

// Hands out the positional creation arguments one by one, as the binding's
// fetch does.
auto fetchFrom(const std::vector<std::int64_t>& arguments)
{
    // The position lives inside the callable, so each call to fetchFrom starts again at the first
    // argument. The vector is captured by reference and must outlive the callable, so a temporary
    // will not do if the callable is kept.
    return [&arguments, next = std::size_t{0}]() mutable -> std::optional<std::int64_t>
    {
        // Once the arguments run out, further calls keep answering nullopt, which the view takes
        // as a request for the default.
        if (next == arguments.size())
            return std::nullopt;
        return arguments[next++];
    };
}

std::vector<std::string> messagesOf(const std::vector<Result>& results)
{
    std::vector<std::string> texts;
    for (const auto& r : results)
        texts.push_back(r.message());
    return texts;
}

TEST(VoiceAllocatorParameterSet, StartsAtTheTableDefaultsWithConstraintsOff)
{
    VoiceAllocatorParameterSet set(voiceAllocatorParameters);
    auto& view = set.view();
    // Without an argument keepConstrained() reads the switch; with one it sets it and returns a
    // Result for each parameter.
    EXPECT_FALSE(view.keepConstrained());
    // A userMax of -1 means that none is set, so max() falls back to the initial count of 1.
    EXPECT_EQ(view.get<kNumVoices>(), LongRuntimeMaxParam(1, -1));
    EXPECT_EQ(view.get<kNumVoices>().max(), 1);
    EXPECT_EQ(view.get<kPrioritisedVoices>(), 0);
    EXPECT_EQ(view.get<kBirthLowThreshold>(), -24.0);
    EXPECT_EQ(view.get<kBirthHighThreshold>(), -60.0);
    EXPECT_EQ(view.get<kMinTrackLen>(), 1);
    EXPECT_EQ(view.get<kTrackMagRange>(), 15.0);
    EXPECT_EQ(view.get<kTrackFreqRange>(), 50.0);
    EXPECT_EQ(view.get<kTrackProb>(), 0.5);

    // get() hands out a plain mutable reference, so assigning through it runs no constraint; set()
    // is the way in that checks.
    static_assert(std::is_same_v<decltype(view.get<kTrackProb>()), double&>);
    static_assert(std::is_same_v<decltype(view.get<kMinTrackLen>()), std::int64_t&>);
    static_assert(std::is_same_v<decltype(view.get<kPrioritisedVoices>()), std::int64_t&>);
    static_assert(
        std::is_same_v<VoiceAllocatorDescriptorSet::KindType<kNumVoices>, LongRuntimeMaxT>);
    static_assert(std::is_same_v<VoiceAllocatorDescriptorSet::TraitType<kNumVoices>, Primary>);
    static_assert(std::is_same_v<VoiceAllocatorDescriptorSet::TraitType<kTrackProb>, Fixed<false>>);
    static_assert(VoiceAllocatorDescriptorSet::numPrimary == 1);
    static_assert(std::is_same_v<VoiceAllocatorParameterView::KindType<kPrioritisedVoices>, EnumT>);
}

TEST(VoiceAllocatorParameterSet, RecordsCarryNamesLabelsAndOptions)
{
    const auto& priority = voiceAllocatorParameters.entry<kPrioritisedVoices>();
    EXPECT_STREQ(priority.name, "prioritisedVoices");
    EXPECT_STREQ(priority.label, "Prioritised Voice Quality");
    // numOptions bounds the valid indices, here 0 and 1, not the length of the options array,
    // which has at least one more slot.
    EXPECT_EQ(priority.numOptions, 2);
    EXPECT_STREQ(priority.options[0], "Lowest Frequency");
    EXPECT_STREQ(priority.options[1], "Loudest Magnitude");
    EXPECT_STREQ(priority.options[2], "");
    EXPECT_STREQ(voiceAllocatorParameters.entry<kNumVoices>().label, "Number of Voices");
    EXPECT_STREQ(voiceAllocatorParameters.entry<kTrackFreqRange>().label,
                 "Tracking Frequency Range (Hz)");
}

// A table built from another keeps the other's rows, their constraints and
// their indices; an exchanged row may be of another kind, and appended rows
// follow the last.
TEST(DerivedDescriptorSet, KeepsTheSharedRowsAndAddsItsOwn)
{
    static constexpr const char* kThree[] = {"a", "b", "c"};
    static constexpr auto derived =
        voiceAllocatorParameters
            .replaced<kPrioritisedVoices>(
                makeParameter(EnumT("prioritisedVoices", "Priority", kThree, 2), EnumConstraint{}))
            .appended(makeParameter(LongT("extra", "Extra", 5), MinImpl<int>{0}, MaxImpl<int>{9}));
    using Derived = std::remove_cv_t<decltype(derived)>;
    static_assert(Derived::size == 9);
    static_assert(std::is_same_v<Derived::EntryType<kTrackProb>,
                                 VoiceAllocatorDescriptorSet::EntryType<kTrackProb>>);
    static_assert(derived.defaultsWithinBounds());
    EXPECT_STREQ(derived.entry<kBirthHighThreshold>().label,
                 "Track Birth High Frequency Threshold");
    EXPECT_EQ(derived.entry<kPrioritisedVoices>().numOptions, 3);

    ParameterSet<Derived> set(derived);
    auto& view = set.view();
    EXPECT_EQ(view.get<kPrioritisedVoices>(), 2);
    EXPECT_EQ(view.get<8>(), 5);
    view.keepConstrained(true);
    Result report;
    view.set<8>(12, &report);
    EXPECT_EQ(view.get<8>(), 9);
    EXPECT_EQ(report.message(), "extra value (12) above absolute maximum (9)");
    view.set<kTrackProb>(2.0, &report);
    EXPECT_EQ(view.get<kTrackProb>(), 1.0);
}

// The creation sequence as the binding drives it: primary pass when there
// are positional arguments, attribute arguments stored unconstrained, then
// the switch to constraints. Returns the queued Results in order.
std::vector<Result> create(VoiceAllocatorParameterView& view,
                           const std::vector<std::int64_t>& positional,
                           const std::function<void(VoiceAllocatorParameterView&)>& attributes)
{
    std::vector<Result> queue;
    // The primary pass must be skipped without positional arguments, not run on an empty list. A
    // pass that falls back to a default also makes it the user maximum, as the {3, 3} case of the
    // two-primary table shows, and numVoices would lose its userMax of -1.
    if (!positional.empty())
        for (auto& r : view.setPrimaryParameterValues(true, fetchFrom(positional)))
            queue.push_back(r);
    // Constraints are still off here, so out-of-range attributes are stored as given and first
    // reported by the switch below.
    if (attributes)
        attributes(view);
    for (auto& r : view.keepConstrained(true))
        queue.push_back(r);
    return queue;
}

TEST(VoiceAllocatorParameterSet, CreationReportsEveryStepVerbatim)
{
    // The switch queues one Result for each of the eight parameters, in index order, with an empty
    // text where nothing was clamped. A primary pass puts one more in front, nine in all.
    const std::vector<std::string> eightOk(8, "");
    struct Case
    {
        const char* what;
        std::vector<std::int64_t> positional;
        std::function<void(VoiceAllocatorParameterView&)> attributes;
        std::vector<std::string> expected;
        LongRuntimeMaxParam numVoices;
        double trackProb;
    };
    const auto with = [](std::string first, std::vector<std::string> rest)
    {
        rest.insert(rest.begin(), std::move(first));
        return rest;
    };
    auto trackProb2 = eightOk;
    trackProb2[kTrackProb] = "trackProb value (2) above absolute maximum (1)";
    // Argument 0 reports in both passes. The primary pass makes value, initial and userMax 0, and
    // the floor lifts value to 1. The switch then finds 1 above the ceiling of 0, takes it down to
    // 0 and lifts it to 1 again, which gives the two joined sentences here.
    auto zeroVoices = eightOk;
    zeroVoices[kNumVoices] = "numVoices value, 1, above user defined maximum 0"
                             "numVoices value, 0, below absolute minimum 1";
    // Clamping changes value alone, so the count ends as 1 while initial and userMax remain 0.
    LongRuntimeMaxParam zeroConstrained(0, 0);
    zeroConstrained.value = 1;

    // An argument becomes both value and user maximum, as 4 gives {4, 4}. With no argument the
    // table default {1, -1} stays.
    const Case cases[] = {
        {"no arguments", {}, nullptr, eightOk, LongRuntimeMaxParam(1, -1), 0.5},
        {"argument 0",
         {0},
         nullptr,
         with("numVoices value, 0, below absolute minimum 1", zeroVoices),
         zeroConstrained,
         0.5},
        {"argument 4", {4}, nullptr, with("", eightOk), LongRuntimeMaxParam(4, 4), 0.5},
        {"only the attribute argument trackprob 2",
         {},
         [](auto& v) { v.template set<kTrackProb>(2.0); },
         trackProb2,
         LongRuntimeMaxParam(1, -1),
         1.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new set for each case, since values and the switch persist in it.
        VoiceAllocatorParameterSet set(voiceAllocatorParameters);
        const auto queue = create(set.view(), c.positional, c.attributes);
        EXPECT_EQ(messagesOf(queue), c.expected);
        for (const auto& r : queue)
            EXPECT_EQ(r.status(), r.message().empty() ? Result::kOk : Result::kWarning);
        EXPECT_EQ(set.view().get<kNumVoices>(), c.numVoices);
        EXPECT_EQ(set.view().get<kTrackProb>(), c.trackProb);
        EXPECT_TRUE(set.view().keepConstrained());
    }
}

TEST(VoiceAllocatorParameterSet, PrimaryPassAloneConstrainsOnlyThePrimaryEntry)
{
    VoiceAllocatorParameterSet set(voiceAllocatorParameters);
    auto& view = set.view();
    // Out of range on purpose: the primary pass must leave this entry at 3.0 and the switch off.
    view.set<kTrackProb>(3.0);
    const std::vector<std::int64_t> arguments{0};
    const auto primary = view.setPrimaryParameterValues(true, fetchFrom(arguments));
    static_assert(std::tuple_size_v<std::remove_const_t<decltype(primary)>> == 1);
    EXPECT_EQ(primary[0].message(), "numVoices value, 0, below absolute minimum 1");
    EXPECT_EQ(view.get<kNumVoices>().value, 1);
    EXPECT_EQ(view.get<kNumVoices>().userMax, 0);
    EXPECT_EQ(view.get<kNumVoices>().initial, 0);
    EXPECT_EQ(view.get<kTrackProb>(), 3.0);
    EXPECT_FALSE(view.keepConstrained());
}

TEST(VoiceAllocatorParameterSet, SwitchConstrainsOnlyWhenTurnedOn)
{
    VoiceAllocatorParameterSet set(voiceAllocatorParameters);
    auto& view = set.view();
    view.set<kTrackProb>(2.0);
    view.set<kMinTrackLen>(0);
    // The returned Results are indexed by parameter, so each message can be looked up by its
    // constant.
    const auto first = view.keepConstrained(true);
    EXPECT_EQ(first[kTrackProb].message(), "trackProb value (2) above absolute maximum (1)");
    EXPECT_EQ(first[kMinTrackLen].message(), "minTrackLen value, 0, below absolute minimum 1");

    // values() returns a reference, but plain auto drops it, so this is a copy that later changes
    // cannot reach.
    const auto snapshot = view.values();
    for (const auto& r : view.keepConstrained(true))
    {
        EXPECT_EQ(r.status(), Result::kOk);
        EXPECT_EQ(r.message(), "");
    }
    EXPECT_EQ(view.values(), snapshot);

    // Off again: out-of-range values are stored as given and nothing is reported.
    for (const auto& r : view.keepConstrained(false))
        EXPECT_EQ(r.message(), "");
    EXPECT_FALSE(view.keepConstrained());
    Result untouched(Result::kOk, "before");
    view.set<kTrackProb>(7.0, &untouched);
    // The count keeps value 40 despite its own userMax of 8, as the ceiling is applied only while
    // constraints are on.
    view.set<kNumVoices>(LongRuntimeMaxParam(40, 8), &untouched);
    EXPECT_EQ(view.get<kTrackProb>(), 7.0);
    EXPECT_EQ(view.get<kNumVoices>().value, 40);
    EXPECT_EQ(untouched.status(), Result::kOk);
    EXPECT_EQ(untouched.message(), "before");
}

TEST(VoiceAllocatorParameterSet, SetWithConstraintsOnStoresTheClampedValueAndReports)
{
    VoiceAllocatorParameterSet set(voiceAllocatorParameters);
    auto& view = set.view();
    const std::vector<std::int64_t> arguments{8};
    // Positional argument 8 gives numVoices a user maximum of 8 before the switch goes on.
    view.setPrimaryParameterValues(true, fetchFrom(arguments));
    view.keepConstrained(true);

    Result report;
    // The incoming count carries its own userMax, so a caller changing the number of voices has to
    // pass the maximum along with it.
    view.set<kNumVoices>(LongRuntimeMaxParam{12, 8}, &report);
    EXPECT_EQ(view.get<kNumVoices>().value, 8);
    EXPECT_EQ(report.message(), "numVoices value, 12, above user defined maximum 8");

    // Without a Result the clamp still happens, just silently: 5.0 becomes 0.0 and option 5
    // becomes 1.
    view.set<kBirthLowThreshold>(5.0);
    view.set<kPrioritisedVoices>(5);
    EXPECT_EQ(view.get<kBirthLowThreshold>(), 0.0);
    EXPECT_EQ(view.get<kPrioritisedVoices>(), 1);
}

TEST(VoiceAllocatorParameterSet, ValueTupleCopiesOutAndAssignsBackInOneStep)
{
    VoiceAllocatorParameterSet set(voiceAllocatorParameters);
    auto& view = set.view();
    const std::vector<std::int64_t> arguments{6};
    view.setPrimaryParameterValues(true, fetchFrom(arguments));
    view.set<kTrackProb>(0.7);
    view.keepConstrained(true);
    const VoiceAllocatorParameterSet::ValueTuple snapshot = view.values();

    view.set<kTrackProb>(0.9);
    // Value and maximum are both replaced, so the restore below has to bring back the whole count
    // and not just its number.
    view.set<kNumVoices>(LongRuntimeMaxParam(2, 2));
    // Assigning through the reference overwrites all the parameters at once, without a Result for
    // any of them. The snapshot was taken after the switch to constraints, so its values are
    // already in range.
    view.values() = snapshot;
    EXPECT_EQ(view.get<kTrackProb>(), 0.7);
    EXPECT_EQ(view.get<kNumVoices>(), LongRuntimeMaxParam(6, 6));
}

// Visitor for the walk over a view: the index comes as a type, and the extra argument of the walk
// is passed on to each call. Entry 0 adds "0numVoices".
struct NameCollector
{
    template <typename Entry, std::size_t I>
    void operator()(const Entry& entry, std::integral_constant<std::size_t, I>,
                    std::vector<std::string>& out) const
    {
        out.push_back(std::to_string(I) + entry.name);
    }
};

// Visitor in template form: the walk instantiates it for each entry, so index and record type
// arrive as template arguments and only the record and the output are passed in the call.
template <std::size_t I, typename Kind> struct KindNamer
{
    void operator()(const Kind& record, std::string& out) const
    {
        // The kind is chosen by exact type. One not listed gives "?", which would show up in the
        // string comparison.
        const char* kind = std::is_same_v<Kind, FloatT>            ? "F"
                           : std::is_same_v<Kind, LongT>           ? "L"
                           : std::is_same_v<Kind, EnumT>           ? "E"
                           : std::is_same_v<Kind, LongRuntimeMaxT> ? "R"
                                                                   : "?";
        out += std::to_string(I) + kind + record.name[0];
    }
};

TEST(VoiceAllocatorParameterSet, WalksEntriesInIndexOrder)
{
    VoiceAllocatorParameterSet set(voiceAllocatorParameters);
    std::vector<std::string> names;
    set.view().forEachParamImpl(NameCollector{}, names);
    EXPECT_EQ(names,
              (std::vector<std::string>{"0numVoices", "1prioritisedVoices", "2birthLowThreshold",
                                        "3birthHighThreshold", "4minTrackLen", "5trackMagRange",
                                        "6trackFreqRange", "7trackProb"}));

    std::string kinds;
    voiceAllocatorParameters.iterateImpl<KindNamer>(kinds);
    // Each entry adds three characters: index, kind and first letter of the name. "0Rn" is entry
    // 0, a count with a runtime maximum, numVoices; "4Lm" is the integer minTrackLen.
    EXPECT_EQ(kinds, "0Rn1Ep2Fb3Fb4Lm5Ft6Ft7Ft");

    std::size_t primaries = 0;
    // The index object carries its number in its type. Taking it by value matters, because
    // decltype(index) of a reference parameter could not be followed by ::value.
    voiceAllocatorParameters.iterateImpl(
        [&](const auto& entry, auto index)
        {
            primaries += entry.isPrimary ? 1 : 0;
            EXPECT_EQ(entry.isPrimary, decltype(index)::value == kNumVoices);
        });
    EXPECT_EQ(primaries, 1u);
}

// Two primary entries share one run of positional arguments; once they
// run out, an entry falls back to its default.
inline constexpr auto twoPrimaries =
    ParameterDescriptorSet(makeParameter<Primary>(LongRuntimeMaxT("voices", "Voices", 3),
                                                  RuntimeMaxConstraint{}, MinImpl<int>{1}),
                           makeParameter(FloatT("gain", "Gain", 0.0), MaxImpl<int>{1}),
                           makeParameter<Primary>(LongT("order", "Order", 2), MinImpl<int>{0}));
using TwoPrimaries = std::remove_cv_t<decltype(twoPrimaries)>;

TEST(ParameterSetView, PrimaryEntriesTakeArgumentsInOrderThenTheirDefaults)
{
    struct Case
    {
        std::vector<std::int64_t> arguments;
        LongRuntimeMaxParam voices;
        std::int64_t order;
        std::vector<std::string> expected;
    };
    // The gain entry between the two primaries takes no argument, so {5, 7} gives voices 5 and
    // order 7. With {5} order falls back to 2, and with no arguments voices becomes {3, 3}, its
    // default serving as maximum too.
    const Case cases[] = {
        {{5, 7}, LongRuntimeMaxParam(5, 5), 7, {"", ""}},
        {{5}, LongRuntimeMaxParam(5, 5), 2, {"", ""}},
        {{}, LongRuntimeMaxParam(3, 3), 2, {"", ""}},
        {{-2, -1},
         []
         {
             // The argument -2 is also the ceiling, so the upper step has nothing to cut and only
             // the floor reports, lifting value to 1.
             LongRuntimeMaxParam p(-2, -2);
             p.value = 1;
             return p;
         }(),
         0,
         {"voices value, -2, below absolute minimum 1",
          "order value, -1, below absolute minimum 0"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.arguments.size());
        ParameterSet<TwoPrimaries> set(twoPrimaries);
        int fetched = 0;
        // Built once, outside the counting lambda; built inside it, every fetch would start over
        // and both entries would get the first argument.
        auto fetch = fetchFrom(c.arguments);
        const auto results = set.view().setPrimaryParameterValues(false,
                                                                  [&]
                                                                  {
                                                                      ++fetched;
                                                                      return fetch();
                                                                  });
        // One fetch for each primary entry, even after the arguments have run out.
        EXPECT_EQ(fetched, 2);
        // There is one Result for each primary entry, not for each parameter, so order is second
        // here although its index is 2.
        EXPECT_EQ(messagesOf({results.begin(), results.end()}), c.expected);
        EXPECT_EQ(set.view().get<0>(), c.voices);
        EXPECT_EQ(set.view().get<2>(), c.order);
        EXPECT_EQ(set.view().get<1>(), 0.0);
    }
}

} // namespace
} // namespace tarno::client
