// Whether this build runs under AddressSanitizer: the heap then hands every
// block to malloc, so the sanitizer sees each one, and the process checks
// for leaks before it ends.  GCC announces the sanitizer with a macro,
// clang through __has_feature.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define GREETING_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GREETING_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef GREETING_ADDRESS_SANITIZER
#define GREETING_ADDRESS_SANITIZER 0
#endif
