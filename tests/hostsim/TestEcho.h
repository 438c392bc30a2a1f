/* The record of test.echo, shared with the tests that look inside it. */
#ifndef TARNO_TEST_ECHO_H
#define TARNO_TEST_ECHO_H

#include "maxapi/maxapi.h"

typedef struct echo
{
    t_pxobject ob;
    long inletnum;
    void* proxy;
    void* outlets[2];
    long gain;
    double ratio;
    t_atom_long mode;
    long keepproxy;
    long keepdsp;
    char before[3]; /* sentinels around flag, left zero */
    char flag;
    char after[4];
    long positional;
    long zeroed; /* non-zero when the record arrived zero-filled */
} t_echo;

#endif
