#pragma once

// Attributes of TarnoMaxWrapper: one per client parameter, under its
// lower-cased name, with a getter and a setter that clamp and report as the
// parameter's kind says (the rules are the core's); count parameters add a
// creation-only "max<name>". A getter copies the value under the region
// and makes the host's atoms outside it; a setter stores under the region,
// and shows what the constraints said and tells the attribute's observers
// outside it.
// Part of TarnoMaxWrapper.hpp, which includes it at its end.

#include "hosts/max/TarnoMaxWrapper.hpp"

namespace tarno::client
{

namespace impl
{

// Hands a getter's one value to the host: in the storage the host supplied,
// or in storage allocated here.
template <typename Write> t_max_err answerAttribute(long* count, t_atom** values, Write&& write)
{
    char allocated = 0;
    if (atom_alloc_array(1, count, values, &allocated) != MAX_ERR_NONE || *values == nullptr)
        return MAX_ERR_GENERIC;
    write(*values);
    return MAX_ERR_NONE;
}

} // namespace impl

template <typename ClientWrapperT>
template <typename Kind, std::size_t I>
struct TarnoMaxWrapper<ClientWrapperT>::Getter
{
    static t_max_err get(Self* x, t_object*, long* count, t_atom** values)
    {
        typename Core::template ValueOf<I> value;
        {
            impl::CriticalScope lock(x->critical());
            value = x->mCore.template value<I>();
        }
        return impl::answerAttribute(count, values,
                                     [&](t_atom* atom)
                                     {
                                         if constexpr (std::is_same_v<Kind, LongRuntimeMaxT>)
                                             atom_setlong(atom, value.value);
                                         else if constexpr (std::is_same_v<Kind, FloatT>)
                                             atom_setfloat(atom, value);
                                         else
                                             atom_setlong(atom, value);
                                     });
    }
};

template <typename ClientWrapperT>
template <typename Kind, std::size_t I>
struct TarnoMaxWrapper<ClientWrapperT>::Setter
{
    static t_max_err set(Self* x, t_object*, long count, t_atom* values)
    {
        // A count with no value changes nothing and touches nothing.
        if (std::is_same_v<Kind, LongRuntimeMaxT> && count == 0)
            return MAX_ERR_NONE;
        impl::Failure failure;
        Result result;
        {
            impl::CriticalScope lock(x->critical());
            impl::runContained([&] { result = x->template setParameter<Kind, I>(count, values); },
                               failure);
        }
        // A signal client builds its new analysis off the region; it may
        // re-clamp the hop, whose observers hear of it too.
        Result rebuilt;
        if constexpr (Core::kSignalInlets > 0)
            if (!failure)
                impl::runContained([&] { rebuilt = x->parametersChanged(); }, failure);
        if (failure)
            impl::reportFailure(x->hostObject(), "attribute", failure.text());
        x->printResult(result, false);
        x->printResult(rebuilt, false);
        object_attr_touch(x->hostObject(), gensym("latency"));
        if constexpr (Core::kSignalInlets > 0)
            object_attr_touch(x->hostObject(), gensym("hop"));
        return MAX_ERR_NONE;
    }
};

template <typename ClientWrapperT>
template <typename Kind, std::size_t I>
Result TarnoMaxWrapper<ClientWrapperT>::setParameter(long count, t_atom* values)
{
    if constexpr (std::is_same_v<Kind, LongRuntimeMaxT>)
    {
        const std::int64_t v = atom_getlong(values);
        const std::int64_t requestedMax =
            mCore.creating() && count >= 2 ? atom_getlong(values + 1) : v;
        return mCore.template setCount<I>(v, requestedMax);
    }
    else
    {
        typename Core::template ValueOf<I> v = Core::template valueWhenEmpty<I>();
        if (count >= 1)
        {
            if constexpr (std::is_same_v<Kind, FloatT>)
                v = atom_getfloat(values);
            else
                v = atom_getlong(values);
        }
        return mCore.template setPlain<I>(v);
    }
}

template <typename ClientWrapperT>
template <std::size_t I>
t_max_err TarnoMaxWrapper<ClientWrapperT>::getMax(Self* x, t_object*, long* count, t_atom** values)
{
    std::int64_t maximum = 0;
    {
        impl::CriticalScope lock(x->critical());
        maximum = x->mCore.template value<I>().max();
    }
    // Written whoever supplied the storage: a host that hands in its own
    // atom must not read back whatever it held before.
    return impl::answerAttribute(count, values, [&](t_atom* atom) { atom_setlong(atom, maximum); });
}

template <typename ClientWrapperT>
template <std::size_t I>
t_max_err TarnoMaxWrapper<ClientWrapperT>::getReadOnly(Self* x, t_object*, long* count,
                                                       t_atom** values)
{
    std::int64_t value = 0;
    {
        impl::CriticalScope lock(x->critical());
        value = x->mCore.readOnlyValue(I);
    }
    return impl::answerAttribute(
        count, values, [&](t_atom* atom) { atom_setlong(atom, static_cast<t_atom_long>(value)); });
}

template <typename ClientWrapperT>
template <std::size_t I>
t_max_err TarnoMaxWrapper<ClientWrapperT>::setMax(Self* x, t_object*, long count, t_atom* values)
{
    impl::Failure failure;
    Result result;
    {
        impl::CriticalScope lock(x->critical());
        impl::runContained(
            [&]
            {
                result = x->mCore.template setCountMaximum<I>(
                    count >= 1 ? std::optional<std::int64_t>(atom_getlong(values)) : std::nullopt);
            },
            failure);
    }
    if (failure)
        impl::reportFailure(x->hostObject(), "attribute", failure.text());
    x->printResult(result, false);
    return MAX_ERR_NONE;
}

template <typename ClientWrapperT>
template <std::size_t I, typename Kind>
struct TarnoMaxWrapper<ClientWrapperT>::SetupAttribute
{
    template <typename Entry> void operator()(const Entry& entry) const
    {
        t_class* c = getClass();
        const std::string name = lowerCase(entry.name);
        // asMethod erases the handlers' types, so the compiler no longer checks them: get and set
        // must keep exactly the argument lists the host uses for attribute accessors.
        t_object* attr = attribute_new(name.c_str(), gensym(typeSymbol()), 0,
                                       impl::asMethod(&Getter<Kind, I>::get),
                                       impl::asMethod(&Setter<Kind, I>::set));
        class_addattr(c, attr);
        // The label is attached by looking the attribute up by name, so class_addattr must come
        // first. The same holds for what decorateAttr adds.
        class_attr_addattr_format(c, name.c_str(), "label", gensym("symbol"), 0, "s",
                                  gensym_tr(entry.label));
        decorateAttr(entry, name);
    }

