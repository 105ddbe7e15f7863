// Strings to and from std::string in the tests: UTF-8 bytes either way.
#pragma once

#include <string>

#include "common/string/api/StringC.h"

namespace testsupport {

// A string from UTF-8 bytes (embedded NULs allowed).
inline StringC s(const std::string& bytes) {
    return StringC(bytes.data(), bytes.size(), StringC::CC_UTF8);
}

// The UTF-8 bytes of a string.
inline std::string str(const StringC& text) {
    const UTF8T* p = text.utf8();
    std::string out(reinterpret_cast<const char*>(p), text.utf8Bytes());
    text.utf8Release(p);
    return out;
}

}  // namespace testsupport
