/*
 * Every handler here enters the object's critical region before it touches the instance. Client
 * and attribute work then runs inside containExceptions, so a throw becomes an error line and
 * never reaches the host. invokeMessage is the plain function the host calls; it passes its index
 * N on to invokeMessageImpl, which runs that client message and echoes its selector. The echo
 * shares mSending with list output.
 */
#pragma once

// Messages of TarnoMaxWrapper: the client's own messages (each echoed from
// the leftmost outlet when it succeeds), "reset", "version" and "notify".
// Part of TarnoMaxWrapper.hpp, which includes it at its end.

#include "hosts/max/TarnoMaxWrapper.hpp"

namespace tarno::client
{

template <typename ClientWrapperT>
template <std::size_t N>
void TarnoMaxWrapper<ClientWrapperT>::invokeMessage(Self* x, t_symbol* selector, long argc,
                                                    t_atom* argv)
{
    impl::CriticalScope lock(x->critical());
    impl::containExceptions(x->hostObject(), selector ? selector->s_name : "message",
                            [&] { x->template invokeMessageImpl<N>(selector, argc, argv); });
}

template <typename ClientWrapperT>
template <std::size_t N>
void TarnoMaxWrapper<ClientWrapperT>::invokeMessageImpl(t_symbol* selector, long, t_atom*)
{
    // The lock does not stop a message that loops back on the sending thread, which already holds
    // the region; this flag does.
    if (mSending)
    {
        refuseFeedback(selector ? selector->s_name : "message");
        return;
    }
    if (!mClient.hasClient())
        return;
    // Hands the client the current parameter values first, so the message acts on them.
    mClient.setParams(mParams.view());
    const auto message = std::get<N>(Client::getMessageDescriptors());
    auto result = message.invoke(mClient.client());
    // A message's warnings are shown whatever the warnings attribute.
    if (printResult(this->hostObject(), result, true) && !mControlOutlets.empty())
    {
        impl::SendingScope sending(mSending);
        outlet_anything(mControlOutlets.front(), selector, 0, nullptr);
    }
}

template <typename ClientWrapperT> void TarnoMaxWrapper<ClientWrapperT>::doReset(Self* x)
{
    impl::CriticalScope lock(x->critical());
    impl::containExceptions(
        x->hostObject(), "reset",
        [&]
        {
            // Values go in before any observer is told, so one that reads an attribute back finds
            // the restored value. mWarnings lies outside the parameter set and keeps its setting.
            x->mParams.view().values() = x->mParamSnapshot;
            x->mParams.view().forEachParamImpl(
                [x](const auto& entry, auto)
                { object_attr_touch(x->hostObject(), gensym(lowerCase(entry.name).c_str())); });
            object_attr_touch(x->hostObject(), gensym("latency"));
        });
}

template <typename ClientWrapperT> void TarnoMaxWrapper<ClientWrapperT>::doVersion(Self* x)
{
    impl::CriticalScope lock(x->critical());
    object_post(x->hostObject(), "Tarnokit, version %s", tarnoVersion());
}

template <typename ClientWrapperT>
t_max_err TarnoMaxWrapper<ClientWrapperT>::doNotify(Self* x, t_symbol*, t_symbol*, void*, void*)
{
    impl::CriticalScope lock(x->critical());
    return MAX_ERR_NONE;
}

} // namespace tarno::client
