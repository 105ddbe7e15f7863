// Scoped bytes of a string in the system encoding ("system-8").
#pragma once

#include "common/string/api/StringBytesM.h"

class Sys8C
    : public StringBytesM<char, &StringC::sys8, &StringC::sys8Bytes, &StringC::sys8Release> {
public:
    Sys8C() {}
    Sys8C(const StringC& s) : StringBytesM(s) {}
    Sys8C& operator=(const StringC& s) {
        assign(s);
        return *this;
    }
};
