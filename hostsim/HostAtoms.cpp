/*
 * Converts atoms between the facade's form and the module's, and lends each thread reusable arrays
 * for them. Text goes out as a symbol interned in the Registry and comes back as a copied string.
 * ScratchAtoms objects must end on their own thread, in reverse order of creation.
 */
#include "hostsim/HostAtoms.hpp"

#include "hostsim/Registry.hpp"

#include <deque>

namespace tarno::hostsim
{

Atom toAtom(const t_atom& a)
{
    switch (a.a_type)
    {
    case A_LONG:
        return a.a_w.w_long;
    case A_FLOAT:
        return a.a_w.w_float;
    case A_SYM:
        return std::string(a.a_w.w_sym ? a.a_w.w_sym->s_name : "");
    // An atom of another type becomes empty text, not an error.
    default:
        return std::string();
    }
}

t_atom toHostAtom(const Atom& a)
{
    t_atom out{};
    if (const auto* l = std::get_if<std::int64_t>(&a))
    {
        out.a_type = A_LONG;
        out.a_w.w_long = *l;
    }
    else if (const auto* d = std::get_if<double>(&a))
    {
        out.a_type = A_FLOAT;
        out.a_w.w_float = *d;
    }
    else
    {
        out.a_type = A_SYM;
        // Text with an embedded NUL is cut there.
        out.a_w.w_sym = Registry::instance().intern(std::get<std::string>(a).c_str());
    }
    return out;
}

std::vector<t_atom> toHostAtoms(const Atoms& atoms)
{
    std::vector<t_atom> out;
    out.reserve(atoms.size());
    for (const auto& a : atoms)
        out.push_back(toHostAtom(a));
    return out;
}

Atoms toAtoms(long ac, const t_atom* av)
{
    Atoms out;
    if (av == nullptr || ac <= 0)
        return out;
    out.reserve(static_cast<size_t>(ac));
    for (long i = 0; i < ac; ++i)
        out.push_back(toAtom(av[i]));
    return out;
}

namespace
{

struct ScratchPool
{
    std::deque<std::vector<t_atom>> buffers; // stable addresses as it grows
    size_t inUse = 0;
};

ScratchPool& scratchPool() noexcept
{
    thread_local ScratchPool pool;
    return pool;
}

} // namespace

ScratchAtoms::ScratchAtoms(const Atoms& atoms)
{
    ScratchPool& pool = scratchPool();
    // inUse is also the next free index: with one message alive, a nested one takes buffers[1].
    if (pool.inUse == pool.buffers.size())
        pool.buffers.emplace_back();
    mAtoms = &pool.buffers[pool.inUse];
    mAtoms->clear();
    try
    {
        for (const auto& a : atoms)
            mAtoms->push_back(toHostAtom(a));
    }
    catch (...)
    {
        mAtoms->clear();
        throw;
    }
    // Counted last, because a constructor that throws gets no destructor call to give the buffer
    // back.
    ++pool.inUse;
}

ScratchAtoms::~ScratchAtoms()
{
    --scratchPool().inUse;
}

} // namespace tarno::hostsim
