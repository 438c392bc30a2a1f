#pragma once

// Visibility of the facade's classes: the host library is built with hidden
// symbols by default, so everything a test or tool calls is marked here.

#if defined(_WIN32)
#if defined(TARNO_HOSTSIM_BUILDING)
#define TARNO_HOSTSIM_FACADE __declspec(dllexport)
#else
#define TARNO_HOSTSIM_FACADE __declspec(dllimport)
#endif
#else
#define TARNO_HOSTSIM_FACADE __attribute__((visibility("default")))
#endif
