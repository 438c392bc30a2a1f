// The C interface's types against the platform's layout, on the target being
// built. The expected figures are worked out from two facts of the target
// (the size of a pointer and of a `long`), not read back from the header, so
// a field added, dropped or retyped shows here. Every figure is also printed,
// to compare builds for different targets side by side.

#include "maxapi/maxapi.h"

#include <cstddef>
#include <cstdio>
#include <gtest/gtest.h>
#include <iterator>
#include <type_traits>

namespace
{

constexpr std::size_t kPointer = sizeof(void*);
constexpr std::size_t kLong = sizeof(long);

constexpr std::size_t alignUp(std::size_t n, std::size_t to)
{
    return (n + to - 1) / to * to;
}

struct Figure
{
    const char* what;
    std::size_t actual;
    std::size_t expected;
};

void check(const Figure* figures, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
    {
        const Figure& f = figures[i];
        std::printf("%-34s %3zu (expected %zu)\n", f.what, f.actual, f.expected);
        EXPECT_EQ(f.actual, f.expected) << f.what;
    }
}

TEST(Layout, ScalarTypes)
{
    const Figure figures[] = {
        {"sizeof(t_atom_long)", sizeof(t_atom_long), 8},
        {"sizeof(t_atom_float)", sizeof(t_atom_float), 8},
        {"sizeof(t_max_err)", sizeof(t_max_err), 8},
        {"sizeof(t_ptr_int)", sizeof(t_ptr_int), kPointer},
        {"sizeof(t_ptr_size)", sizeof(t_ptr_size), kPointer},
        {"sizeof(method)", sizeof(method), kPointer},
        {"sizeof(t_critical)", sizeof(t_critical), kPointer},
    };
    check(figures, std::size(figures));
    EXPECT_TRUE(std::is_signed_v<t_atom_long>);
    EXPECT_TRUE(std::is_unsigned_v<t_ptr_size>);
    EXPECT_TRUE((std::is_same_v<t_atom_float, double>));
    EXPECT_TRUE((std::is_same_v<method, void* (*)(void*)>));
    EXPECT_TRUE((std::is_same_v<t_perfroutine64, void (*)(t_object*, t_object*, double**, long,
                                                          double**, long, long, long, void*)>));
    EXPECT_TRUE((std::is_same_v<t_clock, void>));
}

TEST(Layout, SymbolsAndAtoms)
{
    const Figure figures[] = {
        {"sizeof(t_symbol)", sizeof(t_symbol), 2 * kPointer},
        {"offsetof(t_symbol, s_thing)", offsetof(t_symbol, s_thing), kPointer},
        {"sizeof(union word)", sizeof(union word), 8},
        {"offsetof(t_atom, a_w)", offsetof(t_atom, a_w), 8},
        {"sizeof(t_atom)", sizeof(t_atom), 16},
    };
    check(figures, std::size(figures));
}

TEST(Layout, ObjectHeaders)
{
    // t_object: message list, magic, inlet, outlet, one pointer each.
    // t_pxobject: t_object, long z_in, void* z_proxy, long z_disabled,
    // short z_count, short z_misc.
    const std::size_t zIn = 4 * kPointer;
    const std::size_t zProxy = alignUp(zIn + kLong, kPointer);
    const std::size_t zDisabled = zProxy + kPointer;
    const std::size_t zCount = zDisabled + kLong;
    const std::size_t zMisc = zCount + sizeof(short);
    const std::size_t pxSize = alignUp(zMisc + sizeof(short), kPointer);
    const Figure figures[] = {
        {"sizeof(t_object)", sizeof(t_object), 4 * kPointer},
        {"offsetof(t_object, o_magic)", offsetof(t_object, o_magic), kPointer},
        {"offsetof(t_object, o_inlet)", offsetof(t_object, o_inlet), 2 * kPointer},
        {"offsetof(t_object, o_outlet)", offsetof(t_object, o_outlet), 3 * kPointer},
        {"offsetof(t_pxobject, z_in)", offsetof(t_pxobject, z_in), zIn},
        {"offsetof(t_pxobject, z_proxy)", offsetof(t_pxobject, z_proxy), zProxy},
        {"offsetof(t_pxobject, z_disabled)", offsetof(t_pxobject, z_disabled), zDisabled},
        {"offsetof(t_pxobject, z_count)", offsetof(t_pxobject, z_count), zCount},
        {"offsetof(t_pxobject, z_misc)", offsetof(t_pxobject, z_misc), zMisc},
        {"sizeof(t_pxobject)", sizeof(t_pxobject), pxSize},
    };
    check(figures, std::size(figures));

    // The figures the platform documents for its 64-bit targets.
    if (kPointer == 8)
    {
        EXPECT_EQ(sizeof(t_object), 32u);
        EXPECT_EQ(sizeof(t_pxobject), kLong == 4 ? 56u : 64u);
    }
}

} // namespace
