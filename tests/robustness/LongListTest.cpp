// Lists longer than one outlet can send, and lists whose lengths differ
// between the inlets. The boxes ask for the lowest frequencies first, so
// that the slot order is known for every object of the package.

#include "ModuleFixture.hpp"

#include <chrono>

namespace tarno::hosttest
{
namespace
{

class LongLists : public ModuleTest
{
  protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        // Frames of 32767 peaks take the sanitised build a good part of the
        // half second the strict host allows a region; their time is not
        // what these tests check.
        host.allowRegionHoldsUpTo(std::chrono::seconds(10));
    }

    // The three lists of the last frame: frequencies, magnitudes, states.
    std::vector<std::vector<double>> lastFrame()
    {
        const auto sent = outlets();
        EXPECT_GE(sent.size(), 3u);
        if (sent.size() < 3)
            return {};
        const auto* e = &sent[sent.size() - 3];
        return {numbers(e[2].atoms), numbers(e[1].atoms), numbers(e[0].atoms)};
    }

    // A list of `length` zeros with the given entries set.
    static Atoms sparse(std::size_t length,
                        const std::vector<std::pair<std::size_t, double>>& entries)
    {
        Atoms atoms(length, Atom{0.0});
        for (const auto& [index, value] : entries)
            atoms[index] = Atom{value};
        return atoms;
    }
};

TEST_F(LongLists, PeaksBeyondTheOutletLimitAreTracked)
{
    for (std::size_t length : {32767u, 32768u, 65536u, 100000u})
    {
        SCOPED_TRACE(::testing::Message() << length << " atoms");
        const int object = make("4 @prioritisedvoices 0");
        host.clearEvents();
        host.send(object, 1, "list", sparse(length, {{3, 0.25}, {length - 1, 0.5}}));
        host.send(object, 0, "list", sparse(length, {{3, 300.0}, {length - 1, 9000.0}}));
        const auto f = lastFrame();
        ASSERT_EQ(f.size(), 3u);
        EXPECT_EQ(f[0], (std::vector<double>{300, 9000, 0, 0}));
        EXPECT_EQ(f[2], (std::vector<double>{1, 1, 0, 0}));
        for (const auto& e : outlets())
            EXPECT_EQ(e.atoms.size(), 4u);
        host.destroy(object);
    }
}

TEST_F(LongLists, LengthsThatDifferPairEntriesIndexByIndex)
{
    const std::size_t longLength = 40000;
    struct Case
    {
        std::size_t magLength, freqLength;
        std::vector<double> freqs;
    };
    // Each list is kept at its own length until the other inlet's list
    // resizes the rows: entries beyond a shorter list read as zero.
    for (const Case& c : {Case{longLength, 3, {100, 0}}, Case{3, longLength, {100, 0}},
                          Case{longLength, longLength, {100, 20000}}})
    {
        SCOPED_TRACE(::testing::Message()
                     << c.magLength << " magnitudes, " << c.freqLength << " frequencies");
        const int object = make("2 @prioritisedvoices 0");
        host.clearEvents();
        std::vector<std::pair<std::size_t, double>> mags{{0, 0.5}};
        std::vector<std::pair<std::size_t, double>> freqs{{0, 100.0}};
        if (c.magLength == longLength)
            mags.emplace_back(longLength - 1, 0.5);
        if (c.freqLength == longLength)
            freqs.emplace_back(longLength - 1, 20000.0);
        host.send(object, 1, "list", sparse(c.magLength, mags));
        host.send(object, 0, "list", sparse(c.freqLength, freqs));
        const auto f = lastFrame();
        ASSERT_EQ(f.size(), 3u);
        EXPECT_EQ(f[0], c.freqs);
        host.destroy(object);
    }
}

TEST_F(LongLists, ManyDistinctPeaksKeepTheLowestOnTheSlots)
{
    const int object = make("8 @prioritisedvoices 0");
    Atoms freqs, mags;
    for (int i = 0; i < 40000; ++i)
    {
        freqs.emplace_back(100.0 + 200.0 * i);
        mags.emplace_back(0.5);
    }
    for (int frame = 0; frame < 3; ++frame)
    {
        host.clearEvents();
        host.send(object, 1, "list", mags);
        host.send(object, 0, "list", freqs);
    }
    const auto f = lastFrame();
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(f[0], (std::vector<double>{100, 300, 500, 700, 900, 1100, 1300, 1500}));
    EXPECT_EQ(f[2], std::vector<double>(8, 2));
}

} // namespace
} // namespace tarno::hosttest
