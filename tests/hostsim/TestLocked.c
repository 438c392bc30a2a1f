/* test.locked: a deliberately wrong external, for the host's checks of
 * critical regions. Each object has a region of its own (a field of its
 * record), one list outlet and a dumpout outlet, and an attribute "level".
 *
 * "locked CALL" makes an outlet call, an attribute touch or a notification
 * while it holds its region; "unlocked CALL" makes it once it has left the
 * region, as a sound external does; "global CALL" holds the process-wide
 * null region instead. CALL is one of list, anything, bang, int, float,
 * dumpout, touch, notify.
 * "hold MS" holds the region for MS milliseconds (posting "holding" once
 * inside); "poke" enters and leaves it. */
#include "maxapi/maxapi.h"

#include <stddef.h>
#include <string.h>

#ifdef _WIN32
#include <windows.h>
static void sleep_ms(long ms)
{
    Sleep((DWORD)ms);
}
#else
#include <time.h>
static void sleep_ms(long ms)
{
    struct timespec t;
    t.tv_sec = ms / 1000;
    t.tv_nsec = (ms % 1000) * 1000000L;
    nanosleep(&t, NULL);
}
#endif

typedef struct locked
{
    t_object ob;
    t_critical region;
    void* outlet;
    long level;
} t_locked;

static t_class* locked_class = NULL;

static void make_call(t_locked* x, const char* call)
{
    t_atom a;
    atom_setlong(&a, 1);
    if (strcmp(call, "list") == 0)
        outlet_list(x->outlet, NULL, 1, &a);
    else if (strcmp(call, "anything") == 0)
        outlet_anything(x->outlet, gensym("set"), 1, &a);
    else if (strcmp(call, "bang") == 0)
        outlet_bang(x->outlet);
    else if (strcmp(call, "int") == 0)
        outlet_int(x->outlet, 1);
    else if (strcmp(call, "float") == 0)
        outlet_float(x->outlet, 1.0);
    else if (strcmp(call, "dumpout") == 0)
        object_obex_dumpout(x, gensym("level"), 1, &a);
    else if (strcmp(call, "touch") == 0)
        object_attr_touch(&x->ob, gensym("level"));
    else if (strcmp(call, "notify") == 0)
        object_notify(x, gensym("level"), NULL);
}

static const char* call_of(long argc, t_atom* argv)
{
    return argc > 0 && argv[0].a_type == A_SYM ? argv[0].a_w.w_sym->s_name : "";
}

static void locked_locked(t_locked* x, t_symbol* s, long argc, t_atom* argv)
{
    (void)s;
    critical_enter(x->region);
    make_call(x, call_of(argc, argv));
    critical_exit(x->region);
}

static void locked_unlocked(t_locked* x, t_symbol* s, long argc, t_atom* argv)
{
    (void)s;
    critical_enter(x->region);
    critical_exit(x->region);
    make_call(x, call_of(argc, argv));
}

static void locked_global(t_locked* x, t_symbol* s, long argc, t_atom* argv)
{
    (void)s;
    critical_enter(NULL);
    make_call(x, call_of(argc, argv));
    critical_exit(NULL);
}

static void locked_hold(t_locked* x, t_atom_long ms)
{
    critical_enter(x->region);
    object_post(&x->ob, "holding");
    sleep_ms((long)ms);
    critical_exit(x->region);
}

static void locked_poke(t_locked* x)
{
    critical_enter(x->region);
    critical_exit(x->region);
}

static void* locked_new(t_symbol* s, long argc, t_atom* argv)
{
    t_locked* x = (t_locked*)object_alloc(locked_class);
    void* dumpout;
    (void)s;
    (void)argc;
    (void)argv;
    if (x == NULL)
        return NULL;
    critical_new(&x->region);
    dumpout = outlet_new(x, NULL);
    object_obex_store(x, gensym("dumpout"), (t_object*)dumpout);
    x->outlet = outlet_new(x, NULL);
    return x;
}

static void locked_free(t_locked* x)
{
    critical_free(x->region);
}

TARNO_MAXAPI_EXPORT void ext_main(void* r)
{
    t_class* c;
    (void)r;
    common_symbols_init();
    c = class_new("test.locked", (method)locked_new, (method)locked_free, (long)sizeof(t_locked),
                  (method)NULL, A_GIMME, 0);
    class_addmethod(c, (method)locked_locked, "locked", A_GIMME, 0);
    class_addmethod(c, (method)locked_unlocked, "unlocked", A_GIMME, 0);
    class_addmethod(c, (method)locked_global, "global", A_GIMME, 0);
    class_addmethod(c, (method)locked_hold, "hold", A_LONG, 0);
    class_addmethod(c, (method)locked_poke, "poke", 0);
    class_addattr(c, attr_offset_new("level", gensym("long"), 0, (method)NULL, (method)NULL,
                                     (long)offsetof(t_locked, level)));
    class_register(gensym("box"), c);
    locked_class = c;
}
