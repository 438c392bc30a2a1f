/* test.locked: a deliberately wrong external, for the host's checks of
 * critical regions. Each object has a region of its own (a field of its
 * record). "hold MS" holds the region for MS milliseconds (posting
 * "holding" once inside); "poke" enters and leaves it. */
#include "maxapi/maxapi.h"

#include <stddef.h>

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
} t_locked;

static t_class* locked_class = NULL;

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
    (void)s;
    (void)argc;
    (void)argv;
    if (x == NULL)
        return NULL;
    critical_new(&x->region);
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
    class_addmethod(c, (method)locked_hold, "hold", A_LONG, 0);
    class_addmethod(c, (method)locked_poke, "poke", 0);
    class_register(gensym("box"), c);
    locked_class = c;
}
