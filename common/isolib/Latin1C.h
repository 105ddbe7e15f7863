// Scoped ISO-8859-1 bytes of a string, one byte per character (a character
// beyond Latin-1 becomes "~"): the twin of Sys8C for looking at single
// characters of a text by position.
#pragma once

#include "common/string/api/StringBytesM.h"

class Latin1C
    : public StringBytesM<char, &StringC::latin1, &StringC::latin1Bytes, &StringC::latin1Release> {
  public:
    Latin1C() {}
    Latin1C(const StringC& s) : StringBytesM(s) {}
    Latin1C& operator=(const StringC& s) {
        assign(s);
        return *this;
    }
};
