/*
 * Carries each message from a static Pd method to the instance behind object->self, and from there
 * into mParams or the client. A value goes through setParameter, which checks its atoms before the
 * setter for the parameter's kind stores it and shows the outcome. The setters leave the client
 * alone; doMessage hands it the current values before invoking a client message. mCreationComplete
 * decides whether a count's maximum may still change. Setting, reading and listing all take their
 * parameter names from forEachParameterName, so they stay in step.
 */
#pragma once

// Messages and parameters of TarnoPdWrapper. Every parameter is a message
// under its lower-cased name ("trackprob 0.7"), clamped and reported as the
// parameter's kind says, and count parameters add a creation-only
// "max<name>"; the same setters apply the "@name value" creation arguments.
// "get NAME" replies "NAME value" on the info outlet; "warnings", "reset",
// "version" and the client's own messages (acknowledged on the info outlet)
// complete the set.
// Part of TarnoPdWrapper.hpp, which includes it at its end.

#include "hosts/pd/TarnoPdWrapper.hpp"

namespace tarno::pd
{

// ---- Setting parameters ------------------------------------------------------

template <typename ClientWrapperT>
template <std::size_t I>
bool TarnoPdWrapper<ClientWrapperT>::setParameter(int argc, const t_atom* argv, bool maximum)
{
    using Kind = typename ParamDescType::template KindType<I>;
    // A count's second value (its maximum) is read only at creation.
    const bool takesTwo =
        std::is_same_v<Kind, client::LongRuntimeMaxT> && !maximum && !mCreationComplete;
    // For a count given "5 10" at creation, used is 2 and both atoms are checked. After creation
    // the same message gives 1, and the 10 is neither checked nor read. With no atoms the loop is
    // skipped and the setter decides what an empty message means.
    const int used = std::min(argc, takesTwo ? 2 : 1);
    // All values are checked before any is stored, so a count given "5 foo" at creation keeps its
    // old value and its old maximum.
    for (int k = 0; k < used; ++k)
        if (!checkNumber<I>(argv[k], maximum))
            return false;
    if constexpr (std::is_same_v<Kind, client::LongRuntimeMaxT>)
    {
        // The maximum flag matters for counts alone, since forEachParameterName gives no other
        // kind a "max" name.
        if (maximum)
            setMaxImpl<I>(argc, argv);
        else
            setRuntimeMax<I>(argc, argv);
    }
    else
    {
        setPlain<Kind, I>(argc, argv);
    }
    return true;
}

// Reports the first thing wrong with one atom under the name the user typed, "max" prefix
// included, and stores nothing itself.
template <typename ClientWrapperT>
template <std::size_t I>
bool TarnoPdWrapper<ClientWrapperT>::checkNumber(const t_atom& atom, bool maximum)
{
    using Kind = typename ParamDescType::template KindType<I>;
    const auto& entry = ClientWrapperT::descript.template entry<I>();
    const std::string name = (maximum ? "max" : "") + client::lowerCase(entry.name);
    if (!isNumber(atom))
    {
        const std::string text = name + ": '" + atomText(atom) + "' is not a number; ignored";
        postError(mOwner, sClassName, text.c_str());
        return false;
    }
    // Whole-number kinds need no such test: truncateToLong turns a NaN into 0 and holds an
    // infinity at the end of the integer range. A float parameter would store either as it stands.
    if (std::is_same_v<Kind, client::FloatT> && !std::isfinite(numberOf(atom)))
    {
        const std::string text = name + ": " + atomText(atom) + " is not a finite number; ignored";
        postError(mOwner, sClassName, text.c_str());
        return false;
    }
    return true;
}

// Stores a parameter that is a single value. Without an atom it goes back to the descriptor's
// default, or to option 0 for an enumeration.
template <typename ClientWrapperT>
template <typename Kind, std::size_t I>
void TarnoPdWrapper<ClientWrapperT>::setPlain(int argc, const t_atom* argv)
{
    using Value = typename ParamDescType::template ValueType<I>;
    ParamSetViewType& view = mParams.view();
    const auto& entry = ClientWrapperT::descript.template entry<I>();

    // With warnings off, reportTarget gives the view nowhere to write, yet printResult still reads
    // the slot. Clearing it first keeps an earlier set's result from being shown again.
    mResultSlot.reset();
    Value v;
    if constexpr (std::is_same_v<Kind, client::FloatT>)
        v = argc >= 1 ? numberOf(argv[0]) : entry.defaultValue;
    else if constexpr (std::is_same_v<Kind, client::EnumT>)
        v = argc >= 1 ? truncateToLong(numberOf(argv[0])) : 0;
    else
        v = argc >= 1 ? truncateToLong(numberOf(argv[0])) : entry.defaultValue;

    // An enumeration's constraint holds the index to its options silently.
    view.template set<I>(v, reportTarget());
    printResult(mResultSlot, false);
}

// Sets a count's current value and, during creation, its maximum too. An empty message changes
// nothing, unlike in setPlain, where it restores the default.
template <typename ClientWrapperT>
template <std::size_t I>
void TarnoPdWrapper<ClientWrapperT>::setRuntimeMax(int argc, const t_atom* argv)
{
    if (argc == 0)
        return;
    mResultSlot.reset();
    const std::int64_t v = truncateToLong(numberOf(argv[0]));
    // Without a second atom the value stands in as the requested maximum. At creation "5 10" gives
    // v = 5 and requestedMax = 10, while "5" gives 5 and 5; after creation both give 5 and 5, and
    // the last argument tells countAfterSet that creation is over.
    const std::int64_t requestedMax =
        !mCreationComplete && argc >= 2 ? truncateToLong(numberOf(argv[1])) : v;
    storeCount<I>(client::impl::countAfterSet(mParams.view().template get<I>(), v, requestedMax,
                                              !mCreationComplete));
}

// Handles "max<name>", which can take effect only while the constructor is still reading the
// creation arguments.
template <typename ClientWrapperT>
template <std::size_t I>
void TarnoPdWrapper<ClientWrapperT>::setMaxImpl(int argc, const t_atom* argv)
{
    const auto& entry = ClientWrapperT::descript.template entry<I>();
    const std::string name = "max" + client::lowerCase(entry.name);
    if (argc == 0 || mCreationComplete)
    {
        // This is a local result, so mResultSlot stays untouched. Being a warning, it is shown
        // only when the warnings switch is on.
        const client::Result refused(client::Result::kWarning, name,
                                     " attribute can only be set at object instantiation");
        printResult(refused, false);
        return;
    }
    // An empty optional means there is nothing to store, and the count stays as it was.
    if (const auto next = client::impl::countAfterMaximumSet(mParams.view().template get<I>(),
                                                             truncateToLong(numberOf(argv[0]))))
        storeCount<I>(*next);
}

// The last step of both count setters: value and maximum are written together as one parameter
// value, so the view checks them as a pair.
template <typename ClientWrapperT>
template <std::size_t I>
void TarnoPdWrapper<ClientWrapperT>::storeCount(client::LongRuntimeMaxParam next)
{
    mParams.view().template set<I>(next, reportTarget());
    printResult(mResultSlot, false);
}

template <typename ClientWrapperT>
bool TarnoPdWrapper<ClientWrapperT>::setWarnings(int argc, const t_atom* argv)
{
    if (argc < 1 || !isNumber(argv[0]))
    {
        const std::string text = "warnings: needs 0 or 1" +
                                 (argc < 1 ? std::string() : ", got '" + atomText(argv[0]) + "'");
        postError(mOwner, sClassName, text.c_str());
        return false;
    }
    // Truncation comes before the clamp, so 0.9 gives 0, 5 gives 1 and -3 gives 0.
    mWarnings =
        static_cast<long>(std::clamp<std::int64_t>(truncateToLong(numberOf(argv[0])), 0, 1));
    return true;
}

// ---- Settings by name --------------------------------------------------------

template <typename ClientWrapperT>
template <typename F>
void TarnoPdWrapper<ClientWrapperT>::forEachParameterName(F&& f)
{
    client::impl::forEachIndex(
        [&](auto index)
        {
            // The index arrives as a type, not a number, so that f can use it as a template
            // argument. The std::false_type and std::true_type flags serve the same end in "if
            // constexpr".
            constexpr std::size_t I = decltype(index)::value;
            using Kind = typename ParamDescType::template KindType<I>;
            const std::string own =
                client::lowerCase(ClientWrapperT::descript.template entry<I>().name);
            f(own, index, std::false_type{});
            if constexpr (std::is_same_v<Kind, client::LongRuntimeMaxT>)
                f("max" + own, index, std::true_type{});
        },
        std::make_index_sequence<ParamDescType::size>{});
}

// Names are compared exactly with the lower-cased ones, so "@TrackProb" does not match
// "trackprob".
template <typename ClientWrapperT>
bool TarnoPdWrapper<ClientWrapperT>::setByName(const char* name, int argc, const t_atom* argv)
{
    if (std::string(name) == "warnings")
    {
        setWarnings(argc, argv);
        // True means that the name is known, even if setWarnings refused the value; otherwise the
        // caller would add a "no such parameter" error to the one already shown.
        return true;
    }
    bool found = false;
    forEachParameterName(
        [&](const std::string& own, auto index, auto maximum)
        {
            // The walk cannot be stopped early, so found makes the remaining names do nothing
            // after the first match.
            if (found || own != name)
                return;
            found = true;
            setParameter<decltype(index)::value>(argc, argv, maximum);
        });
    return found;
}

template <typename ClientWrapperT>
std::optional<t_atom> TarnoPdWrapper<ClientWrapperT>::valueByName(const std::string& name) const
{
    std::optional<t_atom> value;
    auto number = [](double v)
    {
        t_atom atom;
        atom.a_type = A_FLOAT;
        // Where t_float is 32 bits wide, whole numbers above 2^24 may be rounded: 16777217 is
        // replied as 16777216.
        atom.a_w.w_float = static_cast<t_float>(v);
        return atom;
    };
    if (name == "warnings")
        return number(static_cast<double>(mWarnings));
    // A fixed reply that can be read but not set, as setByName has no case for it.
    if (name == "latency")
        return number(0.0);
    forEachParameterName(
        [&](const std::string& own, auto index, auto maximum)
        {
            constexpr std::size_t I = decltype(index)::value;
            using Kind = typename ParamDescType::template KindType<I>;
            if (own != name)
                return;
            const auto& v = mParams.view().template get<I>();
            // A count holds two numbers under two names: "max<name>" reads the maximum and the
            // plain name the current value. The other kinds convert directly.
            if constexpr (!std::is_same_v<Kind, client::LongRuntimeMaxT>)
                value = number(static_cast<double>(v));
            else if constexpr (decltype(maximum)::value)
                value = number(static_cast<double>(v.max()));
            else
                value = number(static_cast<double>(v.value));
        });
    return value;
}

template <typename ClientWrapperT>
std::vector<std::string> TarnoPdWrapper<ClientWrapperT>::settingNames()
{
    std::vector<std::string> names;
    forEachParameterName([&](const std::string& own, auto, auto) { names.push_back(own); });
    // These two are not parameters and must match the names valueByName tests for by hand; a name
    // listed here alone would make a bare "get" report an error.
    names.push_back("warnings");
    names.push_back("latency");
    return names;
}

template <typename ClientWrapperT>
void TarnoPdWrapper<ClientWrapperT>::replyValue(const std::string& name)
{
    std::optional<t_atom> value = valueByName(name);
    if (!value)
    {
        std::string text = "get: no setting named '" + name + "'; known:";
        for (const std::string& known : settingNames())
            text += " " + known;
        postError(mOwner, sClassName, text.c_str());
        return;
    }
    // The atom is a local copy, so a message set off by this reply cannot change what is being
    // sent, even if it sets the same parameter.
    outlet_anything(mInfoOutlet, gensym(name.c_str()), 1, &*value);
}

// ---- Pd's methods ------------------------------------------------------------

template <typename ClientWrapperT>
template <std::size_t I>
void TarnoPdWrapper<ClientWrapperT>::doParameter(Object* object, t_symbol*, int argc, t_atom* argv)
{
    // self is null until the constructor has finished, and again after destroy.
    if (object->self)
        containExceptions(object, "parameter",
                          [&] { object->self->template setParameter<I>(argc, argv, false); });
}

template <typename ClientWrapperT>
template <std::size_t I>
void TarnoPdWrapper<ClientWrapperT>::doMaximum(Object* object, t_symbol*, int argc, t_atom* argv)
{
    if (object->self)
        containExceptions(object, "parameter",
                          [&] { object->self->template setParameter<I>(argc, argv, true); });
}

template <typename ClientWrapperT>
void TarnoPdWrapper<ClientWrapperT>::doWarnings(Object* object, t_symbol*, int argc, t_atom* argv)
{
    if (object->self)
        object->self->setWarnings(argc, argv);
}

template <typename ClientWrapperT>
void TarnoPdWrapper<ClientWrapperT>::doGet(Object* object, t_symbol*, int argc, t_atom* argv)
{
    Self* x = object->self;
    if (x == nullptr)
        return;
    containExceptions(object, "get",
                      [&]
                      {
                          if (argc == 0)
                          {
                              for (const std::string& name : settingNames())
                                  x->replyValue(name);
                              return;
                          }
                          // A symbol's name is read directly because atom_string may add
                          // backslashes to special characters, which would spoil the exact
                          // comparison. A number is looked up by its text and reported as unknown
                          // if no setting has that name.
                          for (int i = 0; i < argc; ++i)
                              x->replyValue(argv[i].a_type == A_SYMBOL
                                                ? std::string(argv[i].a_w.w_symbol->s_name)
                                                : atomText(argv[i]));
                      });
}

template <typename ClientWrapperT> void TarnoPdWrapper<ClientWrapperT>::doReset(Object* object)
{
    // The snapshot was taken after the constructor had constrained the values, so it is copied
    // back without another check. mWarnings is not part of it and keeps its setting.
    if (object->self)
        object->self->mParams.view().values() = object->self->mParamSnapshot;
}

template <typename ClientWrapperT> void TarnoPdWrapper<ClientWrapperT>::doVersion(Object* object)
{
    const std::string text = std::string("Tarnokit, version ") + client::tarnoVersion();
    postLine(object, sClassName, text.c_str());
    // The console line needs no instance, but the reply does, since the outlet belongs to it.
    if (object->self)
    {
        t_atom atom;
        atom.a_type = A_SYMBOL;
        atom.a_w.w_symbol = gensym(client::tarnoVersion());
        outlet_anything(object->self->mInfoOutlet, gensym("version"), 1, &atom);
    }
}

// ---- The client's messages ---------------------------------------------------

template <typename ClientWrapperT>
template <std::size_t N>
void TarnoPdWrapper<ClientWrapperT>::doMessage(Object* object, t_symbol* selector, int, t_atom*)
{
    Self* x = object->self;
    if (x == nullptr)
        return;
    containExceptions(object, selector->s_name,
                      [&]
                      {
                          // Tested before the client is touched, because the message could change
                          // the client while sendOutputs is still working through its rows.
                          if (x->mSending)
                          {
                              x->refuseFeedback(selector->s_name);
                              return;
                          }
                          if (!x->mClient.hasClient())
                              return;
                          // Parameter messages change only mParams, so the client is given the
                          // current values before it acts on the message.
                          x->mClient.setParams(x->mParams.view());
                          const auto message = std::get<N>(Client::getMessageDescriptors());
                          auto result = message.invoke(x->mClient.client());
                          if (x->checkResult(result))
                          {
                              // The acknowledgement carries the message's own name, so a cord from
                              // the info outlet back to the object would call this method again.
                              // With the flag set, that second call ends in refuseFeedback instead
                              // of repeating without end.
                              SendingScope sending(x->mSending);
                              outlet_anything(x->mInfoOutlet, selector, 0, nullptr);
                          }
                      });
}

// Warnings are shown here whatever the warnings switch says, unlike in printResult, and still
// count as success. An error or a cancelled job gets no acknowledgement.
template <typename ClientWrapperT>
bool TarnoPdWrapper<ClientWrapperT>::checkResult(const client::Result& result)
{
    switch (result.status())
    {
    case client::Result::kOk:
        return true;
    case client::Result::kWarning:
        postWarning(mOwner, sClassName, result.message().c_str());
        return true;
    case client::Result::kError:
        postError(mOwner, sClassName, result.message().c_str());
        return false;
    case client::Result::kCancelled:
        postLine(mOwner, sClassName, "Job cancelled");
        return false;
    }
    // Reached only by a status outside the four cases, which counts as not acknowledged.
    return false;
}

} // namespace tarno::pd
