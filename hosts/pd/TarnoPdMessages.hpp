/*
 * Pd calls a static method here with the record; each takes the instance from the record's self
 * pointer and does without it when that is null. Value changes meet in setParameter, whether they
 * come from a message or, through setByName, from a creation argument: it checks the atoms,
 * converts them to the parameter's kind, hands them to the core and prints the answer. A parameter
 * message or a reset then calls parametersChanged, so that a signal client rebuilds its analysis
 * from the new values. Replies and acknowledgements leave through mInfoOutlet.
 */
#pragma once

// Messages and parameters of TarnoPdWrapper. Every parameter is a message
// under its lower-cased name ("trackprob 0.7"), clamped and reported as the
// parameter's kind says (the rules are the core's), and count parameters
// add a creation-only "max<name>"; the same setters apply the "@name value"
// creation arguments. "get NAME" replies "NAME value" on the info outlet;
// "warnings", "reset", "version" and the client's own messages
// (acknowledged on the info outlet) complete the set.
// Part of TarnoPdWrapper.hpp, which includes it at its end.

#include "hosts/pd/TarnoPdWrapper.hpp"

namespace tarno::pd
{

// ---- Setting parameters ------------------------------------------------------

template <typename ClientWrapperT>
template <std::size_t I>
bool TarnoPdWrapper<ClientWrapperT>::setParameter(int argc, const t_atom* argv, bool maximum)
{
    using Kind = typename Core::template KindOf<I>;
    const auto& entry = ClientWrapperT::descript.template entry<I>();
    const std::string name = (maximum ? "max" : "") + client::lowerCase(entry.name);
    // A count's second value (its maximum) is read only at creation.
    const bool takesTwo =
        std::is_same_v<Kind, client::LongRuntimeMaxT> && !maximum && mCore.creating();
    // Atoms past this number are neither checked nor read. A count given as "5 20 x" uses two
    // atoms during creation and one afterwards, so the "x" is never looked at.
    const int used = std::min(argc, takesTwo ? 2 : 1);
    // All the atoms to be used are checked before the core is touched, so a count with a bad
    // maximum changes neither of the two.
    for (int k = 0; k < used; ++k)
        if (!isNumber(argv[k]))
        {
            error(name + ": '" + atomText(argv[k]) + "' is not a number; ignored");
            return false;
        }

    client::Result result;
    if constexpr (std::is_same_v<Kind, client::LongRuntimeMaxT>)
    {
        if (maximum)
        {
            // With no atom the core gets nullopt and decides itself what an empty maximum means.
            result = mCore.template setCountMaximum<I>(
                argc >= 1 ? std::optional<std::int64_t>(truncateToLong(numberOf(argv[0])))
                          : std::nullopt);
        }
        else if (argc == 0)
        {
            // Max ignores such a set without a word.
            note(name + ": needs a value; nothing changed");
            // True means that no atom was refused, not that a value changed; doParameter still
            // goes on to parametersChanged.
            return true;
        }
        else
        {
            const std::int64_t v = truncateToLong(numberOf(argv[0]));
            // Without a second value the count is its own maximum: "5 20" passes 5 and 20 during
            // creation, but 5 and 5 in a later message.
            result = mCore.template setCount<I>(
                v, takesTwo && argc >= 2 ? truncateToLong(numberOf(argv[1])) : v);
        }
    }
    else
    {
        typename Core::template ValueOf<I> v = Core::template valueWhenEmpty<I>();
        if (argc >= 1)
        {
            if constexpr (std::is_same_v<Kind, client::FloatT>)
                v = numberOf(argv[0]);
            else
                v = truncateToLong(numberOf(argv[0]));
        }
        // The note below needs v as it was given and the core's value as it was kept, so it must
        // come after this call. Creation arguments are stored unconstrained here; their note comes
        // from noteClampedOptions once everything has been constrained.
        result = mCore.template setPlain<I>(v);
        if constexpr (std::is_same_v<Kind, client::EnumT>)
            noteClampedOption<I>(v);
    }
    printResult(result, false);
    return true;
}

template <typename ClientWrapperT>
bool TarnoPdWrapper<ClientWrapperT>::setWarnings(int argc, const t_atom* argv)
{
    // The count is tested first, here and in the error text, because argv[0] may not be read when
    // the message is empty.
    if (argc < 1 || !isNumber(argv[0]))
    {
        error("warnings: needs 0 or 1" +
              (argc < 1 ? std::string() : ", got '" + atomText(argv[0]) + "'"));
        return false;
    }
    // Any other number goes to the nearer end: 5 becomes 1 and -3 becomes 0.
    mCore.warnings() =
        static_cast<long>(std::clamp<std::int64_t>(truncateToLong(numberOf(argv[0])), 0, 1));
    return true;
}

// ---- Settings by name --------------------------------------------------------

template <typename ClientWrapperT>
bool TarnoPdWrapper<ClientWrapperT>::setByName(const char* name, int argc, const t_atom* argv)
{
    if (std::string(name) == "warnings")
    {
        // The result is dropped because true only says that the name is known. Returning false for
        // a bad value would make initParamsFromArgs add a second error, that there is no such
        // parameter.
        setWarnings(argc, argv);
        return true;
    }
    bool found = false;
    Core::forEachParameterName(
        [&](const std::string& own, auto index, auto maximum)
        {
            // The walk over the names goes on after a match, so this test keeps a later equal name
            // from being set as well.
            if (found || own != name)
                return;
            found = true;
            // The index arrives as a type, which is how a name known only at run time selects a
            // setParameter instantiated at compile time.
            setParameter<decltype(index)::value>(argc, argv, maximum);
        });
    return found;
}

template <typename ClientWrapperT>
std::vector<std::string> TarnoPdWrapper<ClientWrapperT>::settingNames()
{
    // Each name listed here needs an answer in replyValue; one without it would turn a plain "get"
    // into an error line for that name.
    std::vector<std::string> names;
    Core::forEachParameterName([&](const std::string& own, auto, auto) { names.push_back(own); });
    names.push_back("warnings");
    names.push_back("latency");
    for (const auto& value : Core::kReadOnlyValues)
        names.push_back(value.name);
    return names;
}

template <typename ClientWrapperT>
void TarnoPdWrapper<ClientWrapperT>::replyValue(const std::string& name)
{
    std::optional<double> value = mCore.numberOf(name);
    if (name == "warnings")
        value = static_cast<double>(mCore.warnings());
    else if (name == "latency")
        value = 0.0;
    else if (const auto readOnly = mCore.readOnlyValue(name))
        value = static_cast<double>(*readOnly);
    // The value is still empty only if neither the core nor one of the names above supplied it.
    // The error then lists every name that would have worked.
    if (!value)
    {
        std::string text = "get: no setting named '" + name + "'; known:";
        for (const std::string& known : settingNames())
            text += " " + known;
        error(text);
        return;
    }
    t_atom atom;
    SETFLOAT(&atom, static_cast<t_float>(*value));
    outlet_anything(mInfoOutlet, gensym(name.c_str()), 1, &atom);
}

// ---- Pd's methods ------------------------------------------------------------

template <typename ClientWrapperT>
template <std::size_t I>
void TarnoPdWrapper<ClientWrapperT>::doParameter(Object* object, t_symbol*, int argc, t_atom* argv)
{
    Self* x = object->self;
    if (x != nullptr)
        containExceptions(object, "parameter",
                          [&]
                          {
                              // A refused value stops here, so the running analysis is not rebuilt
                              // for it.
                              if (x->template setParameter<I>(argc, argv, false))
                                  x->printResult(x->parametersChanged(), false);
                          });
}

template <typename ClientWrapperT>
template <std::size_t I>
void TarnoPdWrapper<ClientWrapperT>::doMaximum(Object* object, t_symbol*, int argc, t_atom* argv)
{
    // Unlike doParameter, this does not call parametersChanged; setParameter prints what the core
    // says about the maximum.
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
                          // Each name is answered on its own, so an unknown one gives its error
                          // and the names after it still get their replies.
                          for (int i = 0; i < argc; ++i)
                              x->replyValue(argv[i].a_type == A_SYMBOL
                                                ? std::string(argv[i].a_w.w_symbol->s_name)
                                                : atomText(argv[i]));
                      });
}

