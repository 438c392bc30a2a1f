/*
 * Registers the client's parameters as host attributes and routes each read or write to the
 * parameter set held in mParams. SetupAttribute runs per parameter and binds handlers instantiated
 * for that parameter's kind and index, so a handler needs no lookup by name at run time. The
 * static handlers take the object's critical region and, for writes, contain exceptions before
 * passing on to setPlain, setRuntimeMax or setMaxImpl. Those build the new value, store it through
 * the view and print what the constraints left in mResultSlot. mCreationComplete decides whether a
 * count's ceiling may still move.
 */
#pragma once

// Attributes of TarnoMaxWrapper: one per client parameter, under its
// lower-cased name, with a getter and a setter that clamp and report as the
// parameter's kind says; count parameters add a creation-only "max<name>".
// Part of TarnoMaxWrapper.hpp, which includes it at its end.

#include "hosts/max/TarnoMaxWrapper.hpp"

namespace tarno::client
{

template <typename ClientWrapperT>
template <typename Kind, std::size_t I>
struct TarnoMaxWrapper<ClientWrapperT>::Getter
{
    // For a count parameter only the count itself is returned; its ceiling is read through getMax.
    static t_max_err get(Self* x, t_object*, long* count, t_atom** values)
    {
        // Held until the return, so a set on the host's other thread cannot change the parameter
        // while it is being copied into the atom.
        impl::CriticalScope lock(x->critical());
        char allocated = 0;
        // Uses the caller's atom when one is handed in and allocates one otherwise. Memory
        // allocated here is not released here: it goes back to the caller with the value.
        if (atom_alloc_array(1, count, values, &allocated) != MAX_ERR_NONE || *values == nullptr)
            return MAX_ERR_GENERIC;
        const auto& value = x->mParams.view().template get<I>();
        if constexpr (std::is_same_v<Kind, LongRuntimeMaxT>)
            atom_setlong(*values, value.value);
        else if constexpr (std::is_same_v<Kind, FloatT>)
            atom_setfloat(*values, value);
        else
            atom_setlong(*values, value);
        return MAX_ERR_NONE;
    }
};

template <typename ClientWrapperT>
template <typename Kind, std::size_t I>
struct TarnoMaxWrapper<ClientWrapperT>::Setter
{
    // Returns MAX_ERR_NONE even when the body threw: the failure reaches the user as a console
    // line, not through the return code.
    static t_max_err set(Self* x, t_object*, long count, t_atom* values)
    {
        impl::CriticalScope lock(x->critical());
        impl::containExceptions(x->hostObject(), "attribute",
                                [&]
                                {
                                    if constexpr (std::is_same_v<Kind, LongRuntimeMaxT>)
                                        x->template setRuntimeMax<I>(count, values);
                                    else
                                        x->template setPlain<Kind, I>(count, values);
                                });
        return MAX_ERR_NONE;
    }
};

template <typename ClientWrapperT>
template <std::size_t I>
t_max_err TarnoMaxWrapper<ClientWrapperT>::getMax(Self* x, t_object*, long* count, t_atom** values)
{
    impl::CriticalScope lock(x->critical());
    char allocated = 0;
    if (atom_alloc_array(1, count, values, &allocated) != MAX_ERR_NONE || *values == nullptr)
        return MAX_ERR_GENERIC;
    // Written whoever supplied the storage: a host that hands in its own
    // atom must not read back whatever it held before.
    atom_setlong(*values, x->mParams.view().template get<I>().max());
    return MAX_ERR_NONE;
}

// The creation-only rule is applied in setMaxImpl, not here, so a late call still arrives and is
// answered there.
template <typename ClientWrapperT>
template <std::size_t I>
t_max_err TarnoMaxWrapper<ClientWrapperT>::setMax(Self* x, t_object*, long count, t_atom* values)
{
    impl::CriticalScope lock(x->critical());
    impl::containExceptions(x->hostObject(), "attribute",
                            [&] { x->template setMaxImpl<I>(count, values); });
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

template <typename ClientWrapperT>
template <typename Kind, std::size_t I>
void TarnoMaxWrapper<ClientWrapperT>::setPlain(long count, t_atom* values)
{
    using Value = typename ParamDescType::template ValueType<I>;
    ParamSetViewType& view = mParams.view();
    const auto& entry = ClientWrapperT::descript.template entry<I>();

    // Clears what an earlier set left behind, so the print below cannot show an old message.
    mResultSlot.reset();
    Value v;
    // The count is tested before values is read, since a set may arrive without atoms; a float or
    // long parameter then returns to its entry's default.
    if constexpr (std::is_same_v<Kind, FloatT>)
        v = count >= 1 ? atom_getfloat(values) : entry.defaultValue;
    else if constexpr (std::is_same_v<Kind, EnumT>)
        v = count >= 1 ? atom_getlong(values) : 0;
    else
        v = count >= 1 ? atom_getlong(values) : entry.defaultValue;

    view.template set<I>(v, reportTarget());
    printResult(this->hostObject(), mResultSlot, false);
    object_attr_touch(this->hostObject(), gensym("latency"));
}

template <typename ClientWrapperT>
template <std::size_t I>
void TarnoMaxWrapper<ClientWrapperT>::setRuntimeMax(long count, t_atom* values)
{
    // Without an atom there is no count to write, so the parameter keeps its value instead of
    // going to a default.
    if (count == 0)
        return;
    mResultSlot.reset();
    const std::int64_t v = atom_getlong(values);
    // A second atom counts as a ceiling only during creation. With a ceiling of 4, creation
    // arguments 8 16 give count 8 and ceiling 16, and 8 alone gives ceiling 8. Once creation is
    // complete the second atom is ignored and the old ceiling stays.
    const std::int64_t requestedMax =
        !mCreationComplete && count >= 2 ? atom_getlong(values + 1) : v;
    storeCount<I>(
        impl::countAfterSet(mParams.view().template get<I>(), v, requestedMax, !mCreationComplete));
    object_attr_touch(this->hostObject(), gensym("latency"));
}

template <typename ClientWrapperT>
template <std::size_t I>
void TarnoMaxWrapper<ClientWrapperT>::setMaxImpl(long count, t_atom* values)
{
    const auto& entry = ClientWrapperT::descript.template entry<I>();
    const std::string name = "max" + lowerCase(entry.name);
    if (count == 0 || mCreationComplete)
    {
        const Result refused(Result::kWarning, name,
                             " attribute can only be set at object instantiation");
        printResult(this->hostObject(), refused, false);
        return;
    }
    // A maximum of 0 or less yields no value and nothing is stored. With a ceiling of 4, a maximum
    // of 16 raises it to 16, and a later 8 leaves it at 16.
    if (const auto next =
            impl::countAfterMaximumSet(mParams.view().template get<I>(), atom_getlong(values)))
        storeCount<I>(*next);
}

// The shared last step of both count writes: count and ceiling are stored together as one value,
// so the constraints see them as a pair.
template <typename ClientWrapperT>
template <std::size_t I>
void TarnoMaxWrapper<ClientWrapperT>::storeCount(LongRuntimeMaxParam next)
{
    mParams.view().template set<I>(next, reportTarget());
    printResult(this->hostObject(), mResultSlot, false);
}

} // namespace tarno::client
