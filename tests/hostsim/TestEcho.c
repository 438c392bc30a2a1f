/* test.echo and test.quiet: a small external that uses the host the way a
 * plug-in does, so the tests can watch each host operation take effect.
 *
 * test.echo: a list on inlet k comes back out of outlet k (two list outlets
 * and a dumpout outlet, one proxy inlet); "say"/"warn"/"fail" print their
 * arguments as data, "sayf" prints through a format; "bang" ignores any
 * arguments; "touch NAME" touches an attribute; "tell NAME" notifies with
 * it; "dump" goes out of dumpout; "numbers" sends bang, int 7 and float 0.5
 * out of outlet 0 with the outlet calls for them.
 * Attributes: gain (offset long, clipped 0..10), ratio (getter and setter,
 * clipped at 0 from below), stamp (a getter that writes only storage it
 * allocated), version (read-only), mode (enumeration), keepproxy (offset
 * long: when set, destroy leaves the proxy alive), keepdsp (offset long: when
 * set, destroy skips z_dsp_free), flag (offset char, between two sentinels).
 * test.echo is an audio object: z_dsp_setup at creation, z_dsp_free first in
 * destroy. */
#include "TestEcho.h"

#include <stddef.h>
#include <string.h>

/* Registers two object classes for the host tests and answers each message with an outlet call, a
   console line or a notification that a test can observe. ext_main fills in both classes and keeps
   them in these statics, which the constructors pass to object_alloc, so it has to run before an
   object is created. The test.echo handlers share one t_echo record: its proxy writes the inlet
   number there, and the list handler uses it to cross-check the host. Ints and floats are wrapped
   as one-atom lists and take that same path. */
static t_class* echo_class = NULL;
static t_class* quiet_class = NULL;

/* Tests every byte behind the t_pxobject header, padding included, and stops at the first that is
   not zero. The answer describes the allocator only while the constructor has written none of its
   own fields. */
static int record_is_zero(const t_echo* x)
{
    const unsigned char* p = (const unsigned char*)x + sizeof(t_pxobject);
    size_t i;
    for (i = 0; i < sizeof(t_echo) - sizeof(t_pxobject); ++i)
        if (p[i] != 0)
            return 0;
    return 1;
}

static void* echo_new(t_symbol* s, long argc, t_atom* argv)
{
    t_echo* x = (t_echo*)object_alloc(echo_class);
    void* dumpout;
    (void)s;
    if (x == NULL)
        return NULL;
    /* Has to come before the first write to the record: the 1.0 stored in ratio below would
       already make the scan return 0. */
    x->zeroed = record_is_zero(x);
    z_dsp_setup(&x->ob, 0);
    x->ratio = 1.0;
    x->proxy = proxy_new(x, 1, &x->inletnum);
    /* Max places each new outlet to the left of those already made, so they are created from right
       to left: dumpout ends up rightmost and outlets[0] leftmost. */
    dumpout = outlet_new(x, NULL);
    /* object_obex_dumpout looks the outlet up under this name, so the "dump" message depends on
       this entry. */
    object_obex_store(x, gensym("dumpout"), (t_object*)dumpout);
    x->outlets[1] = outlet_new(x, NULL);
    x->outlets[0] = outlet_new(x, NULL);
    /* Counts the arguments ahead of the first attribute argument: "1 2 @gain 5" gives 2. */
    x->positional = attr_args_offset((short)argc, argv);
    /* Runs after ratio has its default, so that an "@ratio" argument replaces the 1.0 and is not
       overwritten by it. */
    attr_args_process(x, (short)argc, argv);
    return x;
}

static void echo_free(t_echo* x)
{
    /* Comes before the proxy is released, so the object has left the audio chain before the rest
       of it is taken apart. */
    if (!x->keepdsp)
        z_dsp_free(&x->ob);
    if (!x->keepproxy)
        object_free(x->proxy);
    object_post(&x->ob.z_ob, "freed");
}

