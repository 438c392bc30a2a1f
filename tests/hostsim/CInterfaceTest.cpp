// The host's C functions that need no object: atom conversion and storage,
// text helpers, symbols and the attribute-argument count.

#include "maxapi/maxapi.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{

// Goes through atom_setlong, so the tests that use it also rely on the host's own setter.
t_atom longAtom(t_atom_long v)
{
    t_atom a{};
    atom_setlong(&a, v);
    return a;
}

t_atom floatAtom(double v)
{
    t_atom a{};
    atom_setfloat(&a, v);
    return a;
}

t_atom symAtom(const char* s)
{
    t_atom a{};
    // Filled in by hand: the type and the interned symbol pointer must be set together.
    a.a_type = A_SYM;
    a.a_w.w_sym = gensym(s);
    return a;
}

// Floats are cut toward zero (-2.9 gives -2), values beyond 64 bits stop at the limits and NaN
// gives 0. A symbol reads as 0 even when its text is "12". In the other direction
// -9007199254740993 lies just beyond 2^53, where doubles no longer hold each whole number, and
// rounds to -9007199254740992.
TEST(AtomConversion, ReadsEveryTypeAsLongAndFloat)
{
    struct Case
    {
        t_atom atom;
        t_atom_long asLong;
        double asFloat;
    };
    const Case cases[] = {
        {longAtom(7), 7, 7.0},
        {longAtom(-9007199254740993LL), -9007199254740993LL, -9007199254740992.0},
        {floatAtom(2.9), 2, 2.9},
        {floatAtom(-2.9), -2, -2.9},
        {floatAtom(1e300), INT64_MAX, 1e300},
        {floatAtom(-1e300), INT64_MIN, -1e300},
        {floatAtom(std::nan("")), 0, std::nan("")},
        {symAtom("12"), 0, 0.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.asFloat);
        EXPECT_EQ(atom_getlong(&c.atom), c.asLong);
        // NaN is not equal to itself, so that row needs a test of its own.
        if (std::isnan(c.asFloat))
            EXPECT_TRUE(std::isnan(atom_getfloat(&c.atom)));
        else
            EXPECT_EQ(atom_getfloat(&c.atom), c.asFloat);
    }
    // Null is tolerated in both directions: reading gives 0, writing returns an error code.
    EXPECT_EQ(atom_getlong(nullptr), 0);
    EXPECT_NE(atom_setlong(nullptr, 1), MAX_ERR_NONE);
}

TEST(AtomConversion, DoubleArraysStopAtTheShorterCount)
{
    t_atom in[3] = {longAtom(1), symAtom("x"), floatAtom(0.5)};
    double vals[4] = {-1, -1, -1, -1};
    ASSERT_EQ(atom_getdouble_array(3, in, 4, vals), MAX_ERR_NONE);
    // Three atoms meet room for four doubles, so the fourth keeps its -1. The symbol in the middle
    // is converted to 0.0 and not skipped.
    EXPECT_EQ(std::vector<double>(vals, vals + 4), (std::vector<double>{1.0, 0.0, 0.5, -1}));

    t_atom out[2] = {symAtom("keep"), symAtom("keep")};
    double src[3] = {4.0, 5.0, 6.0};
    // The room is stated as one atom though the array has two, so the second must still hold its
    // symbol afterwards.
    ASSERT_EQ(atom_setdouble_array(1, out, 3, src), MAX_ERR_NONE);
    EXPECT_EQ(out[0].a_type, A_FLOAT);
    EXPECT_EQ(out[0].a_w.w_float, 4.0);
    EXPECT_EQ(out[1].a_type, A_SYM);
}

TEST(AtomStorage, AllocatesOnlyWhenTheCallerGaveNoRoom)
{
    long ac = 0;
    t_atom* av = nullptr;
    char alloc = 0;
    // A count of 0 and a null pointer mean no room was given: one atom is allocated, alloc is set
    // to 1, and the caller has to free it.
    ASSERT_EQ(atom_alloc(&ac, &av, &alloc), MAX_ERR_NONE);
    EXPECT_EQ(alloc, 1);
    EXPECT_EQ(ac, 1);
    ASSERT_NE(av, nullptr);
    EXPECT_EQ(av[0].a_type, A_NOTHING);
    sysmem_freeptr(av);

    t_atom supplied[2] = {longAtom(9), longAtom(9)};
    ac = 2;
    av = supplied;
    // Starts at a value that is neither 0 nor 1, so the check below proves that the call wrote the
    // flag.
    alloc = 5;
    ASSERT_EQ(atom_alloc_array(2, &ac, &av, &alloc), MAX_ERR_NONE);
    EXPECT_EQ(alloc, 0);
    EXPECT_EQ(av, supplied);
    EXPECT_EQ(ac, 2);

    // Too little room: new storage, the caller's left alone.
    ac = 1;
    // ac now claims one atom while three are asked for. The call must switch av to new storage and
    // report 3; only that new block may be freed, since supplied is on the stack.
    av = supplied;
    ASSERT_EQ(atom_alloc_array(3, &ac, &av, &alloc), MAX_ERR_NONE);
    EXPECT_EQ(alloc, 1);
    EXPECT_NE(av, supplied);
    EXPECT_EQ(ac, 3);
    EXPECT_EQ(atom_getlong(supplied), 9);
    sysmem_freeptr(av);
}

