/*
 * The host's C interface, as the binding sees it.
 *
 * hosts/max includes this header for every host type and operation; the
 * substitute host in hostsim/ implements it. Only the C forms the host's own
 * interface has are declared here, so that a build against the real SDK
 * (TARNO_MAX_SDK_DIR) swaps this header's body for the SDK's headers and
 * changes nothing else.
 *
 * Fixed facts every host that loads the module keeps to:
 *   t_atom_long is a 64-bit signed integer, t_atom_float is double and
 *   t_max_err is a t_atom_long (0 for no error); gensym returns one pointer
 *   per text for the life of the process; the atom layout and type codes are
 *   those below; an object record starts with the host's header (t_object,
 *   or t_pxobject for signal objects), which the plug-in never touches.
 *
 * The layouts and signatures are the platform's own, field for field, so a
 * module built against this header alone (no SDK, any target) has the real
 * ABI: t_object is four pointer-sized fields (32 bytes on 64-bit targets);
 * t_pxobject adds two `long`s, a pointer and two shorts (56 bytes where
 * `long` is 4 bytes, as on 64-bit Windows, 64 where it is 8).
 * tests/hostsim/LayoutTest.cpp checks every size and offset on the target
 * being built.
 */
#ifndef TARNO_MAXAPI_H
#define TARNO_MAXAPI_H

#if defined(_WIN32)
#define TARNO_MAXAPI_EXPORT __declspec(dllexport)
#else
#define TARNO_MAXAPI_EXPORT __attribute__((visibility("default")))
#endif