    static const char* typeSymbol()
    {
        return std::is_same_v<Kind, FloatT> ? "float64" : "atom_long";
    }

    template <typename Entry> void decorateAttr(const Entry& entry, const std::string& name) const
    {
        t_class* c = getClass();
        if constexpr (std::is_same_v<Kind, LongRuntimeMaxT>)
        {
            const std::string maxName = "max" + name;
            t_object* attr = attribute_new(maxName.c_str(), gensym("atom"), 0,
                                           impl::asMethod(&Self::template getMax<I>),
                                           impl::asMethod(&Self::template setMax<I>));
            class_addattr(c, attr);
            // This string dies with the block; gensym_tr interns the text, so the host keeps no
            // pointer into it.
            const std::string label = std::string("Maximum ") + entry.label;
            class_attr_addattr_format(c, maxName.c_str(), "label", gensym("symbol"), 0, "s",
                                      gensym_tr(label.c_str()));
        }
        else if constexpr (std::is_same_v<Kind, EnumT>)
        {
            // Each option is quoted because the host parses the list into atoms, and an option
            // containing a space would otherwise split in two. Options Low and Very High become
            // "Low" "Very High" with a trailing space.
            std::string options;
            for (std::int64_t i = 0; i < entry.numOptions; ++i)
            {
                options += '"';
                options += entry.options[static_cast<std::size_t>(i)];
                options += "\" ";
            }
            class_attr_addattr_parse(c, name.c_str(), "style", gensym("symbol"), 0, "enum");
            class_attr_addattr_parse(c, name.c_str(), "style", gensym("symbol"), 0, "enumindex");
            class_attr_addattr_parse(c, name.c_str(), "enumvals", gensym("atom"), 0,
                                     options.c_str());
        }
    }
};

} // namespace tarno::client
