// Helpers shared by the string model tests.
#pragma once

#include <string>

#include "common/string/api/StringC.h"
#include "common/string/impl/StringImplC.h"

namespace strtest {

// A string from UTF-8 bytes (embedded NULs allowed).
inline StringC u8(const std::string& bytes) {
    return StringC(bytes.data(), bytes.size(), StringC::CC_UTF8);
}

// Valid UTF-8 bytes taken as they are (left uncounted).
inline StringC vu8(const std::string& bytes) {
    return StringC(bytes.data(), bytes.size(), StringC::CC_VALID_UTF8);
}

// The UTF-8 bytes of a string.
inline std::string bytesOf(const StringC& s) {
    const UTF8T* p = s.utf8();
    std::string out(reinterpret_cast<const char*>(p), s.utf8Bytes());
    s.utf8Release(p);
    return out;
}

inline const StringImplI* bodyOf(const StringC& s) { return s.str.obj(); }

// Every body the factory makes is a StringImplC.
inline const StringImplC& implOf(const StringC& s) {
    return *static_cast<const StringImplC*>(s.str.obj());
}

inline long countOf(const StringC& s) { return implOf(s).numChars.load(); }

}  // namespace strtest
