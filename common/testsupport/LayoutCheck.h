// Field offsets of classes with virtual functions, for layout static_asserts.
// g++ supports offsetof on such types; the warning is silenced only here.
#pragma once

#include <cstddef>

#define FIELD_OFFSET(type, field)                                      \
    ([]() constexpr {                                                  \
        _Pragma("GCC diagnostic push")                                 \
        _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")       \
        return offsetof(type, field);                                  \
        _Pragma("GCC diagnostic pop")                                  \
    }())
