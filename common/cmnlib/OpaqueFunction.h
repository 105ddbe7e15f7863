// CMN_OPAQUE marks a function the optimiser treats as unknown at its call
// sites: not inlined, and nothing it does (such as handing out what malloc
// returned) inferred across the call. The classes with an operator new and
// delete of their own use it on both: gcc otherwise pairs the inlined
// allocation with the class's delete and warns of a mismatch.
#pragma once

#if defined(__GNUC__) && !defined(__clang__)
#define CMN_OPAQUE __attribute__((noipa))
#else
#define CMN_OPAQUE __attribute__((noinline))
#endif
