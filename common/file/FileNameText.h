// The UTF-8 bytes behind a StringC, for the file-name code. The separator
// '/' is one byte that never occurs inside another character's bytes, so
// splitting and joining at separators can work on the bytes directly.
#pragma once

#include <string>
#include <string_view>

#include "common/string/api/StringC.h"
#include "common/string/api/UTF8C.h"

namespace filename {

constexpr char c_sep = '/';

// Keeps the string's body alive and its bytes readable.
class Utf8ViewT : public UTF8C {
public:
    explicit Utf8ViewT(const StringC& s) : UTF8C(s) {}

    std::string_view view() const { return {reinterpret_cast<const char*>(val), len}; }
    const UTF8T* data() const { return val; }
    size_t size() const { return len; }
};

// Bytes taken from a StringC's body (already valid UTF-8).
inline StringC fromBytes(std::string_view bytes) {
    return StringC(bytes.data(), bytes.size(), StringC::CC_VALID_UTF8);
}

inline std::string bytesOf(const StringC& s) { return std::string(Utf8ViewT(s).view()); }

// Characters (not bytes) in UTF-8 text.
size_t charCount(std::string_view bytes);

}  // namespace filename
