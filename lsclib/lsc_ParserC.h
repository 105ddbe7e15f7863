// lsc_ParserC: escapes and splits the fields of a delimited one-line text.
#pragma once

#include "common/comlib/JexStringC.h"
#include "common/string/api/BasicTypes.h"

class lsc_ParserC {
public:
    // Delimiter ";" and escape character "\".
    lsc_ParserC();
    lsc_ParserC(char delimiter, char escaper);

    // A copy with the escape character before every delimiter and every
    // escape character.
    JexStringC Escape(const JexStringC& text) const;
    // Takes one field from the front of text, unescaped; text keeps what
    // follows. delimited: the field ends at the first unescaped delimiter,
    // or at the end of text when there is none. Otherwise the field is the
    // rest of text (an unescaped delimiter stays in it) and text becomes
    // empty. An escape character at the very end is dropped.
    JexStringC Unescape(JexStringC& text, BooleanT delimited) const;

    char c_cDelimiter;
    char c_cEscaper;
};
