#pragma once

// List input and output of TarnoMaxWrapper: a list (or a single number) on
// an inlet is copied into its row of the input matrix; on the leftmost inlet
// it then runs one frame of the client and sends the three output lists,
// rightmost outlet first, on the same call. The feedback guard lives here
// too, since only sending can bring a message back round.
// Part of TarnoMaxWrapper.hpp, which includes it at its end.

#include "hosts/max/TarnoMaxWrapper.hpp"

namespace tarno::client
{

template <typename ClientWrapperT>
void TarnoMaxWrapper<ClientWrapperT>::handleList(Self* x, t_symbol*, long ac, t_atom* av)
{
    impl::CriticalScope lock(x->critical());
    // Refused before anything is stored, so the rows keep their lengths.
    if (x->mSending && proxy_getinlet(x->hostObject()) == 0)
    {
        x->refuseFeedback("list");
        return;
    }
    impl::containExceptions(x->hostObject(), "list",
                            [&]
                            {
                                x->resizeListHandlers(ac);
                                x->mListInput(x, ac, av);
                            });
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

template <typename ClientWrapperT> void TarnoMaxWrapper<ClientWrapperT>::resizeListHandlers(long n)
{
    const std::int64_t length = std::max<std::int64_t>(n, 0);
    if (length == mListSize)
        return;
    impl::resizeRowsKeepingValues(mInputs, mInputViews, length);
    mListSize = length;
}

template <typename ClientWrapperT>
void TarnoMaxWrapper<ClientWrapperT>::storeListAndProcess(long ac, t_atom* av)
{
    const long inlet = proxy_getinlet(this->hostObject());
    if (inlet < 0 || inlet >= mInputs.extents()[0])
        return;
    const long k = static_cast<long>(std::min<std::int64_t>(mListSize, ac));
    if (k > 0)
        atom_getdouble_array(k, av, k, mInputs.rowData(inlet));
    if (inlet != 0 || mSending)
        return;
    if (!mClient.hasClient())
        return;
    TarnoContext context;
    const bool processed = impl::containExceptions(
        this->hostObject(), "list",
        [&] { mClient.client().process(mInputViews, mOutputViews, context); });
    if (!processed)
    {
        // The tracker may be half way through a frame; start clean.
        impl::containExceptions(this->hostObject(), "list", [&] { rebuildClient(context); });
        return;
    }
    sendOutputs();
}

template <typename ClientWrapperT> void TarnoMaxWrapper<ClientWrapperT>::sendOutputs()
{
    const std::int64_t size = mClient.client().controlChannelsOutSize();
    const std::int64_t n =
        std::clamp<std::int64_t>(size, 0, static_cast<std::int64_t>(mOutputAtoms.size()));
    const std::int64_t rows = std::min<std::int64_t>(
        static_cast<std::int64_t>(mControlOutlets.size()), mOutputs.extents()[0]);
    impl::SendingScope sending(mSending);
    for (std::int64_t i = static_cast<std::int64_t>(mControlOutlets.size()) - 1; i >= 0; --i)
    {
        if (i < rows && n > 0)
            atom_setdouble_array(static_cast<long>(n), mOutputAtoms.data(), static_cast<long>(n),
                                 mOutputs.rowData(i));
        outlet_list(mControlOutlets[static_cast<std::size_t>(i)], nullptr,
                    static_cast<short>(i < rows ? n : 0), mOutputAtoms.data());
    }
}

template <typename ClientWrapperT>
void TarnoMaxWrapper<ClientWrapperT>::refuseFeedback(const char* what)
{
    object_error(this->hostObject(),
                 "%s: arrived while the object was still sending its output (a feedback "
                 "connection?); ignored",
                 what);
}

} // namespace tarno::client
