// Bounded printf-style formatting into a caller's buffer.
#pragma once

#include <cstddef>

// Formats into buf_p, writing at most buf_size bytes including the
// terminating zero (always written when buf_size > 0). Returns the length of
// the whole formatted text, as vsnprintf does: a result >= buf_size means the
// text was cut.
int Sprintf(char* buf_p, size_t buf_size, const char* format_p, ...)
    __attribute__((format(printf, 3, 4)));