#ifdef TARNO_MAX_SDK
#include "commonsyms.h"
#include "ext.h"
#include "ext_critical.h"
#include "ext_obex.h"
#include "z_dsp.h"
#else

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C"
{
#endif

/* The substitute host library marks what it implements for export. */
#if defined(TARNO_HOSTSIM_BUILDING)
#define TARNO_HOSTSIM_API TARNO_MAXAPI_EXPORT
#else
#define TARNO_HOSTSIM_API
#endif

    typedef intptr_t t_ptr_int;
    typedef uintptr_t t_ptr_uint;
    typedef t_ptr_uint t_ptr_size;
    typedef char* t_ptr;

    typedef int64_t t_atom_long;
    typedef double t_atom_float;
    typedef t_atom_long t_max_err;

#define MAX_ERR_NONE 0
#define MAX_ERR_GENERIC (-1)

    struct object;

    typedef struct symbol
    {
        char* s_name;
        struct object* s_thing;
    } t_symbol;

    union word
    {
        t_atom_long w_long;
        t_atom_float w_float;
        t_symbol* w_sym;
        struct object* w_obj;
    };

    typedef struct atom
    {
        short a_type;
        union word a_w;
    } t_atom;

    enum e_max_atomtypes
    {
        A_NOTHING = 0,
        A_LONG = 1,
        A_FLOAT = 2,
        A_SYM = 3,
        A_OBJ = 4,
        A_GIMME = 8,
        A_CANT = 9
    };

    /* The host's untyped handler pointer. Handlers are registered through it
     * and called with the argument list their registration promised. */
    typedef void* (*method)(void*);

    struct messlist;
    struct inlet;
    struct outlet;

    /* The host's header at the start of every object record. Its content is the
     * host's; the plug-in only reserves the room. */
    typedef struct object
    {
        struct messlist* o_messlist;
        t_ptr_int o_magic;
        struct inlet* o_inlet;
        struct outlet* o_outlet;
    } t_object;

    /* Header of a signal-processing object: an object header first, then what
     * the host's audio set-up (z_dsp_setup) fills in. */
    typedef struct pxobject
    {
        t_object z_ob;
        long z_in;
        void* z_proxy;
        long z_disabled;
        short z_count;
        short z_misc;
    } t_pxobject;

    /* A recursive lock handed out by the host; opaque to the plug-in. */
    typedef struct _critical* t_critical;

    typedef struct maxclass t_class;

    /* Table of frequently used symbols, fetched once at load. */
    typedef struct common_symbols_table t_common_symbols_table;
    extern t_common_symbols_table* _common_symbols;
    void common_symbols_init(void);
    TARNO_HOSTSIM_API t_common_symbols_table* common_symbols_gettable(void);

    /* Classes */
    TARNO_HOSTSIM_API t_class* class_new(const char* name, method mnew, method mfree, long size,
                                         method mmenu, short type, ...);
    TARNO_HOSTSIM_API t_max_err class_addmethod(t_class* c, method m, const char* name, ...);
    TARNO_HOSTSIM_API t_max_err class_addattr(t_class* c, t_object* attr);
    TARNO_HOSTSIM_API void* class_attr_get(t_class* c, t_symbol* attrname);
    TARNO_HOSTSIM_API t_max_err class_attr_addattr_parse(t_class* c, const char* attrname,
                                                         const char* attrname2, t_symbol* type,
                                                         long flags, const char* parsestr);
    TARNO_HOSTSIM_API t_max_err class_attr_addattr_format(t_class* c, const char* attrname,
                                                          const char* attrname2,
                                                          const t_symbol* type, long flags,
                                                          const char* fmt, ...);
    TARNO_HOSTSIM_API void class_dspinit(t_class* c);
    TARNO_HOSTSIM_API t_max_err class_dumpout_wrap(t_class* c);
    TARNO_HOSTSIM_API t_max_err class_register(t_symbol* name_space, t_class* c);

    /* Attributes */
    TARNO_HOSTSIM_API t_object* attribute_new(const char* name, t_symbol* type, long flags,
                                              method mget, method mset);
    TARNO_HOSTSIM_API t_object* attr_offset_new(const char* name, const t_symbol* type, long flags,
                                                method mget, method mset, long offset);
    TARNO_HOSTSIM_API t_max_err attr_addfilter_clip(void* attr, double min, double max, long usemin,
                                                    long usemax);
    TARNO_HOSTSIM_API long attr_args_offset(short ac, t_atom* av);
    TARNO_HOSTSIM_API void attr_args_process(void* x, short ac, t_atom* av);
    TARNO_HOSTSIM_API t_max_err object_attr_touch(t_object* x, t_symbol* attrname);
    /* Tells the objects attached to x of message s. */
    TARNO_HOSTSIM_API t_max_err object_notify(void* x, t_symbol* s, void* data);

    /* Symbols */
    TARNO_HOSTSIM_API t_symbol* gensym(const char* s);
    TARNO_HOSTSIM_API t_symbol* gensym_tr(const char* s);

    /* Objects, inlets and outlets */
    TARNO_HOSTSIM_API void* object_alloc(t_class* c);
    TARNO_HOSTSIM_API t_max_err object_free(void* x);
    TARNO_HOSTSIM_API void* proxy_new(void* x, long id, long* stuffloc);
    TARNO_HOSTSIM_API long proxy_getinlet(t_object* master);
    TARNO_HOSTSIM_API void* outlet_new(void* x, const char* s);
    TARNO_HOSTSIM_API void* outlet_list(void* o, t_symbol* s, short ac, t_atom* av);
    TARNO_HOSTSIM_API void* outlet_anything(void* o, t_symbol* s, short ac, t_atom* av);
    TARNO_HOSTSIM_API void* outlet_bang(void* o);
    TARNO_HOSTSIM_API void* outlet_int(void* o, t_atom_long n);
    TARNO_HOSTSIM_API void* outlet_float(void* o, double f);
    TARNO_HOSTSIM_API t_max_err object_obex_store(void* x, t_symbol* key, t_object* val);
    TARNO_HOSTSIM_API void object_obex_dumpout(void* x, t_symbol* s, long argc, t_atom* argv);
    TARNO_HOSTSIM_API void stdinletinfo(t_object* s, void* b, long a, char* t);

    /* Atoms */
    TARNO_HOSTSIM_API t_atom_long atom_getlong(const t_atom* a);
    TARNO_HOSTSIM_API t_atom_float atom_getfloat(const t_atom* a);
    TARNO_HOSTSIM_API t_max_err atom_setlong(t_atom* a, t_atom_long b);
    TARNO_HOSTSIM_API t_max_err atom_setfloat(t_atom* a, double b);
    TARNO_HOSTSIM_API t_max_err atom_getdouble_array(long ac, t_atom* av, long count, double* vals);
    TARNO_HOSTSIM_API t_max_err atom_setdouble_array(long ac, t_atom* av, long count, double* vals);
    /* Room for one atom at *av unless the caller supplied it; *alloc is set to
     * 1 when the storage was allocated by this call (the caller then frees it). */
    TARNO_HOSTSIM_API t_max_err atom_alloc(long* ac, t_atom** av, char* alloc);
    TARNO_HOSTSIM_API t_max_err atom_alloc_array(long minsize, long* ac, t_atom** av, char* alloc);

    /* Console: printf-style, attributed to x. */
    TARNO_HOSTSIM_API void object_post(t_object* x, const char* s, ...);
    TARNO_HOSTSIM_API void object_warn(t_object* x, const char* s, ...);
    TARNO_HOSTSIM_API void object_error(t_object* x, const char* s, ...);

    /* Text helpers: written, cut to the size, always terminated. */
    TARNO_HOSTSIM_API int snprintf_zero(char* buffer, size_t count, const char* format, ...);
    TARNO_HOSTSIM_API char* strncpy_zero(char* dst, const char* src, long size);

    /* Memory the host hands out (atoms allocated by atom_alloc and friends). */
    TARNO_HOSTSIM_API t_ptr sysmem_newptr(t_ptr_size size);
    TARNO_HOSTSIM_API void sysmem_freeptr(void* ptr);

    /* Audio set-up of a signal object (the audio library's part of the
     * interface): z_dsp_setup in the constructor, with the number of signal
     * inlets; z_dsp_free in the free function, before anything else is
     * released, so that the host's signal chain lets go of the object. */
    TARNO_HOSTSIM_API void z_dsp_setup(t_pxobject* x, long nsignals);
    TARNO_HOSTSIM_API void z_dsp_free(t_pxobject* x);

    /* A 64-bit perform routine, which the host calls on its audio thread
     * once per vector: ins and outs hold numins and numouts buffers of
     * sampleframes samples; dsp64, flags and userparam are what dsp_add64
     * was given. */
    typedef void (*t_perfroutine64)(t_object* x, t_object* dsp64, double** ins, long numins,
                                    double** outs, long numouts, long sampleframes, long flags,
                                    void* userparam);
    /* Called from an object's dsp64 method: adds the routine to the chain
     * dsp64 was given. */
    TARNO_HOSTSIM_API void dsp_add64(t_object* chain, t_object* x, t_perfroutine64 f, long flags,
                                     void* userparam);

    /* Clocks: clock_new in the constructor (fn is called with obj), freed
     * with object_free. clock_delay and clock_fdelay set the clock to go off
     * that many milliseconds of logical time from now, clock_unset cancels
     * it; the routine runs on the scheduler thread. */
    typedef void t_clock;
    TARNO_HOSTSIM_API t_clock* clock_new(void* obj, method fn);
    TARNO_HOSTSIM_API void clock_delay(t_clock* x, long n);
    TARNO_HOSTSIM_API void clock_fdelay(t_clock* x, double f);
    TARNO_HOSTSIM_API void clock_unset(t_clock* x);

    /* Critical regions: recursive on one thread; one thread at a time
     * inside a region. */
    TARNO_HOSTSIM_API void critical_new(t_critical* x);
    TARNO_HOSTSIM_API void critical_enter(t_critical x);
    TARNO_HOSTSIM_API void critical_exit(t_critical x);
    TARNO_HOSTSIM_API void critical_free(t_critical x);

#ifdef __cplusplus
}
#endif

#endif /* TARNO_MAX_SDK */

#endif /* TARNO_MAXAPI_H */