TEST(TextHelpers, CutToTheBufferAndAlwaysTerminate)
{
    char buf[8];
    // Filled with x so that a missing terminator shows up instead of being hidden by a zero
    // already in the buffer.
    std::memset(buf, 'x', sizeof buf);
    // The length the whole text would have had, as snprintf counts it.
    EXPECT_EQ(snprintf_zero(buf, sizeof buf, "%s-%d", "abcdef", 42), 9);
    // "abcdef-42" has 9 characters; the 8-byte buffer keeps 7 of them and the terminator.
    EXPECT_STREQ(buf, "abcdef-");

    std::memset(buf, 'x', sizeof buf);
    // The size includes the terminator, so 5 leaves four characters. The destination is returned.
    EXPECT_EQ(strncpy_zero(buf, "(list) dumpout", 5), buf);
    EXPECT_STREQ(buf, "(lis");
    strncpy_zero(buf, "ab", 8);
    EXPECT_STREQ(buf, "ab");

    buf[0] = 'q';
    // With size 0 there is no room even for a terminator, so the buffer must stay untouched.
    strncpy_zero(buf, "ab", 0);
    EXPECT_EQ(buf[0], 'q');
}

TEST(Symbols, OnePointerPerTextFromEveryThread)
{
    // The second text is built at run time and lies at another address than the literal, so the
    // match has to be by content.
    EXPECT_EQ(gensym("trackprob"), gensym(std::string("track").append("prob").c_str()));
    EXPECT_NE(gensym("a"), gensym("b"));
    EXPECT_STREQ(gensym("Number of Voices")->s_name, "Number of Voices");
    EXPECT_EQ(gensym_tr("Latency"), gensym("Latency"));

    // Each thread fills its own set, so the sets need no lock. They hold pointers: they can only
    // be equal if the threads were given the same symbols for the 500 texts.
    std::vector<std::set<t_symbol*>> seen(4);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < seen.size(); ++t)
        threads.emplace_back(
            [&seen, t]
            {
                for (int i = 0; i < 500; ++i)
                    seen[t].insert(gensym(("threaded" + std::to_string(i)).c_str()));
            });
    for (auto& th : threads)
        th.join();
    for (size_t t = 1; t < seen.size(); ++t)
        EXPECT_EQ(seen[t], seen[0]);
}

// A region lets one thread in at a time, and the thread inside may enter
// again (a message that comes back round an object's outlets). The null
// region is one process-wide region.
TEST(CriticalRegions, ExcludeOtherThreadsAndNestOnOne)
{
    // Runs once with a region made by critical_new and once with the null region.
    for (const bool global : {false, true})
    {
        SCOPED_TRACE(global ? "global region" : "own region");
        t_critical region = nullptr;
        if (!global)
        {
            critical_new(&region);
            ASSERT_NE(region, nullptr);
        }
        long counter = 0; // plain: only the region keeps the threads apart
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back(
                [&]
                {
                    for (int i = 0; i < 2000; ++i)
                    {
                        critical_enter(region);
                        // The second entry on the same thread would block forever if a region
                        // could not nest.
                        critical_enter(region);
                        const long seen = counter;
                        // Leaves only the inner level, so the region must still be held. If it
                        // were released here, another thread could change counter between the read
                        // and the write below, and updates would be lost from the total of 8000.
                        critical_exit(region);
                        counter = seen + 1;
                        critical_exit(region);
                    }
                });
        for (auto& th : threads)
            th.join();
        EXPECT_EQ(counter, 4 * 2000);
        // Only a region made here is freed; the null one was not created by this test.
        if (!global)
            critical_free(region);
    }
}

TEST(AttributeArguments, CountsTheAtomsBeforeTheFirstAtName)
{
    t_atom av[5] = {longAtom(4), symAtom("x"), symAtom("@trackprob"), floatAtom(0.7),
                    symAtom("@gain")};
    // Atoms 0 and 1 come before "@trackprob", hence 2. Without an @ name in range the result is
    // the full count, and a list that starts with one gives 0. No atoms with a null pointer also
    // give 0.
    EXPECT_EQ(attr_args_offset(5, av), 2);
    EXPECT_EQ(attr_args_offset(2, av), 2);
    EXPECT_EQ(attr_args_offset(3, av + 2), 0);
    EXPECT_EQ(attr_args_offset(0, nullptr), 0);
}

} // namespace
