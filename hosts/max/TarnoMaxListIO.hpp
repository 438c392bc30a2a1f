#pragma once

// List input and output of TarnoMaxWrapper: a list (or a single number) on
// an inlet is copied into its row of the input matrix; on the leftmost inlet
// it then runs one frame of the client and sends the three output lists,
// rightmost outlet first, on the same call. The frame runs inside the
// object's region and its lists are copied there for the sending thread;
// they are sent after the region is left, so that what the outlets reach
// can take its own region, on this thread or another, without a deadlock.
// The feedback guard lives here too, since only sending can bring a message
// back round.
// Part of TarnoMaxWrapper.hpp, which includes it at its end.

#include "hosts/max/TarnoMaxWrapper.hpp"

namespace tarno::client
{

template <typename ClientWrapperT>
void TarnoMaxWrapper<ClientWrapperT>::handleList(Self* x, t_symbol*, long ac, t_atom* av)
{
    // The host's per-object record of the inlet, read once and first: a
    // message on another inlet from another thread may overwrite it.
    const long inlet = proxy_getinlet(x->hostObject());
    impl::Failure failure;
    typename Core::Outgoing* outgoing = nullptr;
    {
        impl::CriticalScope lock(x->critical());
        // Refused before anything is stored, so the rows keep their lengths.
        if (inlet == 0 && x->mCore.sendingHere())
        {
            lock.leave();
            x->refuseFeedback("list");
            return;
        }
        outgoing = x->storeListAndProcess(inlet, ac, av, failure);
    }
    if (failure)
        impl::reportFailure(x->hostObject(), "list", failure.text());
    if (outgoing == nullptr)
        return;
    x->sendOutputs(*outgoing);
    outgoing->finished();
}

template <typename ClientWrapperT>
void TarnoMaxWrapper<ClientWrapperT>::handleInt(Self* x, t_atom_long value)
{
    t_atom atom;
    atom_setlong(&atom, value);
    handleList(x, nullptr, 1, &atom);
}

template <typename ClientWrapperT>
void TarnoMaxWrapper<ClientWrapperT>::handleFloat(Self* x, double value)
{
    t_atom atom;
    atom_setfloat(&atom, value);
    handleList(x, nullptr, 1, &atom);
}

template <typename ClientWrapperT> void TarnoMaxWrapper<ClientWrapperT>::handleBang(Self* x)
{
    handleList(x, nullptr, 0, nullptr);
}

template <typename ClientWrapperT>
typename TarnoMaxWrapper<ClientWrapperT>::Core::Outgoing*
TarnoMaxWrapper<ClientWrapperT>::storeListAndProcess(long inlet, long ac, t_atom* av,
                                                     impl::Failure& failure)
{
    typename Core::Outgoing* outgoing = nullptr;
    impl::runContained(
        [&]
        {
            double* row = mCore.rowForList(inlet, ac);
            if (row == nullptr)
                return;
            const long k = static_cast<long>(std::min<std::int64_t>(mCore.listSize(), ac));
            if (k > 0)
                atom_getdouble_array(k, av, k, row);
            if (inlet != 0)
                return;
            mCore.runFrame();
            outgoing = &mCore.beginSendingFrame(
                [](double* values, std::size_t n, t_atom* atoms) {
                    atom_setdouble_array(static_cast<long>(n), atoms, static_cast<long>(n), values);
                });
        },
        failure);
    return outgoing;
}

template <typename ClientWrapperT>
void TarnoMaxWrapper<ClientWrapperT>::sendOutputs(typename Core::Outgoing& outgoing)
{
    const auto n = static_cast<short>(outgoing.count());
    const std::size_t rows = outgoing.rows();
    for (std::size_t i = mControlOutlets.size(); i-- > 0;)
        outlet_list(mControlOutlets[i], nullptr, i < rows ? n : 0,
                    i < rows ? outgoing.row(i) : nullptr);
}

template <typename ClientWrapperT>
void TarnoMaxWrapper<ClientWrapperT>::refuseFeedback(const char* what)
{
    object_error(hostObject(),
                 "%s: arrived while the object was still sending its output (a feedback "
                 "connection?); ignored",
                 what);
}

} // namespace tarno::client
