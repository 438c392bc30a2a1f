// The host's C interface, as a module sees it. Every function keeps C++
// exceptions on this side: one that escapes the host's own work is held by
// the live Host and rethrown to the facade caller once the module's call has
// returned. Pointers a module passes in are looked up in the host's records
// before use, so a stray pointer is ignored instead of dereferenced.

#include "hostsim/HostState.hpp"
#include "hostsim/Regions.hpp"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>

using tarno::hostsim::AttrRecord;
using tarno::hostsim::ConsoleLevel;
using tarno::hostsim::HostState;
using tarno::hostsim::Instance;
using tarno::hostsim::OutletRecord;
using tarno::hostsim::Registry;

namespace
{

// Runs the body and returns its value. If it throws, the exception is handed to the live Host and
// the caller gets the fallback instead, so the C caller sees an ordinary error value such as null
// or MAX_ERR_GENERIC. With no live Host the exception is dropped. R is named at the call site,
// which is why the bodies return t_max_err{...} rather than a bare constant.
template <class R, class F> R guarded(R fallback, F&& body) noexcept
{
    try
    {
        return body();
    }
    catch (...)
    {
        if (HostState* host = HostState::current())
            host->holdException(std::current_exception());
        return fallback;
    }
}

// The same barrier for calls with nothing to return. A throw ends the body at that point, so steps
// after it are skipped, and the module's call then returns normally.
template <class F> void guardedVoid(F&& body) noexcept
{
    try
    {
        body();
    }
    catch (...)
    {
        if (HostState* host = HostState::current())
            host->holdException(std::current_exception());
    }
}

// Formats in two passes: the first only measures, the second writes into a string of exactly that
// size. With "%d ms" and 12, the first pass yields 5 and the second fills "12 ms". The caller's
// args is used up by the second pass, so the caller may only va_end it afterwards.
std::string vformat(const char* format, va_list args)
{
    if (format == nullptr)
        return std::string();
    // vsnprintf consumes the list it is given, so measuring works on a copy and leaves args fresh
    // for the pass that writes.
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    // A negative length means the text could not be formatted. The raw format string is returned,
    // so the console line still says something.
    if (length < 0)
        return format;
    std::string text(static_cast<size_t>(length), '\0');
    // The size passed counts the terminating null, which lands on the string's own terminator.
    // Passing size() alone would cut off the last character.
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

// Shared path of object_post, object_warn and object_error. The text is formatted before anything
// else, because both the misuse record and the stderr fallback need it. When the host reports a
// misuse on the audio thread, the line goes into that report and not to the console.
void consoleLine(const char* call, t_object* x, ConsoleLevel level, const char* format,
                 va_list args)
{
    guardedVoid(
        [&]
        {
            std::string text = vformat(format, args);
            if (HostState* host = HostState::current())
            {
                if (!host->misusedOnAudioThread(host->ownerOf(x), call, text))
                    host->console(x, level, std::move(text));
            }
            else
            {
                // No Host to record it: the line still reaches a person.
                std::fputs(tarno::hostsim::levelName(level), stderr);
                std::fputs(": ", stderr);
                std::fputs(text.c_str(), stderr);
                std::fputc('\n', stderr);
            }
        });
}

// Maps a module's pointer to the host's Instance, or null. A non-null result also proves that a
// Host is live, and several callers rely on this when they use HostState::current() without
// testing it.
Instance* instanceOf(const void* x)
{
    HostState* host = HostState::current();
    return host ? host->instanceOf(x) : nullptr;
}

// Asks the Registry whether it knows the pointer before a field of the class is touched. Callers
// must test the result for null first and may then use c itself.
t_class* checkedClass(t_class* c)
{
    return Registry::instance().isClass(c) ? c : nullptr;
}

// A call that runs other objects' code (an outlet call, a touch, a
// notification), made while the calling thread holds the sender's region,
// is a fault; it is carried out all the same.
void checkRegionLeft(HostState& host, const Instance& sender, const char* call)
{
    if (tarno::hostsim::regions::holdsRegionOf(host, sender.number))
        host.fault(sender, std::string(call) +
                               " while this thread holds the object's critical region: the code "
                               "it reaches runs under the region, and objects wired into each "
                               "other on two threads deadlock");
}

// Every outlet call of the module: the message leaves outlet o (a pointer
// outlet_new handed out) and reaches what is connected to it.
void sendOut(const char* call, void* o, t_symbol* selector, long ac, t_atom* av) noexcept
{
    guardedVoid(
        [&]
        {
            HostState* host = HostState::current();
            OutletRecord* outlet = host ? host->outletOf(o) : nullptr;
            // The outlet is tested for null before its owner is read. A message sent from the
            // audio thread is dropped once the misuse is recorded, so the region check below
            // applies only to messages that are about to be delivered.
            if (outlet == nullptr || host->misusedOnAudioThread(outlet->owner, call))
                return;
            // Checked before delivery, so the fault is on record even if the receivers' code
            // blocks on that region.
            checkRegionLeft(*host, *outlet->owner, call);
            host->deliver(*outlet, selector, ac, av);
        });
}

// A host call the audio thread may not make (a heap request, a region):
// recorded as a misuse there, and carried out all the same.
void notOnAudioThread(const char* call) noexcept
{
    guardedVoid(
        [&]
        {
            if (HostState* host = HostState::current())
                host->misusedOnAudioThread(nullptr, call);
        });
}

// clock_delay and clock_fdelay: lock-free and without a heap request on
// the way that succeeds, since the audio thread calls them.
void setClock(const char* call, t_clock* x, double delayMs) noexcept
{
    HostState* host = HostState::current();
    tarno::hostsim::ClockRecord* clock = host ? host->clocks().find(x) : nullptr;
    if (clock == nullptr)
        return;
    // The string and the guard are needed only on this failing branch. Keeping them out of the
    // normal path is what leaves a successful call free of heap requests, so do not move the
    // message building above this test.
    if (!host->clocks().set(*clock, delayMs))
        guardedVoid(
            [&] {
                host->faultOf(host->ownerOf(clock->argument),
                              std::string(call) + " on a freed clock");
            });
}

} // namespace

extern "C"
{

    t_common_symbols_table* common_symbols_gettable(void)
    {
        return guarded<t_common_symbols_table*>(nullptr, []
                                                { return Registry::instance().commonSymbols(); });
    }

    // --- classes -----------------------------------------------------------------

    t_class* class_new(const char* name, method mnew, method mfree, long size, method /*mmenu*/,
                       short /*type*/, ...)
    {
        // The argument type list after `type` only describes the constructor,
        // which this host always calls with (name, count, atoms).
        return guarded<t_class*>(nullptr,
                                 [&]
                                 {
                                     // The record belongs to the Registry, and the module only
                                     // gets a pointer to it. This call just fills it in:
                                     // class_register is what enters the class under a namespace.
                                     // A null name is stored as empty text.
                                     t_class* c = Registry::instance().newClass();
                                     c->name = name ? name : "";
                                     c->create = mnew;
                                     c->destroy = mfree;
                                     c->size = size;
                                     return c;
                                 });
    }

    // The type list is walked before the class is checked, since va_start works only in the
    // variadic function itself and not in the lambda. For a list of A_LONG, A_SYM, 0 the stored
    // record holds two types, because the closing 0 is not kept.
    t_max_err class_addmethod(t_class* c, method m, const char* name, ...)
    {
        va_list args;
        va_start(args, name);
        std::vector<int> types;
        // Type lists end with 0; a registration that forgets it stops here.
        for (int i = 0; i < 16; ++i)
        {
            const int type = va_arg(args, int);
            if (type == A_NOTHING)
                break;
            types.push_back(type);
        }
        va_end(args);
        return guarded<t_max_err>(MAX_ERR_GENERIC,
                                  [&]
                                  {
                                      // The name must be tested before the record is built, as the
                                      // record's name is made from it.
                                      if (checkedClass(c) == nullptr || name == nullptr)
                                          return t_max_err{MAX_ERR_GENERIC};
                                      tarno::hostsim::MethodRecord rec{name, m, std::move(types)};
                                      // Methods are unique by name within a class. Registering a
                                      // name again replaces the function and its types in place,
                                      // keeping the position in the list, so the last registration
                                      // wins.
                                      auto it = std::find_if(c->methods.begin(), c->methods.end(),
                                                             [&](const auto& e)
                                                             { return e.name == rec.name; });
                                      if (it != c->methods.end())
                                          *it = std::move(rec);
                                      else
                                          c->methods.push_back(std::move(rec));
                                      return t_max_err{MAX_ERR_NONE};
                                  });
    }

    t_max_err class_addattr(t_class* c, t_object* attr)
    {
        return guarded<t_max_err>(
            MAX_ERR_GENERIC,
            [&]
            {
                // The module holds only the attribute's header, and the Registry maps that back to
                // the full record. A pointer it does not know gives null and an error below.
                AttrRecord* rec = Registry::instance().attribute(attr);
                if (checkedClass(c) == nullptr || rec == nullptr)
                    return t_max_err{MAX_ERR_GENERIC};
                auto it = std::find_if(c->attributes.begin(), c->attributes.end(),
                                       [&](const AttrRecord* a) { return a->name == rec->name; });
                // The class keeps a pointer to the Registry's record, not a copy, so a clip range
                // set after this call still applies to the class's attribute. An attribute of the
                // same name is replaced in place.
                if (it != c->attributes.end())
                    *it = rec;
                else
                    c->attributes.push_back(rec);
                return t_max_err{MAX_ERR_NONE};
            });
    }

    void* class_attr_get(t_class* c, t_symbol* attrname)
    {
        return guarded<void*>(nullptr,
                              [&]() -> void*
                              {
                                  if (checkedClass(c) == nullptr || attrname == nullptr)
                                      return nullptr;
                                  AttrRecord* rec = c->findAttribute(attrname->s_name);
                                  // This is the same kind of handle attr_offset_new returns, so it
                                  // can be passed on to calls that take an attribute, such as
                                  // attr_addfilter_clip.
                                  return rec ? &rec->header : nullptr;
                              });
    }

    t_max_err class_attr_addattr_parse(t_class* c, const char* attrname, const char* attrname2,
                                       t_symbol* /*type*/, long /*flags*/, const char* parsestr)
    {
        return guarded<t_max_err>(MAX_ERR_GENERIC,
                                  [&]
                                  {
                                      if (checkedClass(c) == nullptr || attrname == nullptr ||
                                          attrname2 == nullptr)
                                          return t_max_err{MAX_ERR_GENERIC};
                                      // The attribute must already have been added to the class,
                                      // since the search covers the class and not the whole
                                      // Registry. An unknown name is an error and creates nothing.
                                      AttrRecord* rec = c->findAttribute(attrname);
                                      if (rec == nullptr)
                                          return t_max_err{MAX_ERR_GENERIC};
                                      // The text is stored as given, without being parsed. A null
                                      // string is kept as empty, and a second call with the same
                                      // property name overwrites the first value.
                                      rec->properties[attrname2] = parsestr ? parsestr : "";
                                      return t_max_err{MAX_ERR_NONE};
                                  });
    }

    t_max_err class_attr_addattr_format(t_class* c, const char* attrname, const char* attrname2,
                                        const t_symbol* /*type*/, long /*flags*/, const char* fmt,
                                        ...)
    {
        // Format letters: s symbol (its name is kept), l long, i int, d or f
        // double; the values are kept as text joined by spaces.
        std::string text;
        va_list args;
        va_start(args, fmt);
        // The values are collected before the class and names are checked, because the argument
        // list can only be read in this function. A format of "sl" with the symbol foo and 3 gives
        // "foo 3". A null format counts as empty and stores empty text.
        for (const char* f = fmt ? fmt : ""; *f != '\0'; ++f)
        {
            std::string part;
            switch (*f)
            {
            case 's':
            {
                const t_symbol* s = va_arg(args, t_symbol*);
                part = s ? s->s_name : "";
                break;
            }
            case 'l':
                // The letter decides how wide an argument is read, so l must be matched by a long
                // and i by an int. A mismatch would misread this value and possibly those after
                // it.
                part = std::to_string(va_arg(args, long));
                break;
            case 'i':
                part = std::to_string(va_arg(args, int));
                break;
            case 'd':
            case 'f':
                part = tarno::hostsim::formatAtom(va_arg(args, double));
                break;
            default:
                // An unknown letter is skipped without taking an argument, so the next known
                // letter reads the next value. This continue belongs to the for loop, so no
                // separator is added either.
                continue;
            }
            // The test looks at the text so far, not at the new part. A null symbol in first place
            // therefore leaves no leading space, while one after 3 gives "3 " with a trailing
            // space.
            if (!text.empty())
                text += ' ';
            text += part;
        }
        va_end(args);
        return guarded<t_max_err>(MAX_ERR_GENERIC,
                                  [&]
                                  {
                                      if (checkedClass(c) == nullptr || attrname == nullptr ||
                                          attrname2 == nullptr)
                                          return t_max_err{MAX_ERR_GENERIC};
                                      AttrRecord* rec = c->findAttribute(attrname);
                                      if (rec == nullptr)
                                          return t_max_err{MAX_ERR_GENERIC};
                                      rec->properties[attrname2] = text;
                                      return t_max_err{MAX_ERR_NONE};
                                  });
    }

    void class_dspinit(t_class* c)
    {
        if (checkedClass(c) != nullptr)
            c->dspInit = true;
    }

    t_max_err class_dumpout_wrap(t_class* c)
    {
        if (checkedClass(c) == nullptr)
            return MAX_ERR_GENERIC;
        c->dumpoutWrap = true;
        return MAX_ERR_NONE;
    }

    t_max_err class_register(t_symbol* name_space, t_class* c)
    {
        return guarded<t_max_err>(MAX_ERR_GENERIC,
                                  [&]
                                  {
                                      // The namespace symbol is tested here because its name is
                                      // read below. A class can be filled with methods and
                                      // attributes before it passes through this call.
                                      if (name_space == nullptr || checkedClass(c) == nullptr)
                                          return t_max_err{MAX_ERR_GENERIC};
                                      Registry::instance().registerClass(name_space->s_name, c);
                                      return t_max_err{MAX_ERR_NONE};
                                  });
    }

    // --- attributes --------------------------------------------------------------

    t_object* attribute_new(const char* name, t_symbol* type, long flags, method mget, method mset)
    {
        // The offset of -1 marks an attribute that has no place in the object's memory given for
        // it.
        return attr_offset_new(name, type, flags, mget, mset, -1);
    }

    t_object* attr_offset_new(const char* name, const t_symbol* type, long flags, method mget,
                              method mset, long offset)
    {
        return guarded<t_object*>(nullptr,
                                  [&]() -> t_object*
                                  {
                                      // Refused before newAttribute is called, so a nameless
                                      // request leaves no half-filled record in the Registry.
                                      if (name == nullptr)
                                          return nullptr;
                                      AttrRecord* rec = Registry::instance().newAttribute();
                                      rec->name = name;
                                      rec->type = type ? type->s_name : "";
                                      rec->flags = flags;
                                      rec->get = mget;
                                      rec->set = mset;
                                      // Every negative offset is folded into -1, so later code has
                                      // a single value to test for "no offset". Zero stays a valid
                                      // offset.
                                      rec->offset = offset < 0 ? -1 : offset;
                                      return &rec->header;
                                  });
    }

    t_max_err attr_addfilter_clip(void* attr, double min, double max, long usemin, long usemax)
    {
        AttrRecord* rec = Registry::instance().attribute(static_cast<const t_object*>(attr));
        if (rec == nullptr)
            return MAX_ERR_GENERIC;
        rec->hasClip = true;
        // Only records the range, and no value is clamped here. The two flags become booleans, so
        // either bound can be left open, and a second call replaces the whole range.
        rec->clip = {min, max, usemin != 0, usemax != 0};
        return MAX_ERR_NONE;
    }

    // Returns the index of the first symbol starting with '@', which is also the number of
    // ordinary arguments before the attributes. For the atoms 5 foo @size 3 the result is 2. With
    // no such symbol it is ac, and for an empty or null list it is 0.
    long attr_args_offset(short ac, t_atom* av)
    {
        if (av == nullptr || ac <= 0)
            return 0;
        long n = 0;
        // The order of the tests matters: the type says whether the symbol member may be read, and
        // the pointer must be non-null before its name is looked at.
        while (n < ac && !(av[n].a_type == A_SYM && av[n].a_w.w_sym != nullptr &&
                           av[n].a_w.w_sym->s_name[0] == '@'))
            ++n;
        return n;
    }

    void attr_args_process(void* x, short ac, t_atom* av)
    {
        guardedVoid(
            [&]
            {
                HostState* host = HostState::current();
                Instance* inst = instanceOf(x);
                if (host != nullptr && inst != nullptr)
                    host->processAttributeArguments(*inst, ac, av);
            });
    }

    t_max_err object_attr_touch(t_object* x, t_symbol* attrname)
    {
        return guarded<t_max_err>(
            MAX_ERR_GENERIC,
            [&]
            {
                HostState* host = HostState::current();
                // If this is non-null the host is too, so the condition below may use host without
                // a test of its own. The thread check comes last there, so a touch of an unknown
                // object or attribute is refused without being recorded as a misuse.
                Instance* inst = instanceOf(x);
                // Touching a name the class does not have is a fault worth seeing:
                // no observer is told.
                if (inst == nullptr || attrname == nullptr ||
                    inst->cls->findAttribute(attrname->s_name) == nullptr ||
                    host->misusedOnAudioThread(inst, "object_attr_touch"))
                    return t_max_err{MAX_ERR_GENERIC};
                checkRegionLeft(*host, *inst, "object_attr_touch");
                // The event names the object by its number rather than by pointer.
                host->emit(tarno::hostsim::TouchEvent{inst->number, attrname->s_name});
                return t_max_err{MAX_ERR_NONE};
            });
    }

    // --- symbols -----------------------------------------------------------------

    t_symbol* gensym(const char* s)
    {
        return guarded<t_symbol*>(nullptr, [&] { return Registry::instance().intern(s); });
    }

    t_symbol* gensym_tr(const char* s)
    {
        // No translation takes place: the text is interned exactly as gensym does it.
        return gensym(s);
    }

    // --- objects, inlets and outlets ---------------------------------------------

    void* object_alloc(t_class* c)
    {
        return guarded<void*>(nullptr,
                              [&]() -> void*
                              {
                                  HostState* host = HostState::current();
                                  if (host == nullptr || checkedClass(c) == nullptr)
                                      return nullptr;
                                  // The result is ignored on purpose: a call from the audio thread
                                  // is recorded, and the object is created all the same.
                                  host->misusedOnAudioThread(nullptr, "object_alloc");
                                  // The module gets the raw object record, while the Instance
                                  // stays on the host's side. Later calls pass the record back and
                                  // reach the Instance through instanceOf.
                                  return host->newInstance(c)->record;
                              });
    }

    t_max_err object_free(void* x)
    {
        return guarded<t_max_err>(MAX_ERR_GENERIC,
                                  [&]
                                  {
                                      HostState* host = HostState::current();
                                      if (host == nullptr || x == nullptr)
                                          return t_max_err{MAX_ERR_GENERIC};
                                      host->misusedOnAudioThread(nullptr, "object_free");
                                      // Unlike in sendOut, a misuse recorded just above does not
                                      // stop the work. A pointer that freeObject turns down comes
                                      // back to the module as an error code.
                                      return host->freeObject(x) ? t_max_err{MAX_ERR_NONE}
                                                                 : t_max_err{MAX_ERR_GENERIC};
                                  });
    }

    void* proxy_new(void* x, long id, long* stuffloc)
    {
        return guarded<void*>(nullptr,
                              [&]() -> void*
                              {
                                  Instance* inst = instanceOf(x);
                                  if (inst == nullptr)
                                      return nullptr;
                                  // The Host is known to be live here, because instanceOf has just
                                  // found the object through it.
                                  return HostState::current()->newProxy(*inst, id, stuffloc);
                              });
    }

    long proxy_getinlet(t_object* master)
    {
        HostState* host = HostState::current();
        if (host == nullptr)
            return 0;
        // The pointer may be the object itself or one of its proxies. For the object, the answer
        // is the inlet the host currently records for it.
        if (Instance* inst = host->instanceOf(master))
            return HostState::currentInlet(*inst);
        // A proxy stands for one fixed inlet, so its own id is the answer. A pointer that is
        // neither object nor proxy gives 0, the same as the first inlet.
        if (auto* proxy = host->proxyOf(master))
            return proxy->id;
        return 0;
    }

    void* outlet_new(void* x, const char* s)
    {
        return guarded<void*>(nullptr,
                              [&]() -> void*
                              {
                                  Instance* inst = instanceOf(x);
                                  if (inst == nullptr)
                                      return nullptr;
                                  return HostState::current()->newOutlet(*inst, s);
                              });
    }

    void* outlet_list(void* o, t_symbol* /*s*/, short ac, t_atom* av)
    {
        // A list travels with a null selector, and the module's symbol is ignored. This is what
        // tells it apart from outlet_anything, which passes its selector through.
        sendOut("outlet_list", o, nullptr, ac, av);
        return nullptr;
    }

    void* outlet_anything(void* o, t_symbol* s, short ac, t_atom* av)
    {
        sendOut("outlet_anything", o, s, ac, av);
        return nullptr;
    }

    void* outlet_bang(void* o)
    {
        // A bang is a selector with no atoms, so the null atom pointer goes with a count of 0.
        sendOut("outlet_bang", o, Registry::instance().intern("bang"), 0, nullptr);
        return nullptr;
    }

    void* outlet_int(void* o, t_atom_long n)
    {
        // The atom lives on this stack frame and is gone once outlet_int returns, so a pointer to
        // it must not be kept beyond the call.
        t_atom a{};
        atom_setlong(&a, n);
        sendOut("outlet_int", o, Registry::instance().intern("int"), 1, &a);
        return nullptr;
    }

    void* outlet_float(void* o, double f)
    {
        t_atom a{};
        atom_setfloat(&a, f);
        sendOut("outlet_float", o, Registry::instance().intern("float"), 1, &a);
        return nullptr;
    }

    t_max_err object_obex_store(void* x, t_symbol* key, t_object* val)
    {
        return guarded<t_max_err>(MAX_ERR_GENERIC,
                                  [&]
                                  {
                                      Instance* inst = instanceOf(x);
                                      if (inst == nullptr || key == nullptr)
                                          return t_max_err{MAX_ERR_GENERIC};
                                      // Storing under a key already in use overwrites the old
                                      // value, and nothing is freed here.
                                      inst->obex[key->s_name] = val;
                                      // The dumpout outlet is also resolved to its record at this
                                      // point, so object_obex_dumpout can use it without a key
                                      // lookup. Storing a new value under this key switches the
                                      // outlet.
                                      if (std::strcmp(key->s_name, "dumpout") == 0)
                                          inst->dumpout = HostState::current()->outletOf(val);
                                      return t_max_err{MAX_ERR_NONE};
                                  });
    }

    void object_obex_dumpout(void* x, t_symbol* s, long argc, t_atom* argv)
    {
        guardedVoid(
            [&]
            {
                Instance* inst = instanceOf(x);
                // An object that never stored a dumpout outlet sends nothing, and no fault is
                // recorded. Otherwise sendOut applies the same thread and region checks as for the
                // other outlet calls.
                if (inst != nullptr && inst->dumpout != nullptr)
                    sendOut("object_obex_dumpout", inst->dumpout, s, argc, argv);
            });
    }

    t_max_err object_notify(void* x, t_symbol* s, void* /*data*/)
    {
        // Nothing can attach to an object here, so a notification reaches
        // nobody; only its sender is checked.
        return guarded<t_max_err>(
            MAX_ERR_GENERIC,
            [&]
            {
                Instance* inst = instanceOf(x);
                if (inst == nullptr || s == nullptr ||
                    HostState::current()->misusedOnAudioThread(inst, "object_notify"))
                    return t_max_err{MAX_ERR_GENERIC};
                checkRegionLeft(*HostState::current(), *inst, "object_notify");
                return t_max_err{MAX_ERR_NONE};
            });
    }

    void stdinletinfo(t_object* /*s*/, void* /*b*/, long a, char* t)
    {
        // Inlet 0 gets 0 and every higher inlet gets 1, so an a of 2 writes 1.
        if (t != nullptr)
            *t = a > 0 ? 1 : 0;
    }

    // --- atoms -------------------------------------------------------------------

    t_atom_long atom_getlong(const t_atom* a)
    {
        if (a == nullptr)
            return 0;
        if (a->a_type == A_LONG)
            return a->a_w.w_long;
        if (a->a_type == A_FLOAT)
        {
            // The conversion drops the fraction on either side of zero: 2.9 becomes 2 and -2.9
            // becomes -2.
            const double v = a->a_w.w_float;
            // Truncation toward zero, saturated: a double outside the long's
            // range (or NaN) has no defined conversion.
            if (std::isnan(v))
                return 0;
            // As a double this constant rounds up to 2 to the power 63, one more than the largest
            // 64-bit value. The comparison must therefore be >=, since a v equal to it would
            // already overflow the cast. NaN has to be handled before this, because both range
            // comparisons are false for it.
            if (v >= 9223372036854775807.0)
                return std::numeric_limits<t_atom_long>::max();
            if (v <= -9223372036854775808.0)
                return std::numeric_limits<t_atom_long>::min();
            return static_cast<t_atom_long>(v);
        }
        return 0;
    }

    t_atom_float atom_getfloat(const t_atom* a)
    {
        if (a == nullptr)
            return 0.0;
        if (a->a_type == A_FLOAT)
            return a->a_w.w_float;
        // Very large longs may be rounded here, as a floating-point value cannot hold every 64-bit
        // integer exactly.
        if (a->a_type == A_LONG)
            return static_cast<t_atom_float>(a->a_w.w_long);
        return 0.0;
    }

    t_max_err atom_setlong(t_atom* a, t_atom_long b)
    {
        if (a == nullptr)
            return MAX_ERR_GENERIC;
        // The tag and the value must change together, because readers pick the union member by the
        // tag.
        a->a_type = A_LONG;
        a->a_w.w_long = b;
        return MAX_ERR_NONE;
    }

    t_max_err atom_setfloat(t_atom* a, double b)
    {
        if (a == nullptr)
            return MAX_ERR_GENERIC;
        a->a_type = A_FLOAT;
        a->a_w.w_float = b;
        return MAX_ERR_NONE;
    }

    t_max_err atom_getdouble_array(long ac, t_atom* av, long count, double* vals)
    {
        // The smaller count limits both arrays. With ac 3 and count 5, three values are written
        // and vals[3] and vals[4] keep what they held.
        const long n = std::min(ac, count);
        // Tested before the pointers, so an empty request succeeds even with null arrays.
        if (n <= 0)
            return MAX_ERR_NONE;
        if (av == nullptr || vals == nullptr)
            return MAX_ERR_GENERIC;
        // Going through atom_getfloat converts longs and turns symbols and other non-numbers into
        // 0.0 instead of failing.
        for (long i = 0; i < n; ++i)
            vals[i] = atom_getfloat(av + i);
        return MAX_ERR_NONE;
    }

    t_max_err atom_setdouble_array(long ac, t_atom* av, long count, double* vals)
    {
        const long n = std::min(ac, count);
        if (n <= 0)
            return MAX_ERR_NONE;
        if (av == nullptr || vals == nullptr)
            return MAX_ERR_GENERIC;
        // Only the first n atoms are overwritten, each becoming a float atom whatever it held
        // before. Atoms beyond n keep their type and value.
        for (long i = 0; i < n; ++i)
            atom_setfloat(av + i, vals[i]);
        return MAX_ERR_NONE;
    }

    t_max_err atom_alloc(long* ac, t_atom** av, char* alloc)
    {
        return atom_alloc_array(1, ac, av, alloc);
    }

    t_max_err atom_alloc_array(long minsize, long* ac, t_atom** av, char* alloc)
    {
        if (ac == nullptr || av == nullptr)
            return MAX_ERR_GENERIC;
        // A minimum of zero or less is raised to 1, so a successful call always leaves room for at
        // least one atom.
        const long size = std::max(minsize, 1L);
        // Existing storage is reused only if it is present and large enough. For a minimum of 4, a
        // caller with 2 atoms gets a new block and a flag of 1, while a caller with 8 keeps its
        // block and gets 0. In both cases *ac ends up as 4, the size asked for and not the
        // capacity.
        if (*ac == 0 || *av == nullptr || *ac < size)
        {
            // Storage too small is the caller's and stays untouched; the new
            // storage is theirs to free.
            auto* storage = reinterpret_cast<t_atom*>(
                sysmem_newptr(sizeof(t_atom) * static_cast<t_ptr_size>(size)));
            // Leaving here, before any output is written, keeps the caller's count, pointer and
            // flag as they were when memory runs out.
            if (storage == nullptr)
                return MAX_ERR_GENERIC;
            *av = storage;
            // The flag tells the caller whether it now owns a new block. It is optional, and a
            // caller passing null must find out by comparing pointers.
            if (alloc != nullptr)
                *alloc = 1;
        }
        else if (alloc != nullptr)
        {
            *alloc = 0;
        }
        *ac = size;
        return MAX_ERR_NONE;
    }

    // --- critical regions --------------------------------------------------------

    void critical_new(t_critical* x)
    {
        guardedVoid(
            [&]
            {
                // The handle is written only after create has returned, so if create throws, the
                // module's variable keeps its old value.
                if (x != nullptr)
                    *x = tarno::hostsim::regions::create(x);
            });
    }

    void critical_enter(t_critical x)
    {
        // Recorded before entering, since enter may wait for another thread and the report should
        // not depend on that wait ending.
        notOnAudioThread("critical_enter");
        guardedVoid(
            [&] { tarno::hostsim::regions::enter(x ? *x : tarno::hostsim::regions::global()); });
    }

    void critical_exit(t_critical x)
    {
        // A null region means the global one, as in critical_enter, so a matching pair meets the
        // same region. The thread is not checked again, because entering has already recorded the
        // misuse.
        guardedVoid([&]
                    { tarno::hostsim::regions::exit(x ? *x : tarno::hostsim::regions::global()); });
    }

    void critical_free(t_critical x)
    {
        // The pointer is passed on as it is: a null one is not turned into the global region here,
        // unlike in enter and exit.
        tarno::hostsim::regions::destroy(x);
    }

    // --- audio set-up ------------------------------------------------------------

    void z_dsp_setup(t_pxobject* x, long nsignals)
    {
        guardedVoid(
            [&]
            {
                if (HostState* host = HostState::current())
                    host->dspSetup(x, nsignals);
            });
    }

    void z_dsp_free(t_pxobject* x)
    {
        guardedVoid(
            [&]
            {
                if (HostState* host = HostState::current())
                    host->dspFree(x);
            });
    }

    void dsp_add64(t_object* chain, t_object* x, t_perfroutine64 f, long flags, void* userparam)
    {
        guardedVoid(
            [&]
            {
                if (HostState* host = HostState::current())
                    host->addPerform(chain, x, f, flags, userparam);
            });
    }

    // --- clocks ------------------------------------------------------------------

    t_clock* clock_new(void* obj, method fn)
    {
        return guarded<t_clock*>(
            nullptr,
            [&]() -> t_clock*
            {
                HostState* host = HostState::current();
                // A clock without a function would have nothing to run, so it is refused like a
                // missing Host, with null and no fault.
                if (host == nullptr || fn == nullptr)
                    return nullptr;
                host->misusedOnAudioThread(host->ownerOf(obj), "clock_new");
                tarno::hostsim::ClockRecord* clock = host->clocks().create(obj, fn);
                // A null from create means the clocks are full. The module sees only the null
                // result, so the fault is what tells the person running the host why.
                if (clock == nullptr)
                {
                    host->faultOf(host->ownerOf(obj), "clock_new: no room for another clock");
                    return nullptr;
                }
                // The module's handle is the header inside the record. The other clock calls turn
                // it back into the record with find.
                return &clock->header;
            });
    }

    void clock_delay(t_clock* x, long n)
    {
        // Both delay calls share one path in milliseconds as a double. The name is passed along
        // only for the fault message.
        setClock("clock_delay", x, static_cast<double>(n));
    }

    void clock_fdelay(t_clock* x, double f)
    {
        setClock("clock_fdelay", x, f);
    }

    void clock_unset(t_clock* x)
    {
        HostState* host = HostState::current();
        tarno::hostsim::ClockRecord* clock = host ? host->clocks().find(x) : nullptr;
        if (clock == nullptr)
            return;
        // find still returns the record of a freed clock, so being found does not mean being
        // usable. Such a clock is reported as a fault and is not unset.
        if (!clock->freed.load())
            host->clocks().unset(*clock);
        else
            guardedVoid(
                [&]
                { host->faultOf(host->ownerOf(clock->argument), "clock_unset on a freed clock"); });
    }

    // --- console -----------------------------------------------------------------

    void object_post(t_object* x, const char* s, ...)
    {
        va_list args;
        va_start(args, s);
        // The list is started and ended in this function, as the language requires, and
        // consoleLine only reads it. The warning and error calls differ from this one just in
        // level and name.
        consoleLine("object_post", x, ConsoleLevel::post, s, args);
        va_end(args);
    }

    void object_warn(t_object* x, const char* s, ...)
    {
        va_list args;
        va_start(args, s);
        consoleLine("object_warn", x, ConsoleLevel::warning, s, args);
        va_end(args);
    }

    void object_error(t_object* x, const char* s, ...)
    {
        va_list args;
        va_start(args, s);
        consoleLine("object_error", x, ConsoleLevel::error, s, args);
        va_end(args);
    }

    // --- text and memory ---------------------------------------------------------

    int snprintf_zero(char* buffer, size_t count, const char* format, ...)
    {
        if (buffer == nullptr || count == 0)
            return 0;
        if (format == nullptr)
        {
            // A missing format still leaves a valid empty string, so the buffer can be read after
            // any call that had room for one character.
            buffer[0] = '\0';
            return 0;
        }
        va_list args;
        va_start(args, format);
        // The result is the length the full text would have had, not what fitted. Writing "hello"
        // with a count of 4 leaves "hel" and returns 5, so a result of count or more means the
        // text was cut. A negative result is a formatting error.
        const int length = std::vsnprintf(buffer, count, format, args);
        va_end(args);
        // This bounds the buffer even when formatting failed and vsnprintf may not have ended the
        // text itself.
        buffer[count - 1] = '\0';
        return length;
    }

    char* strncpy_zero(char* dst, const char* src, long size)
    {
        if (dst == nullptr || size <= 0)
            return dst;
        // One byte is held back for the terminator. With a size of 4, "hello" is copied as "hel",
        // and with a size of 1 the result is empty.
        const size_t room = static_cast<size_t>(size) - 1;
        const size_t length = src ? std::min(std::strlen(src), room) : 0;
        // Skipping a zero length also keeps a null src away from memcpy. The two ranges must not
        // overlap.
        if (length > 0)
            std::memcpy(dst, src, length);
        dst[length] = '\0';
        return dst;
    }

    t_ptr sysmem_newptr(t_ptr_size size)
    {
        // The request is recorded and still carried out. The size is raised to at least 1 below
        // because calloc may return null for zero bytes, which callers would take for a failure.
        notOnAudioThread("sysmem_newptr");
        // Zero-filled, so an atom nobody wrote reads as A_NOTHING.
        return static_cast<t_ptr>(std::calloc(std::max<t_ptr_size>(size, 1), 1));
    }

    void sysmem_freeptr(void* ptr)
    {
        notOnAudioThread("sysmem_freeptr");
        // Matches the calloc in sysmem_newptr, so it also releases the blocks atom_alloc_array
        // hands out. Freeing null does nothing.
        std::free(ptr);
    }

} // extern "C"
