// Scoped UTF-8 bytes of a string. They are the body's own: nothing is copied.
#pragma once

#include "common/string/api/StringBytesM.h"

class UTF8C
    : public StringBytesM<UTF8T, &StringC::utf8, &StringC::utf8Bytes, &StringC::utf8Release> {
public:
    UTF8C() {}
    UTF8C(const StringC& s) : StringBytesM(s) {}
    UTF8C& operator=(const StringC& s) {
        assign(s);
        return *this;
    }
};
