// HT_KEY_OFFSET: the byte offset of an element's key member from its
// HashElementC part, the offset a HashTblC of such elements is made with.
// The element class must have HashElementC as its first base: that base is
// then the primary one and sits at the start of the object. g++ and clang
// support offsetof on such classes; it needs no object, and their warning
// about non-standard-layout classes is silenced only here.
#pragma once

#include <cstddef>
#include <type_traits>

#include "common/hshlib/HashElementC.h"

#define HT_KEY_OFFSET(type, field)                                             \
    ([]() constexpr {                                                          \
        static_assert(std::is_base_of<HashElementC, type>::value,              \
                      #type " is no hash table element");                      \
        _Pragma("GCC diagnostic push")                                         \
        _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")               \
        return offsetof(type, field);                                          \
        _Pragma("GCC diagnostic pop")                                          \
    }())
