// ShBufC: a growable scratch buffer of bytes.
#pragma once

#include <cstddef>

class ShBufC {
public:
    ShBufC() : buf_len(0), buf_p(nullptr) {}
    ~ShBufC();
    ShBufC(const ShBufC&) = delete;
    ShBufC& operator=(const ShBufC&) = delete;

    // Grows the buffer to exactly n bytes when it holds fewer; false (the
    // buffer unchanged) when memory runs out.
    bool Reserve(size_t n);
    char* Buf() { return buf_p; }

    size_t buf_len;
    char* buf_p;  // owned (malloc)
};
