#pragma once

// Which sanitizers this build runs under, for the tests that cannot work
// beside them: address-space limits (every allocation reserves shadow
// memory) and replaced allocation functions (the sanitizer brings its own).
// GCC names them with macros, clang with __has_feature.

#if defined(__SANITIZE_ADDRESS__)
#define TARNO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARNO_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(TARNO_ADDRESS_SANITIZER) || defined(__SANITIZE_THREAD__)
#define TARNO_ALLOCATOR_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
#define TARNO_ALLOCATOR_SANITIZER 1
#endif
#endif
