// TRK_POISON / TRK_UNPOISON: marks memory the tracker's own allocators have
// given back (or not yet handed out) as unusable for AddressSanitizer, and
// usable again; nothing without it. TRK_ASAN is 1 under AddressSanitizer
// (GCC names it with a macro, clang as a feature).
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define TRK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TRK_ASAN 1
#endif
#endif
#ifndef TRK_ASAN
#define TRK_ASAN 0
#endif

#if TRK_ASAN
#include <sanitizer/asan_interface.h>
#define TRK_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define TRK_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define TRK_POISON(p, n) ((void)(p), (void)(n))
#define TRK_UNPOISON(p, n) ((void)(p), (void)(n))
#endif
