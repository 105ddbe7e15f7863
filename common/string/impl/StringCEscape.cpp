// StringC members escaping characters with a prefix and splitting into arrays.
#include "common/string/api/StringArrayC.h"
#include "common/string/api/StringC.h"
#include "common/string/api/StringTokenizerC.h"

StringC StringC::PrefixEscape(const StringC& charactersToEscape, UCS4T escapeCharacter) const {
    const StringC special = charactersToEscape + escapeCharacter;
    StringC escaped;
    const size_t count = length();
    for (size_t i = 0; i < count; ++i) {
        const UCS4T c = (*this)[static_cast<ssize_t>(i)];
        if (special.find(c, -1) >= 0) {
            escaped += escapeCharacter;
        }
        escaped += c;
    }
    return escaped;
}

StringC StringC::PrefixUnescape(UCS4T escapeCharacter) const {
    StringC plain;
    const size_t count = length();
    for (size_t i = 0; i < count; ++i) {
        UCS4T c = (*this)[static_cast<ssize_t>(i)];
        if (c == escapeCharacter) {
            if (++i == count) {
                break;  // a lone escape at the very end is dropped
            }
            c = (*this)[static_cast<ssize_t>(i)];
        }
        plain += c;
    }
    return plain;
}

StringArrayC* StringC::split(const StringC& delimiters, BooleanT stripWhite, BooleanT allowEmpty,
                             UCS4T escapeCharacter) const {
    const UCS4T low = escapeCharacter & 0xFFFFu;
    if (low == 0xFFFEu || low == 0xFFFFu) {
        return StringTokenizerC::Tokenize(*this, delimiters, stripWhite, allowEmpty);
    }
    return StringTokenizerC::PrefixEscapeTokenize(*this, delimiters, stripWhite, allowEmpty,
                                                  escapeCharacter);
}
