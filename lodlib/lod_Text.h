// Small text conversions of the package cache code between StringC and
// the 8-bit texts of paths and descriptions.
#pragma once

#include <string>

#include "common/string/api/StringC.h"

// The UTF-8 bytes of s.
inline std::string lod_Utf8(const StringC& s) {
    return std::string(reinterpret_cast<const char*>(s.utf8()), s.utf8Bytes());
}

// A text from UTF-8 bytes (null gives the empty text).
inline StringC lod_Text(const char* s) { return s != nullptr ? StringC(s, StringC::CC_UTF8) : StringC(); }
inline StringC lod_Text(const std::string& s) { return StringC(s.c_str(), s.size(), StringC::CC_UTF8); }
