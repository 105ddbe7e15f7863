// The character walks shared by all decoders and encoders. One walk serves
// both measuring (measure true: out and room are not used) and writing, so a
// measured length always equals what is written for the same input.
#pragma once

#include <cstring>

#include "common/i18n/Unicode.h"

// Decodes characters read by read(p, avail, &len, &value) -- false when the
// character at p is incomplete -- and writes them as UTF-8 while they fit in
// room. Returns the UTF-8 bytes written (or measured); the input used and the
// characters go through used and chars (each may be null).
template <class ReadF>
size_t DecodeWalk(const U8BitT* in, size_t n, size_t* used, UTF8T* out, size_t room, size_t* chars,
                  bool measure, ReadF read) {
    size_t pos = 0;
    size_t written = 0;
    size_t count = 0;
    while (pos < n) {
        size_t len = 0;
        UCS4T c = 0;
        if (!read(in + pos, n - pos, &len, &c)) break;
        const size_t k = UTF8Len(c);
        if (!measure) {
            if (k > room - written) break;
            UTF8T* p = out + written;
            UTF8Put(p, c);
        }
        written += k;
        pos += len;
        ++count;
    }
    if (used != nullptr) *used = pos;
    if (chars != nullptr) *chars = count;
    return written;
}

// Most bytes one character takes in any encoding written by EncodeWalk.
constexpr size_t c_maxEncodedChar = 8;

// Reads the system's UTF-8 and writes each character as encodeChar(c, buf,
// &lossy) puts it into buf (at most c_maxEncodedChar bytes), while it fits in
// room. Returns the bytes written (or measured); the input used goes through
// used (when not null), and lossy (when not null) tells whether any character was replaced.
template <class EncodeF>
size_t EncodeWalk(const UTF8T* in, size_t n, size_t* used, U8BitT* out, size_t room, bool* lossy,
                  bool measure, EncodeF encodeChar) {
    size_t pos = 0;
    size_t written = 0;
    bool anyLossy = false;
    while (pos < n) {
        const size_t len = UTF8CharLen(in + pos, n - pos);
        if (len > n - pos) break;
        const UTF8T* p = in + pos;
        const UCS4T c = UTF8Get(p);
        U8BitT buf[c_maxEncodedChar];
        bool charLossy = false;
        const size_t k = encodeChar(c, buf, &charLossy);
        if (!measure) {
            if (k > room - written) break;
            std::memcpy(out + written, buf, k);
        }
        written += k;
        pos += len;
        anyLossy = anyLossy || charLossy;
    }
    if (used != nullptr) *used = pos;
    if (lossy != nullptr) *lossy = anyLossy;
    return written;
}
