#pragma once

// List input and output of TarnoPdWrapper: a list (or a single number) on
// an inlet is copied into its row of the input matrix; on the leftmost inlet
// it then runs one frame of the client and sends the output lists,
// rightmost outlet first, within the same call. The inlets right of the
// leftmost are proxies that pass their lists here and everything else on to
// the object as messages. The feedback guard lives here too, since only
// sending can bring a message back round.
// Part of TarnoPdWrapper.hpp, which includes it at its end.

#include "hosts/pd/TarnoPdWrapper.hpp"

namespace tarno::pd
{

template <typename ClientWrapperT>
void TarnoPdWrapper<ClientWrapperT>::handleList(long inlet, int argc, const t_atom* argv)
{
    if (inlet == 0 && mCore.sendingHere())
    {
        refuseFeedback("list");
        return;
    }
    // Max reads a symbol in a list as 0 without a word; so does Pd, with one.
    for (int j = 0; j < argc; ++j)
        if (!isNumber(argv[j]))
        {
            error("inlet " + std::to_string(inlet) + ": '" + atomText(argv[j]) +
                  "' is not a number; read as 0");
            break;
        }
    typename Core::Outgoing* outgoing = nullptr;
    containExceptions(mOwner, "list",
                      [&]
                      {
                          double* row = mCore.rowForList(inlet, argc);
                          if (row == nullptr)
                              return;
                          const std::int64_t k = std::min<std::int64_t>(mCore.listSize(), argc);
                          for (std::int64_t j = 0; j < k; ++j)
                              row[j] = numberOf(argv[j]);
                          if (inlet != 0)
                              return;
                          mCore.runFrame();
                          outgoing = &mCore.beginSendingFrame(
                              [](const double* values, std::size_t n, t_atom* atoms)
                              {
                                  for (std::size_t j = 0; j < n; ++j)
                                      SETFLOAT(&atoms[j], static_cast<t_float>(values[j]));
                              });
                      });
    if (outgoing == nullptr)
        return;
    sendOutputs(*outgoing);
    outgoing->finished();
}

template <typename ClientWrapperT>
void TarnoPdWrapper<ClientWrapperT>::sendOutputs(typename Core::Outgoing& outgoing)
{
    const auto n = static_cast<int>(outgoing.count());
    for (std::size_t i = mControlOutlets.size(); i-- > 0;)
    {
        const bool filled = i < outgoing.rows();
        outlet_list(mControlOutlets[i], &s_list, filled ? n : 0,
                    filled ? outgoing.row(i) : nullptr);
    }
}

// ---- The inlets --------------------------------------------------------------

template <typename ClientWrapperT>
void TarnoPdWrapper<ClientWrapperT>::doList(Object* object, t_symbol*, int argc, t_atom* argv)
{
    if (object->self)
        object->self->handleList(0, argc, argv);
}

template <typename ClientWrapperT>
void TarnoPdWrapper<ClientWrapperT>::doFloat(Object* object, t_float f)
{
    t_atom atom;
    SETFLOAT(&atom, f);
    if (object->self)
        object->self->handleList(0, 1, &atom);
}

// An empty list is the magnitudes of an empty frame, which an analyser
// sends in silence (tarno.peaks~ every hop): taken without a word.
template <typename ClientWrapperT>
void TarnoPdWrapper<ClientWrapperT>::proxyList(InletProxy* proxy, t_symbol*, int argc, t_atom* argv)
{
    proxy->owner->handleList(proxy->inlet, argc, argv);
}

template <typename ClientWrapperT>
void TarnoPdWrapper<ClientWrapperT>::proxyFloat(InletProxy* proxy, t_float f)
{
    t_atom atom;
    SETFLOAT(&atom, f);
    proxy->owner->handleList(proxy->inlet, 1, &atom);
}

// A bang empties the stored magnitudes as an empty list does, but no
// analyser sends one: said, since a patch that sends it by mistake loses
// every peak of the next frame.
template <typename ClientWrapperT> void TarnoPdWrapper<ClientWrapperT>::proxyBang(InletProxy* proxy)
{
    proxy->owner->note("an empty list on inlet " + std::to_string(proxy->inlet) +
                       ": the next frame has no peaks");
    proxy->owner->handleList(proxy->inlet, 0, nullptr);
}

// Anything but a list or a number is a message, as if it came in on the
// leftmost inlet. (Pd hands a symbol to the list method, as a list of one.)
template <typename ClientWrapperT>
void TarnoPdWrapper<ClientWrapperT>::proxyAnything(InletProxy* proxy, t_symbol* s, int argc,
                                                   t_atom* argv)
{
    pd_typedmess(&proxy->owner->mOwner->header.ob_pd, s, argc, argv);
}

// ---- The feedback guard ------------------------------------------------------

template <typename ClientWrapperT>
void TarnoPdWrapper<ClientWrapperT>::refuseFeedback(const char* what)
{
    pd_error(mOwner,
             "%s: %s: arrived while the object was still sending its output (a feedback "
             "connection?); ignored",
             sClassName, what);
}

} // namespace tarno::pd
