// Scoped bytes of a string in one encoding, for interfaces that take
// NUL-terminated arrays: the base of Sys8C and UTF8C.
#pragma once

#include "common/string/api/StringC.h"

// Holds a copy of the string (str) and its encoded bytes (val, len bytes
// without the terminator) until destroyed or reassigned. Not copyable.
template <class CharT, const CharT* (StringC::*Fetch)() const, size_t (StringC::*Count)() const,
          void (StringC::*GiveBack)(const CharT*) const>
class StringBytesM {
public:
    StringBytesM() : str(), val((str.*Fetch)()), len((str.*Count)()) {}
    StringBytesM(const StringC& s) : str(s), val((str.*Fetch)()), len((str.*Count)()) {}
    ~StringBytesM() { (str.*GiveBack)(val); }
    StringBytesM(const StringBytesM&) = delete;
    StringBytesM& operator=(const StringBytesM&) = delete;

    // Gives the old bytes back, then takes s and its bytes.
    void assign(const StringC& s) {
        (str.*GiveBack)(val);
        str = s;
        val = (str.*Fetch)();
        len = (str.*Count)();
    }

    const CharT* value() const { return val; }
    operator const CharT*() const { return val; }
    size_t bytes() const { return len; }

    StringC str;
    const CharT* val;
    size_t len;
};
