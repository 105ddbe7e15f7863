// Helpers shared by the string model tests.
#pragma once

#include <string>

#include "common/string/api/StringC.h"
#include "common/string/impl/StringImplC.h"
#include "common/testsupport/StringText.h"

namespace strtest {

// The string model tests' names for the shared helpers: a string from UTF-8
// bytes (embedded NULs allowed) and the UTF-8 bytes of a string.
inline constexpr auto& u8 = testsupport::s;
inline constexpr auto& bytesOf = testsupport::str;

// Valid UTF-8 bytes taken as they are (left uncounted).
inline StringC vu8(const std::string& bytes) {
    return StringC(bytes.data(), bytes.size(), StringC::CC_VALID_UTF8);
}

inline const StringImplI* bodyOf(const StringC& s) { return s.str.obj(); }

// Every body the factory makes is a StringImplC.
inline const StringImplC& implOf(const StringC& s) {
    return *static_cast<const StringImplC*>(s.str.obj());
}

inline long countOf(const StringC& s) { return implOf(s).numChars.load(); }

}  // namespace strtest
