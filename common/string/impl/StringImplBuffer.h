// Buffer growth and borrowed UTF-8 bytes of a body, shared by the body and
// handle code.
#pragma once

#include <cstdlib>

#include "common/cmnlib/assert.h"
#include "common/string/api/StringC.h"

// The capacity for at least minimum bytes: minimum rounded up to a multiple
// of 8, or, when larger, one and a half times the old capacity rounded up to
// the next multiple of 32 (old is 0 when there was no buffer).
inline size_t grownCapacity(size_t old, size_t minimum) {
    const size_t rounded = (minimum + 7) & ~static_cast<size_t>(7);
    const size_t grown = old > 0 ? ((old * 3 / 2) | 31) + 1 : 0;
    return grown > rounded ? grown : rounded;
}

// Moves a text buffer to capacity bytes, keeping its contents; a process
// that cannot get the memory ends.
inline UTF8T* reallocText(UTF8T* data, size_t capacity) {
    void* p = std::realloc(data, capacity);
    if (p == nullptr) {
        Fatal(1, "Out of memory for a text of %zu bytes", capacity);
    }
    return static_cast<UTF8T*>(p);
}

// The UTF-8 bytes of a body, borrowed for the life of this object.
class Utf8BytesC {
public:
    explicit Utf8BytesC(const StringImplI& body) : m_body(body), m_bytes(nullptr) {
        m_body.encoded(&m_bytes, StringC::CC_UTF8);
        m_length = m_body.encodedBytes(StringC::CC_UTF8);
    }
    ~Utf8BytesC() { m_body.encodedRelease(m_bytes, StringC::CC_UTF8); }
    Utf8BytesC(const Utf8BytesC&) = delete;
    Utf8BytesC& operator=(const Utf8BytesC&) = delete;

    const UTF8T* bytes() const { return m_bytes; }
    size_t length() const { return m_length; }
    const UTF8T* end() const { return m_bytes + m_length; }

private:
    const StringImplI& m_body;
    const U8BitT* m_bytes;
    size_t m_length;
};
