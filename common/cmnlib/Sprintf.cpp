#include "common/cmnlib/Sprintf.h"

#include <cstdarg>
#include <cstdio>

int Sprintf(char* buf_p, size_t buf_size, const char* format_p, ...) {
    va_list args;
    va_start(args, format_p);
    int count = vsnprintf(buf_p, buf_size, format_p, args);
    va_end(args);
    return count;
}
