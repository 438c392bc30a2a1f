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
    if (mSending && inlet == 0)
    {
        refuseFeedback("list");
        return;
    }
    containExceptions(mOwner, "list",
                      [&]
                      {
                          resizeListHandlers(argc);
                          storeListAndProcess(inlet, argc, argv);
                      });
}

template <typename ClientWrapperT> void TarnoPdWrapper<ClientWrapperT>::resizeListHandlers(int n)
{
    const std::int64_t length = std::max<std::int64_t>(n, 0);
    if (length == mListSize)
        return;
    client::impl::resizeRowsKeepingValues(mInputs, mInputViews, length);
    mListSize = length;
}

template <typename ClientWrapperT>
void TarnoPdWrapper<ClientWrapperT>::storeListAndProcess(long inlet, int argc, const t_atom* argv)
{
    if (inlet < 0 || inlet >= mInputs.extents()[0])
        return;
    const std::int64_t k = std::min<std::int64_t>(mListSize, argc);
    double* row = mInputs.rowData(inlet);
    for (std::int64_t j = 0; j < k; ++j)
        row[j] = numberOf(argv[j]);
    if (inlet != 0 || !mClient.hasClient())
        return;
    client::TarnoContext context;
    const bool processed = containExceptions(
        mOwner, "list", [&] { mClient.client().process(mInputViews, mOutputViews, context); });
    if (!processed)
    {
        // The tracker may be half way through a frame; start clean.
        containExceptions(mOwner, "list", [&] { rebuildClient(context); });
        return;
    }
    sendOutputs();
}

template <typename ClientWrapperT> void TarnoPdWrapper<ClientWrapperT>::sendOutputs()
{
    const std::int64_t size = mClient.client().controlChannelsOutSize();
    const std::int64_t n =
        std::clamp<std::int64_t>(size, 0, static_cast<std::int64_t>(mOutputAtoms.size()));
    const std::int64_t rows = std::min<std::int64_t>(
        static_cast<std::int64_t>(mControlOutlets.size()), mOutputs.extents()[0]);
    SendingScope sending(mSending);
    for (std::int64_t i = static_cast<std::int64_t>(mControlOutlets.size()) - 1; i >= 0; --i)
    {
        const std::int64_t count = i < rows ? n : 0;
        const double* values = count > 0 ? mOutputs.rowData(i) : nullptr;
        for (std::int64_t j = 0; j < count; ++j)
        {
            t_atom& atom = mOutputAtoms[static_cast<std::size_t>(j)];
            atom.a_type = A_FLOAT;
            atom.a_w.w_float = static_cast<t_float>(values[j]);
        }
        outlet_list(mControlOutlets[static_cast<std::size_t>(i)], &s_list, static_cast<int>(count),
                    mOutputAtoms.data());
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
    atom.a_type = A_FLOAT;
    atom.a_w.w_float = f;
    if (object->self)
        object->self->handleList(0, 1, &atom);
}

template <typename ClientWrapperT>
void TarnoPdWrapper<ClientWrapperT>::proxyList(InletProxy* proxy, t_symbol*, int argc, t_atom* argv)
{
    proxy->owner->handleList(proxy->inlet, argc, argv);
}

template <typename ClientWrapperT>
void TarnoPdWrapper<ClientWrapperT>::proxyFloat(InletProxy* proxy, t_float f)
{
    t_atom atom;
    atom.a_type = A_FLOAT;
    atom.a_w.w_float = f;
    proxy->owner->handleList(proxy->inlet, 1, &atom);
}

template <typename ClientWrapperT> void TarnoPdWrapper<ClientWrapperT>::proxyBang(InletProxy* proxy)
{
    proxy->owner->handleList(proxy->inlet, 0, nullptr);
}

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