static void echo_list(t_echo* x, t_symbol* s, long argc, t_atom* argv)
{
    long inlet = proxy_getinlet(&x->ob.z_ob);
    (void)s;
    /* The two numbers reach the object by different routes, the host call and the location given
       to proxy_new, and must agree during a delivery. */
    if (inlet != x->inletnum)
        object_error(&x->ob.z_ob, "proxy_getinlet says %ld, the inlet location %ld", inlet,
                     x->inletnum);
    outlet_list(x->outlets[inlet == 0 ? 0 : 1], NULL, (short)argc, argv);
    /* A nested delivery must not leave another inlet number behind. */
    if (proxy_getinlet(&x->ob.z_ob) != inlet)
        object_error(&x->ob.z_ob, "inlet changed under me");
}

/* One number is routed as "int" or "float"; both echo as a one-atom list. */
static void echo_int(t_echo* x, t_atom_long n)
{
    /* The atom lives on the stack, which is enough because echo_list finishes with it before
       returning. An int 5 at the right inlet leaves outlets[1] as a list holding 5. */
    t_atom a;
    atom_setlong(&a, n);
    echo_list(x, gensym("list"), 1, &a);
}

static void echo_float(t_echo* x, double f)
{
    t_atom a;
    atom_setfloat(&a, f);
    echo_list(x, gensym("list"), 1, &a);
}

/* Joins the symbols with single spaces and skips other atoms, so "a 3 b" gives "a b". The size
   must be at least 1 for the terminator. */
static void join_symbols(long argc, t_atom* argv, char* text, size_t size)
{
    long i;
    text[0] = '\0';
    for (i = 0; i < argc; ++i)
    {
        if (argv[i].a_type != A_SYM)
            continue;
        if (text[0] != '\0')
            strncat(text, " ", size - strlen(text) - 1);
        /* strncat adds its terminator beyond the count, hence the 1 taken off: with 10 characters
           in a 4096-byte buffer, 4085 more fit. Longer text is cut short. */
        strncat(text, argv[i].a_w.w_sym->s_name, size - strlen(text) - 1);
    }
}

/* Serves four messages and picks the console call by the selector, with "say" falling through to
   the last branch. Passing the text through "%s" keeps a percent sign in it from being read as a
   format. */
static void echo_say(t_echo* x, t_symbol* s, long argc, t_atom* argv)
{
    char text[4096];
    join_symbols(argc, argv, text, sizeof text);
    if (strcmp(s->s_name, "warn") == 0)
        object_warn(&x->ob.z_ob, "%s", text);
    else if (strcmp(s->s_name, "fail") == 0)
        object_error(&x->ob.z_ob, "%s", text);
    else if (strcmp(s->s_name, "anon") == 0)
        object_post(NULL, "%s", text);
    else
        object_post(&x->ob.z_ob, "%s", text);
}

static void echo_sayf(t_echo* x, t_symbol* s, long argc, t_atom* argv)
{
    /* For "sayf 0.25 x" this prints "sayf got 2 atoms, 50% done, first 0.25"; without arguments
       the last figure is 0.00. */
    object_post(&x->ob.z_ob, "%s got %ld atoms, %d%% done, first %.2f", s->s_name, argc, 50,
                argc > 0 ? atom_getfloat(argv) : 0.0);
}

static void echo_bang(t_echo* x)
{
    /* Sends the bang as a selector without atoms, whereas echo_numbers uses outlet_bang, so both
       ways of sending one are exercised. */
    outlet_anything(x->outlets[0], gensym("bang"), 0, NULL);
}

static void echo_touch(t_echo* x, t_symbol* s, long argc, t_atom* argv)
{
    (void)s;
    /* The tests short-circuit, so a missing or non-symbol name touches nothing and prints no
       warning. */
    if (argc > 0 && argv[0].a_type == A_SYM &&
        object_attr_touch(&x->ob.z_ob, argv[0].a_w.w_sym) != MAX_ERR_NONE)
        object_warn(&x->ob.z_ob, "touch refused");
}

static void echo_tell(t_echo* x, t_symbol* s, long argc, t_atom* argv)
{
    (void)s;
    if (argc > 0 && argv[0].a_type == A_SYM &&
        object_notify(x, argv[0].a_w.w_sym, NULL) != MAX_ERR_NONE)
        object_warn(&x->ob.z_ob, "notify refused");
}

