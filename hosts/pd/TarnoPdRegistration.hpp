/*
 * Creates the two Pd classes and fills their method tables, choosing at compile time between
 * signal and list input. Both class pointers are static and shared by every box of one client
 * type: create allocates from sClass and the constructor makes its proxies from sProxyClass, so
 * setup has to run before the first box. Client messages and parameters are registered by walking
 * the core's own names.
 */
#pragma once

// Registration of TarnoPdWrapper's class: the object's class with every
// method it answers to (lists and numbers, "dsp", the messages, one message
// per parameter), and the class of its proxy inlets.
// Part of TarnoPdWrapper.hpp, which includes it at its end.

#include "hosts/pd/TarnoPdWrapper.hpp"

namespace tarno::pd
{

template <typename ClientWrapperT> void TarnoPdWrapper<ClientWrapperT>::setup(const char* className)
{
    // Only the pointer is kept, and later console lines read it, so the string must outlive the
    // class.
    sClassName = className;
    sClass = class_new(gensym(className), reinterpret_cast<t_newmethod>(asMethod(&Self::create)),
                       asMethod(&Self::destroy), sizeof(Object), CLASS_DEFAULT, A_GIMME, A_NULL);
    const std::string proxyName = std::string(className) + " inlet";
    sProxyClass = class_new(gensym(proxyName.c_str()), nullptr, nullptr, sizeof(InletProxy),
                            CLASS_PD, A_NULL);
    if (sClass == nullptr || sProxyClass == nullptr)
    {
        postError(nullptr, className, "Pd did not create the class");
        return;
    }

    if constexpr (Core::kSignalInlets > 0)
    {
        CLASS_MAINSIGNALIN(sClass, Object, signalIn);
    }
    else
    {
        class_addlist(sClass, asMethod(&Self::doList));
        class_addfloat(sClass, asMethod(&Self::doFloat));
    }
    // A_CANT keeps patches from sending "dsp" themselves, since its argument is a raw pointer to
    // signals.
    class_addmethod(sClass, asMethod(&Self::doDsp), gensym("dsp"), A_CANT, A_NULL);
    class_addmethod(sClass, asMethod(&Self::doReset), gensym("reset"), A_NULL);
    Core::forEachMessage(
        [](const std::string& message, auto index)
        {
            // The argument types listed must match the method's signature, because asMethod hides
            // it from the compiler: A_GIMME passes selector, count and atoms, A_NULL alone just
            // the object.
            class_addmethod(sClass, asMethod(&Self::template doMessage<decltype(index)::value>),
                            gensym(message.c_str()), A_GIMME, A_NULL);
        });
    class_addmethod(sClass, asMethod(&Self::doVersion), gensym("version"), A_NULL);
    class_addmethod(sClass, asMethod(&Self::doGet), gensym("get"), A_GIMME, A_NULL);
    class_addmethod(sClass, asMethod(&Self::doWarnings), gensym("warnings"), A_GIMME, A_NULL);
    Core::forEachParameterName(
        [](const std::string& name, auto index, auto maximum)
        {
            constexpr std::size_t I = decltype(index)::value;
            if constexpr (decltype(maximum)::value)
                class_addmethod(sClass, asMethod(&Self::template doMaximum<I>),
                                gensym(name.c_str()), A_GIMME, A_NULL);
            else
                class_addmethod(sClass, asMethod(&Self::template doParameter<I>),
                                gensym(name.c_str()), A_GIMME, A_NULL);
        });

    if constexpr (Core::kSignalInlets == 0)
    {
        class_addlist(sProxyClass, asMethod(&Self::proxyList));
        class_addfloat(sProxyClass, asMethod(&Self::proxyFloat));
        // Without its own method a bang would reach proxyList as an empty list, and the note would
        // be lost.
        class_addbang(sProxyClass, asMethod(&Self::proxyBang));
        class_addanything(sProxyClass, asMethod(&Self::proxyAnything));
    }
}

} // namespace tarno::pd
