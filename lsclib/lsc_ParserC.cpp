#include "lsclib/lsc_ParserC.h"

lsc_ParserC::lsc_ParserC() : c_cDelimiter(';'), c_cEscaper('\\') {}

lsc_ParserC::lsc_ParserC(char delimiter, char escaper)
    : c_cDelimiter(delimiter), c_cEscaper(escaper) {}

JexStringC lsc_ParserC::Escape(const JexStringC& text) const {
    JexStringC out;
    for (int i = 0; i < text.length(); ++i) {
        const char c = text.c_str()[i];
        if (c == c_cDelimiter || c == c_cEscaper) out += c_cEscaper;
        out += c;
    }
    return out;
}

JexStringC lsc_ParserC::Unescape(JexStringC& text, BooleanT delimited) const {
    const char* bytes = text.c_str();
    const int length = text.length();
    JexStringC field;
    int i = 0;
    bool ended = false;
    for (; i < length; ++i) {
        const char c = bytes[i];
        if (c == c_cEscaper) {
            if (++i < length) field += bytes[i];
        } else if (c == c_cDelimiter && delimited) {
            ended = true;
            break;
        } else {
            field += c;
        }
    }
    // The text comes from a preference: a missing delimiter ends the field
    // at the end of the text (later fields are empty), never an assertion.
    text = ended ? text.substr(i + 1) : JexStringC();
    return field;
}
