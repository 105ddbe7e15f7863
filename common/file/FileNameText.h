// The UTF-8 bytes behind a StringC, for the file-name code. The separator
// '/' is one byte that never occurs inside another character's bytes, so
// splitting and joining at separators can work on the bytes directly.
#pragma once

#include <string>
#include <string_view>

#include "common/string/api/StringC.h"

namespace filename {

constexpr char c_sep = '/';

// Keeps the string's body alive and its bytes readable.
class Utf8ViewT {
public:
    explicit Utf8ViewT(const StringC& s) : m_s(s), m_p(s.utf8()), m_n(s.utf8Bytes()) {}
    ~Utf8ViewT() { m_s.utf8Release(m_p); }
    Utf8ViewT(const Utf8ViewT&) = delete;
    Utf8ViewT& operator=(const Utf8ViewT&) = delete;

    std::string_view view() const { return {reinterpret_cast<const char*>(m_p), m_n}; }
    const UTF8T* data() const { return m_p; }
    size_t size() const { return m_n; }

private:
    StringC m_s;
    const UTF8T* m_p;
    size_t m_n;
};

// Bytes taken from a StringC's body (already valid UTF-8).
inline StringC fromBytes(std::string_view bytes) {
    return StringC(bytes.data(), bytes.size(), StringC::CC_VALID_UTF8);
}

inline std::string bytesOf(const StringC& s) { return std::string(Utf8ViewT(s).view()); }

// Characters (not bytes) in UTF-8 text.
size_t charCount(std::string_view bytes);

}  // namespace filename
