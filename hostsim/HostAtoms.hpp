#pragma once

// Atoms as the module sees them (t_atom) and as the facade speaks them
// (Atom): the conversions both ways, and the scratch storage a facade call
// hands its message to the module in.

#include "hostsim/Atom.hpp"
#include "maxapi/maxapi.h"

#include <vector>

namespace tarno::hostsim
{

Atom toAtom(const t_atom& a);
t_atom toHostAtom(const Atom& a);
std::vector<t_atom> toHostAtoms(const Atoms& atoms);
Atoms toAtoms(long ac, const t_atom* av);

// The host atoms of one facade call, in storage the calling thread reuses:
// once warmed up, sending a message asks nothing of the heap. Nested calls
// (a listener that sends while a delivery is under way) get their own.
class ScratchAtoms
{
  public:
    explicit ScratchAtoms(const Atoms& atoms);
    ~ScratchAtoms();
    ScratchAtoms(const ScratchAtoms&) = delete;
    ScratchAtoms& operator=(const ScratchAtoms&) = delete;

    long size() const noexcept { return static_cast<long>(mAtoms->size()); }
    t_atom* data() noexcept { return mAtoms->empty() ? nullptr : mAtoms->data(); }

  private:
    std::vector<t_atom>* mAtoms;
};

} // namespace tarno::hostsim