template <typename ClientWrapperT> void TarnoPdWrapper<ClientWrapperT>::doReset(Object* object)
{
    Self* x = object->self;
    if (x == nullptr)
        return;
    // The values must be restored first, since parametersChanged builds a signal client's analysis
    // from what the core holds.
    x->mCore.reset();
    containExceptions(object, "reset", [&] { x->printResult(x->parametersChanged(), false); });
}

template <typename ClientWrapperT> void TarnoPdWrapper<ClientWrapperT>::doVersion(Object* object)
{
    const std::string text = std::string("Tarnokit, version ") + client::tarnoVersion();
    postLine(object, sClassName, text.c_str());
    if (object->self)
    {
        t_atom atom;
        SETSYMBOL(&atom, gensym(client::tarnoVersion()));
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
    // This must come before invoke, which could otherwise change the client while its lists are
    // still going out.
    if (x->mCore.sendingHere())
    {
        x->refuseFeedback(selector->s_name);
        return;
    }
    containExceptions(object, selector->s_name,
                      [&]
                      {
                          const client::Result result = x->mCore.template invoke<N>();
                          // A message's warnings are shown whatever "warnings" says.
                          x->printResult(result, true);
                          // A result that ends the message here has been printed but gets no
                          // acknowledgement.
                          if (!Core::goesOn(result))
                              return;
                          // Sending is marked before the outlet is used: if a patch cord leads the
                          // acknowledgement back to the object, the same message finds sendingHere
                          // true and is refused instead of repeating without end. finished closes
                          // the mark.
                          auto& echo = x->mCore.beginSending();
                          outlet_anything(x->mInfoOutlet, selector, 0, nullptr);
                          echo.finished();
                      });
}

} // namespace tarno::pd
