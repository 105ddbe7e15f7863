// Text rules of the preference files: name comparison, trimming, and the
// checks that keep every name and value on one line of its own kind.
#pragma once

#include <cstddef>
#include <string_view>

#include "common/string/api/StringC.h"

// Trims spaces, tabs, LF and CR at both ends of *str_p, in place.
void StripWS(StringC* str_p);

namespace prefs {

// Section and key names match byte by byte, ASCII letters without regard
// to case; lengths must agree. Null matches nothing.
bool namesEqual(const char* a, const char* b);
// Whether name begins with prefix under the same rule.
bool nameStartsWith(const char* name, std::string_view prefix);

// Hash and equality for indexes keyed by names under that rule.
struct NameHashT {
    size_t operator()(const char* name) const;
};
struct NameEqualT {
    bool operator()(const char* a, const char* b) const { return namesEqual(a, b); }
};

// The text without spaces, tabs, CR and LF at either end.
std::string_view trimmed(std::string_view text);

// A name or value that would not read back as the same single line is
// refused: CR and LF anywhere (in a value, anywhere but at its end, where
// they are dropped); in a section name ']' or nothing but blanks;
// in a key name '=', a leading '[' or ';', or nothing but blanks; in the
// value of an entry without key a leading '[' or any '='. Null or empty
// names are refused too; a null value is not.
bool validSectionName(const char* name);
bool validKeyName(const char* name);
bool validValue(const char* value, bool keyless);

}  // namespace prefs
