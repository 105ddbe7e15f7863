// The UTF-8 bytes of a string, read in place: no copy of the string and no
// reference taken, so the string must outlive the view.
#pragma once

#include <cstddef>

#include "common/string/api/StringC.h"

namespace xmlbytes {

class Utf8ViewT {
public:
    explicit Utf8ViewT(const StringC& s) : m_s(s), m_p(s.utf8()), m_n(s.utf8Bytes()) {}
    ~Utf8ViewT() { m_s.utf8Release(m_p); }
    Utf8ViewT(const Utf8ViewT&) = delete;
    Utf8ViewT& operator=(const Utf8ViewT&) = delete;

    const unsigned char* data() const { return m_p; }
    const char* chars() const { return reinterpret_cast<const char*>(m_p); }
    size_t size() const { return m_n; }

private:
    const StringC& m_s;
    const UTF8T* m_p;
    size_t m_n;
};

}  // namespace xmlbytes