static void echo_numbers(t_echo* x)
{
    outlet_bang(x->outlets[0]);
    outlet_int(x->outlets[0], 7);
    outlet_float(x->outlets[0], 0.5);
}

static void echo_dump(t_echo* x, t_symbol* s, long argc, t_atom* argv)
{
    object_obex_dumpout(x, s, argc, argv);
}

static void echo_secret(t_echo* x)
{
    object_post(&x->ob.z_ob, "secret called");
}

static void echo_assist(t_echo* x, void* b, long m, long a, char* s)
{
    (void)x;
    (void)b;
    /* With m 1 and a 0 the text is "inlet 0"; any other m says "outlet". The buffer must hold 500
       bytes. */
    snprintf_zero(s, 500, "%s %ld", m == 1 ? "inlet" : "outlet", a);
}

/* Only reports the arguments it was given and adds no perform routine, so the object processes no
   audio. */
static void echo_dsp64(t_echo* x, t_object* dsp64, short* count, double samplerate,
                       long maxvectorsize, long flags)
{
    object_post(&x->ob.z_ob, "dsp %g %ld %ld %s", samplerate, maxvectorsize, flags,
                dsp64 != NULL && count != NULL ? "ok" : "null");
}

static t_max_err echo_notify(t_echo* x, t_symbol* s, t_symbol* msg, void* sender, void* data)
{
    (void)sender;
    (void)data;
    object_post(&x->ob.z_ob, "notified by %s: %s", s->s_name, msg->s_name);
    /* Differs from MAX_ERR_NONE, so a caller that sees this result can tell it from plain success. */
    return 7;
}

static t_max_err ratio_get(t_echo* x, t_object* attr, long* ac, t_atom** av)
{
    char alloc;
    (void)attr;
    /* Uses the caller's atom if one was passed in and allocates one otherwise, so the write below
       serves both cases. */
    atom_alloc(ac, av, &alloc);
    atom_setfloat(*av, x->ratio);
    return MAX_ERR_NONE;
}

static t_max_err ratio_set(t_echo* x, t_object* attr, long ac, t_atom* av)
{
    (void)attr;
    /* An empty value leaves ratio as it was and sends no touch, yet still reports success. */
    if (ac >= 1 && av != NULL)
    {
        x->ratio = atom_getfloat(av);
        object_attr_touch(&x->ob.z_ob, gensym("ratio"));
    }
    return MAX_ERR_NONE;
}

static t_max_err stamp_get(t_echo* x, t_object* attr, long* ac, t_atom** av)
{
    /* Starts at 0 because it is read after the call: 42 is written only if the call sets it. A
       caller that brings its own atom gets success with that atom not written here. */
    char alloc = 0;
    (void)x;
    (void)attr;
    atom_alloc_array(1, ac, av, &alloc);
    if (alloc)
        atom_setlong(*av, 42);
    return MAX_ERR_NONE;
}

static t_max_err version_get(t_echo* x, t_object* attr, long* ac, t_atom** av)
{
    char alloc;
    (void)x;
    (void)attr;
    atom_alloc(ac, av, &alloc);
    atom_setlong(*av, 3);
    return MAX_ERR_NONE;
}

static void* quiet_new(t_symbol* s, long argc, t_atom* argv)
{
    void* x = object_alloc(quiet_class);
    (void)s;
    if (argc > 0 && argv[0].a_type == A_SYM && strcmp(argv[0].a_w.w_sym->s_name, "refuse") == 0)
    {
        /* The object already exists when the argument is examined, so a refusal has to release it
           before the NULL reports that creation failed. */
        object_free(x);
        return NULL;
    }
    return x;
}

