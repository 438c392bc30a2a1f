/* test.tap~: a small signal object that uses the host the way a signal
 * plug-in does, so the tests can watch perform routines and clocks run.
 *
 * One signal inlet, no signal outlet, one message outlet. Its perform
 * routine summarises each vector (its index, first and last sample, sum,
 * length and the buffer counts it was given) into a queue, preallocated and
 * lock-free (one producer, one consumer), and sets a clock, unless one is
 * set already, to go off `delay` milliseconds later. The clock's routine, on
 * the scheduler thread, sends each queued summary out of the outlet as
 *   index first last sum frames numins numouts performed
 * where `performed` is how many vectors had run by then. A full queue drops
 * the summary and counts it (`dropped`).
 *
 * "reuse" frees the clock, then sets, unsets and frees it again, as a
 * plug-in with a stale pointer would.
 *
 * Attributes: delay (offset float64, ms); misuse (offset long: 1 calls an
 * outlet, 2 posts, 3 asks the host for memory, 4 enters a critical region,
 * all from perform); keepclock (offset long: when set, the free function
 * leaves the clock alive). */
#include "maxapi/maxapi.h"

#include <stdatomic.h>
#include <stddef.h>

#define TAP_QUEUE 64

typedef struct summary
{
    long index;
    double first, last, sum;
    long frames, numins, numouts;
} t_summary;

typedef struct tap
{
    t_pxobject ob;
    void* outlet;
    t_clock* clock;
    t_critical region;
    double delay;
    long misuse;
    long keepclock;
    t_summary queue[TAP_QUEUE];
    atomic_long head; /* next to write, the audio thread's */
    atomic_long tail; /* next to read, the scheduler thread's */
    atomic_long vectors;
    atomic_long dropped;
    atomic_int pending; /* the clock is set and has not run yet */
} t_tap;

static t_class* tap_class = NULL;

static void tap_tick(t_tap* x)
{
    const long performed = atomic_load(&x->vectors);
    long tail = atomic_load_explicit(&x->tail, memory_order_relaxed);
    /* Cleared first: a summary queued from here on sets the clock again. */
    atomic_store(&x->pending, 0);
    while (tail != atomic_load_explicit(&x->head, memory_order_acquire))
    {
        const t_summary* s = &x->queue[tail % TAP_QUEUE];
        t_atom out[8];
        atom_setlong(out + 0, s->index);
        atom_setfloat(out + 1, s->first);
        atom_setfloat(out + 2, s->last);
        atom_setfloat(out + 3, s->sum);
        atom_setlong(out + 4, s->frames);
        atom_setlong(out + 5, s->numins);
        atom_setlong(out + 6, s->numouts);
        atom_setlong(out + 7, performed);
        ++tail;
        atomic_store_explicit(&x->tail, tail, memory_order_release);
        outlet_list(x->outlet, NULL, 8, out);
    }
}

static void tap_perform64(t_tap* x, t_object* dsp64, double** ins, long numins, double** outs,
                          long numouts, long frames, long flags, void* userparam)
{
    const long head = atomic_load_explicit(&x->head, memory_order_relaxed);
    const long index = atomic_fetch_add(&x->vectors, 1);
    (void)dsp64;
    (void)outs;
    (void)flags;
    (void)userparam;
    if (head - atomic_load_explicit(&x->tail, memory_order_acquire) < TAP_QUEUE)
    {
        t_summary* s = &x->queue[head % TAP_QUEUE];
        long i;
        s->index = index;
        s->first = frames > 0 ? ins[0][0] : 0.0;
        s->last = frames > 0 ? ins[0][frames - 1] : 0.0;
        s->sum = 0.0;
        for (i = 0; i < frames; ++i)
            s->sum += ins[0][i];
        s->frames = frames;
        s->numins = numins;
        s->numouts = numouts;
        atomic_store_explicit(&x->head, head + 1, memory_order_release);
    }
    else
    {
        atomic_fetch_add(&x->dropped, 1);
    }

    switch (x->misuse)
    {
    case 1:
        outlet_bang(x->outlet);
        break;
    case 2:
        object_post(&x->ob.z_ob, "vector %ld", index);
        break;
    case 3:
        sysmem_freeptr(sysmem_newptr(16));
        break;
    case 4:
        critical_enter(x->region);
        critical_exit(x->region);
        break;
    default:
        break;
    }

    if (atomic_exchange(&x->pending, 1) == 0)
        clock_fdelay(x->clock, x->delay);
}

static void tap_dsp64(t_tap* x, t_object* dsp64, short* count, double samplerate,
                      long maxvectorsize, long flags)
{
    (void)count;
    (void)samplerate;
    (void)maxvectorsize;
    (void)flags;
    dsp_add64(dsp64, &x->ob.z_ob, (t_perfroutine64)tap_perform64, 0, NULL);
}

static t_max_err dropped_get(t_tap* x, t_object* attr, long* ac, t_atom** av)
{
    char alloc;
    (void)attr;
    atom_alloc(ac, av, &alloc);
    atom_setlong(*av, atomic_load(&x->dropped));
    return MAX_ERR_NONE;
}

static void* tap_new(t_symbol* s, long argc, t_atom* argv)
{
    t_tap* x = (t_tap*)object_alloc(tap_class);
    (void)s;
    if (x == NULL)
        return NULL;
    z_dsp_setup(&x->ob, 1);
    x->outlet = outlet_new(x, NULL);
    x->clock = clock_new(x, (method)tap_tick);
    critical_new(&x->region);
    atomic_init(&x->head, 0);
    atomic_init(&x->tail, 0);
    atomic_init(&x->vectors, 0);
    atomic_init(&x->dropped, 0);
    atomic_init(&x->pending, 0);
    attr_args_process(x, (short)argc, argv);
    return x;
}

static void tap_reuse(t_tap* x)
{
    object_free(x->clock);
    clock_delay(x->clock, 0);
    clock_unset(x->clock);
    object_free(x->clock);
    x->clock = clock_new(x, (method)tap_tick);
}

static void tap_free(t_tap* x)
{
    z_dsp_free(&x->ob);
    if (!x->keepclock)
        object_free(x->clock);
    critical_free(x->region);
}

TARNO_MAXAPI_EXPORT void ext_main(void* r)
{
    t_class* c;
    (void)r;
    common_symbols_init();
    c = class_new("test.tap~", (method)tap_new, (method)tap_free, (long)sizeof(t_tap), (method)NULL,
                  A_GIMME, 0);
    class_addmethod(c, (method)tap_dsp64, "dsp64", A_CANT, 0);
    class_addmethod(c, (method)tap_reuse, "reuse", 0);
    class_dspinit(c);
    class_addattr(c, attr_offset_new("delay", gensym("float64"), 0, (method)NULL, (method)NULL,
                                     (long)offsetof(t_tap, delay)));
    class_addattr(c, attr_offset_new("misuse", gensym("long"), 0, (method)NULL, (method)NULL,
                                     (long)offsetof(t_tap, misuse)));
    class_addattr(c, attr_offset_new("keepclock", gensym("long"), 0, (method)NULL, (method)NULL,
                                     (long)offsetof(t_tap, keepclock)));
    class_addattr(c,
                  attribute_new("dropped", gensym("long"), 0, (method)dropped_get, (method)NULL));
    class_register(gensym("box"), c);
    tap_class = c;
}
