/*
 * Writes and reads an object's attributes, through the attribute's own setter or getter if it has
 * one, else directly in the object's record. processAttributeArguments cuts an argument list into
 * @name groups and passes their values to applyAttribute, which clips before storing;
 * readAttribute goes the other way. Direct access in both directions runs through withMember,
 * which checks bounds and picks the C type. A member that cannot be reached is reported through
 * errorFor when writing but throws HostError when reading.
 */
#include "hostsim/HostError.hpp"
#include "hostsim/HostState.hpp"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace tarno::hostsim
{

namespace
{

// The maximum is applied last, so it wins if the limits cross. A NaN fails both comparisons and
// passes unchanged.
double clipValue(double v, const ClipFilter& clip) noexcept
{
    if (clip.useMin && v < clip.min)
        v = clip.min;
    if (clip.useMax && v > clip.max)
        v = clip.max;
    return v;
}

void clipAtom(t_atom& a, const ClipFilter& clip) noexcept
{
    if (a.a_type == A_FLOAT)
    {
        a.a_w.w_float = clipValue(a.a_w.w_float, clip);
    }
    else if (a.a_type == A_LONG)
    {
        const double v = static_cast<double>(a.a_w.w_long);
        const double clipped = clipValue(v, clip);
        // Written back only when clipping changed it: beyond 2^53 a double cannot hold every whole
        // number, so a large value within the limits could otherwise be rounded.
        if (clipped != v)
            a.a_w.w_long = static_cast<t_atom_long>(clipped);
    }
}

bool isAttributeArgument(const t_atom& a) noexcept
{
    return a.a_type == A_SYM && a.a_w.w_sym != nullptr && a.a_w.w_sym->s_name[0] == '@';
}

// An offset attribute's member is read and written with exactly the size its
// type symbol names: "char" 1 byte, "long" the target's long, "atom_long" 8,
// "float32" 4, "float64" 8. A member of another size registered under one of
// these names gets too many or too few bytes, as it would in the real host.
// Calls use(T{}, field) with the member's C type and its address in the
// record. returns: "" when it did, else why the member cannot be reached.
template <class Use> std::string withMember(const Instance& obj, const AttrRecord& attr, Use&& use)
{
    auto at = [&](auto zero) -> std::string
    {
        const size_t recordSize = static_cast<size_t>(std::max(obj.cls->size, 0L));
        // The whole member must fit: in a 32-byte record a float32 at offset 28 ends at 32 and
        // passes, while a float64 there would end at 36 and is refused.
        if (static_cast<size_t>(attr.offset) + sizeof zero > recordSize)
            return "attribute \"" + attr.name + "\" lies outside the object's record";
        use(zero, reinterpret_cast<char*>(obj.record) + attr.offset);
        return std::string();
    };
    if (attr.type == "char")
        return at(char{});
    if (attr.type == "long")
        return at(long{});
    if (attr.type == "atom_long")
        return at(t_atom_long{});
    if (attr.type == "float32")
        return at(float{});
    if (attr.type == "float64")
        return at(double{});
    return "attribute \"" + attr.name + "\" has type \"" + attr.type +
           "\", which an offset attribute cannot have";
}

} // namespace

t_max_err HostState::applyAttribute(Instance& obj, AttrRecord& attr, long ac, const t_atom* av)
{
    // Works on a copy, so clipping leaves the caller's atoms alone. A null av or a count of 0 or
    // less gives an empty list.
    std::vector<t_atom> values;
    if (av != nullptr && ac > 0)
        values.assign(av, av + ac);
    if (attr.hasClip)
        for (auto& a : values)
            clipAtom(a, attr.clip);

    // A setter takes over completely: it gets all the clipped values, or a null pointer with count
    // 0, and its error code is the result.
    if (attr.set != nullptr)
        return callAs<t_max_err (*)(void*, t_object*, long, t_atom*)>(attr.set)(
            obj.record, &attr.header, static_cast<long>(values.size()),
            values.empty() ? nullptr : values.data());

    // Without a setter an empty list leaves the member as it is, and of several values the first
    // is stored.
    if (values.empty())
        return MAX_ERR_NONE;
    const std::string why = withMember(obj, attr,
                                       [&](auto zero, char* field)
                                       {
                                           using T = decltype(zero);
                                           T v;
                                           if constexpr (std::is_floating_point_v<T>)
                                               v = static_cast<T>(atom_getfloat(&values[0]));
                                           else
                                               v = static_cast<T>(atom_getlong(&values[0]));
                                           std::memcpy(field, &v, sizeof v);
                                       });
    if (!why.empty())
    {
        errorFor(obj, why);
        return MAX_ERR_GENERIC;
    }
    return MAX_ERR_NONE;
}

Atoms HostState::readAttribute(Instance& obj, AttrRecord& attr, const Atom* supplied)
{
    if (attr.get != nullptr)
    {
        t_atom hostAtom{};
        long ac = 0;
        t_atom* av = nullptr;
        // A supplied atom goes to the getter as a one-element array in hostAtom; otherwise the
        // getter starts from count 0 and a null pointer.
        if (supplied != nullptr)
        {
            hostAtom = toHostAtom(*supplied);
            ac = 1;
            av = &hostAtom;
        }
        const t_max_err err = callAs<t_max_err (*)(void*, t_object*, long*, t_atom**)>(attr.get)(
            obj.record, &attr.header, &ac, &av);
        Atoms out = toAtoms(ac, av);
        // out is filled first, since an array the getter put in av is freed here; hostAtom is on
        // the stack and must not be. Freeing before the error check keeps a failing getter from
        // leaking its array.
        if (av != nullptr && av != &hostAtom)
            sysmem_freeptr(av);
        if (err != MAX_ERR_NONE)
            throw HostError("the getter of attribute \"" + attr.name + "\" failed with error " +
                            std::to_string(err));
        return out;
    }

    Atoms out;
    const std::string why = withMember(obj, attr,
                                       [&](auto v, const char* field)
                                       {
                                           std::memcpy(&v, field, sizeof v);
                                           if constexpr (std::is_floating_point_v<decltype(v)>)
                                               out = {static_cast<double>(v)};
                                           else
                                               out = {static_cast<std::int64_t>(v)};
                                       });
    if (!why.empty())
        throw HostError(why);
    return out;
}

void HostState::processAttributeArguments(Instance& obj, long ac, const t_atom* av)
{
    if (av == nullptr)
        return;
    long i = 0;
    while (i < ac && !isAttributeArgument(av[i]))
        ++i;
    // At this point av[i] is an @name, and its values run up to the next one. In "440 @gain 0.5
    // @mode 2 3" the 440 is skipped, gain gets 3 - 1 - 1 = 1 value and mode gets 6 - 3 - 1 = 2; a
    // name directly followed by another gets 0.
    while (i < ac)
    {
        const std::string name = av[i].a_w.w_sym->s_name + 1;
        long end = i + 1;
        while (end < ac && !isAttributeArgument(av[end]))
            ++end;
        AttrRecord* attr = obj.cls->findAttribute(name);
        if (attr == nullptr)
            errorFor(obj, "no attribute named \"" + name + "\"");
        else if (!attr->writable())
            errorFor(obj, "attribute \"" + name + "\" is read-only");
        else
            applyAttribute(obj, *attr, end - i - 1, av + i + 1);
        i = end;
    }
}

} // namespace tarno::hostsim
