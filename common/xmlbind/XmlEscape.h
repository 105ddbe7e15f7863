// Escaping of text for the XML writer, done on the UTF-8 bytes of a string.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "common/string/api/StringC.h"

namespace xmlescape {

// What becomes of each character of a text.
class EscapeTableT {
public:
    // characters[i] becomes replacements[i]. Every other control below 32
    // (tab, LF and CR apart), U+FFFE, U+FFFF, and bytes that are not UTF-8
    // (encoded surrogates, overlong forms, cut sequences) become "~".
    EscapeTableT(const StringC& characters, const StringC* replacements);

    // The replaced text; text itself when nothing had to change.
    StringC apply(const StringC& text) const;

private:
    enum ActionE : unsigned char { c_keep, c_replace, c_tilde };

    // The action for the character c; out receives a replacement.
    ActionE actionOf(UCS4T c, const std::string** out) const;

    ActionE m_ascii[128];
    std::string m_asciiText[128];
    std::vector<std::pair<UCS4T, std::string>> m_wide;
};

// The tables of the writer: text, and attribute values.
const EscapeTableT& textTable();
const EscapeTableT& attrTable();

// The bytes of the UTF-8 character at p (before end), or 0 when the bytes
// there are not a well-formed character; c receives its value.
size_t decodeUtf8(const unsigned char* p, const unsigned char* end, UCS4T& c);

}  // namespace xmlescape
