#pragma once

// Messages of TarnoMaxWrapper: the client's own messages (each echoed from
// the leftmost outlet when it succeeds), "reset", "version" and "notify".
// Each does its work on the object inside the region and leaves it before
// the console, the echo or the attribute touches, which can run other code.
// Part of TarnoMaxWrapper.hpp, which includes it at its end.

#include "hosts/max/TarnoMaxWrapper.hpp"

namespace tarno::client
{

// The message's arguments are not used: the clients' messages take none.
template <typename ClientWrapperT>
template <std::size_t N>
void TarnoMaxWrapper<ClientWrapperT>::invokeMessage(Self* x, t_symbol* selector, long, t_atom*)
{
    const char* name = selector ? selector->s_name : "message";
    impl::Failure failure;
    Result result;
    typename Core::Outgoing* echo = nullptr;
    {
        impl::CriticalScope lock(x->critical());
        if (x->mCore.sendingHere())
        {
            lock.leave();
            x->refuseFeedback(name);
            return;
        }
        impl::runContained(
            [&]
            {
                result = x->mCore.template invoke<N>();
                if (Core::goesOn(result) && x->echoOutlet() != nullptr)
                    echo = &x->mCore.beginSending();
            },
            failure);
    }
    if (failure)
        impl::reportFailure(x->hostObject(), name, failure.text());
    // A message's warnings are shown whatever the warnings attribute.
    x->printResult(result, true);
    if (echo == nullptr)
        return;
    outlet_anything(x->echoOutlet(), selector, 0, nullptr);
    echo->finished();
}

template <typename ClientWrapperT> void TarnoMaxWrapper<ClientWrapperT>::doReset(Self* x)
{
    {
        impl::CriticalScope lock(x->critical());
        x->mCore.reset();
    }
    impl::containExceptions(x->hostObject(), "reset",
                            [&]
                            {
                                x->printResult(x->parametersChanged(), false);
                                Core::forEachParameterName(
                                    [x](const std::string& name, auto, auto maximum)
                                    {
                                        if constexpr (!decltype(maximum)::value)
                                            object_attr_touch(x->hostObject(),
                                                              gensym(name.c_str()));
                                    });
                                object_attr_touch(x->hostObject(), gensym("latency"));
                            });
}

// The version is the build's and needs nothing of the object's state.
template <typename ClientWrapperT> void TarnoMaxWrapper<ClientWrapperT>::doVersion(Self* x)
{
    object_post(x->hostObject(), "Tarnokit, version %s", tarnoVersion());
}

template <typename ClientWrapperT>
t_max_err TarnoMaxWrapper<ClientWrapperT>::doNotify(Self*, t_symbol*, t_symbol*, void*, void*)
{
    return MAX_ERR_NONE;
}

} // namespace tarno::client