TARNO_MAXAPI_EXPORT void ext_main(void* r)
{
    t_class* c;
    t_object* attr;
    (void)r;
    common_symbols_init();

    c = class_new("test.echo", (method)echo_new, (method)echo_free, (long)sizeof(t_echo),
                  (method)NULL, A_GIMME, 0);
    class_addmethod(c, (method)echo_list, "list", A_GIMME, 0);
    class_addmethod(c, (method)echo_int, "int", A_LONG, 0);
    class_addmethod(c, (method)echo_float, "float", A_FLOAT, 0);
    class_addmethod(c, (method)echo_say, "say", A_GIMME, 0);
    class_addmethod(c, (method)echo_say, "warn", A_GIMME, 0);
    class_addmethod(c, (method)echo_say, "fail", A_GIMME, 0);
    class_addmethod(c, (method)echo_say, "anon", A_GIMME, 0);
    class_addmethod(c, (method)echo_sayf, "sayf", A_GIMME, 0);
    class_addmethod(c, (method)echo_bang, "bang", 0);
    class_addmethod(c, (method)echo_touch, "touch", A_GIMME, 0);
    class_addmethod(c, (method)echo_tell, "tell", A_GIMME, 0);
    class_addmethod(c, (method)echo_numbers, "numbers", 0);
    class_addmethod(c, (method)echo_dump, "dump", A_GIMME, 0);
    class_addmethod(c, (method)echo_secret, "secret", A_CANT, 0);
    class_addmethod(c, (method)echo_assist, "assist", A_CANT, 0);
    class_addmethod(c, (method)echo_dsp64, "dsp64", A_CANT, 0);
    class_addmethod(c, (method)echo_notify, "notify", A_CANT, 0);
    class_addmethod(c, (method)object_obex_dumpout, "dumpout", A_CANT, 0);
    class_addmethod(c, (method)stdinletinfo, "inletinfo", A_CANT, 0);
    class_dspinit(c);

    attr = attr_offset_new("gain", gensym("long"), 0, (method)NULL, (method)NULL,
                           (long)offsetof(t_echo, gain));
    class_addattr(c, attr);
    /* Looks the attribute up by name, so it must already have been added to the class. */
    attr_addfilter_clip(class_attr_get(c, gensym("gain")), 0.0, 10.0, 1, 1);
    class_attr_addattr_format(c, "gain", "label", gensym("symbol"), 0, "s",
                              gensym_tr("Gain Amount"));

    attr = attribute_new("ratio", gensym("float64"), 0, (method)ratio_get, (method)ratio_set);
    class_addattr(c, attr);
    /* The last two arguments switch on the lower bound only: -2 becomes 0, while 20 stays 20
       despite the upper figure of 0.0. */
    attr_addfilter_clip(attr, 0.0, 0.0, 1, 0);

    class_addattr(c, attribute_new("stamp", gensym("atom"), 0, (method)stamp_get, (method)NULL));
    class_addattr(c,
                  attribute_new("version", gensym("long"), 0, (method)version_get, (method)NULL));

    class_addattr(c, attr_offset_new("mode", gensym("atom_long"), 0, (method)NULL, (method)NULL,
                                     (long)offsetof(t_echo, mode)));
    class_attr_addattr_parse(c, "mode", "style", gensym("symbol"), 0, "enum");
    /* The quotes keep each two-word name together as one entry, giving two choices instead of
       four. */
    class_attr_addattr_parse(c, "mode", "enumvals", gensym("atom"), 0, "\"Low Cut\" \"High Cut\" ");

    class_addattr(c, attr_offset_new("keepproxy", gensym("long"), 0, (method)NULL, (method)NULL,
                                     (long)offsetof(t_echo, keepproxy)));
    class_addattr(c, attr_offset_new("keepdsp", gensym("long"), 0, (method)NULL, (method)NULL,
                                     (long)offsetof(t_echo, keepdsp)));
    /* The type sets how many bytes are written at the offset; a wider one would spill into the
       neighbouring sentinel. */
    class_addattr(c, attr_offset_new("flag", gensym("char"), 0, (method)NULL, (method)NULL,
                                     (long)offsetof(t_echo, flag)));

    class_dumpout_wrap(c);
    class_register(gensym("box"), c);
    echo_class = c;

    c = class_new("test.quiet", (method)quiet_new, (method)NULL, (long)sizeof(t_object),
                  (method)NULL, A_GIMME, 0);
    class_register(gensym("box"), c);
    quiet_class = c;
}
