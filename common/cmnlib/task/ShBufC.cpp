#include "common/cmnlib/task/ShBufC.h"

#include <cstdlib>

ShBufC::~ShBufC() { free(buf_p); }

bool ShBufC::Reserve(size_t n) {
    if (n <= buf_len) return true;
    void* grown = realloc(buf_p, n);
    if (grown == nullptr) return false;
    buf_p = static_cast<char*>(grown);
    buf_len = n;
    return true;
}
