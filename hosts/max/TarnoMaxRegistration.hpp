/*
 * Builds the host's class table once per client type, from the lists the core and the client's
 * descriptor hold at compile time. makeClass stores the new class through getClass, and create
 * later reads it from there to allocate each box. Methods go in first, then attributes, and the
 * class is registered last, when its table is complete.
 */
#pragma once

// Registration of TarnoMaxWrapper's class: every method and attribute the
// object answers to, in the order the host lists them, and the class
// registered in the "box" namespace.
// Part of TarnoMaxWrapper.hpp, which includes it at its end.

#include "hosts/max/TarnoMaxWrapper.hpp"

namespace tarno::client
{

// The static belongs to this instantiation, so each client type keeps its own class. A null
// argument only reads: a failed class_new stores nothing, and create then returns null.
template <typename ClientWrapperT>
t_class* TarnoMaxWrapper<ClientWrapperT>::getClass(t_class* c) noexcept
{
    static t_class* registered = nullptr;
    if (c != nullptr)
        registered = c;
    return registered;
}

template <typename ClientWrapperT> void TarnoMaxWrapper<ClientWrapperT>::makeClass(const char* name)
{
    // The host allocates sizeof(Self) bytes per box, and create constructs the object in place
    // there.
    getClass(class_new(name, impl::asMethod(&Self::create), impl::asMethod(&Self::destroy),
                       static_cast<long>(sizeof(Self)), nullptr, A_GIMME, 0));
    t_class* c = getClass();
    if (c == nullptr)
    {
        object_error(nullptr, "%s: the host did not create the class", name);
        return;
    }

    impl::RealTime<Self>::setup(c);
    // A client with signal inlets gets none of these four handlers.
    if constexpr (Core::kSignalInlets == 0)
    {
        class_addmethod(c, impl::asMethod(&Self::handleList), "list", A_GIMME, 0);
        class_addmethod(c, impl::asMethod(&Self::handleInt), "int", A_LONG, 0);
        class_addmethod(c, impl::asMethod(&Self::handleFloat), "float", A_FLOAT, 0);
        class_addmethod(c, impl::asMethod(&Self::handleBang), "bang", 0);
    }
    class_addmethod(c, impl::asMethod(&Self::doNotify), "notify", A_CANT, 0);
    class_addmethod(c, impl::asMethod(&object_obex_dumpout), "dumpout", A_CANT, 0);
    class_addmethod(c, impl::asMethod(&Self::doReset), "reset", 0);
    // The index arrives as a type, so its value can select invokeMessage<N> at compile time:
    // message 0 is bound to invokeMessage<0>.
    Core::forEachMessage(
        [c](const std::string& message, auto index)
        {
            class_addmethod(c,
                            impl::asMethod(&Self::template invokeMessage<decltype(index)::value>),
                            message.c_str(), A_GIMME, 0);
        });
    class_addmethod(c, impl::asMethod(&Self::doVersion), "version", 0);

    // The host writes an offset attribute with the size its type names:
    // "long" is the target's long, which is what the member is.
    t_object* warnings =
        attr_offset_new("warnings", gensym("long"), 0, nullptr, nullptr, warningsOffset());
    class_addattr(c, warnings);
    // Both bounds are active: 5 is stored as 1, and -2 as 0.
    attr_addfilter_clip(class_attr_get(c, gensym("warnings")), 0.0, 1.0, 1, 1);
    class_attr_addattr_parse(c, "warnings", "style", gensym("symbol"), 0, "onoff");
    class_attr_addattr_format(c, "warnings", "label", gensym("symbol"), 0, "s",
                              gensym_tr("Report Warnings"));

    ClientWrapperT::descript.template iterateImpl<SetupAttribute>();
    impl::forEachIndex(
        [c](auto index)
        {
            constexpr std::size_t I = decltype(index)::value;
            const auto& value = Core::kReadOnlyValues[I];
            class_addattr(c,
                          attribute_new(value.name, gensym("long"), 0,
                                        impl::asMethod(&Self::template getReadOnly<I>), nullptr));
            class_attr_addattr_format(c, value.name, "label", gensym("symbol"), 0, "s",
                                      gensym_tr(value.label));
        },
        std::make_index_sequence<Core::kReadOnlyValues.size()>{});

    class_addmethod(c, impl::asMethod(&stdinletinfo), "inletinfo", A_CANT, 0);
    class_dumpout_wrap(c);
    class_register(gensym("box"), c);
}

// The host reads and writes the switch directly at this distance from the record's start, so it is
// the sum of two offsets: with mCore at 400 and the member 16 bytes into it, 416.
template <typename ClientWrapperT> long TarnoMaxWrapper<ClientWrapperT>::warningsOffset() noexcept
{
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
#endif
    return static_cast<long>(offsetof(Self, mCore) + Core::warningsOffset());
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
}

} // namespace tarno::client
