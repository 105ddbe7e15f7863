#include "common/string/api/StringTokenizerC.h"

#include "common/string/api/StringArrayC.h"

namespace {

// Made on first use, so that callers running during static initialisation
// of other files already find it.
const StringC& whiteSpace() {
    static const StringC s_whiteSpace(" \t", StringC::CC_SYS8);
    return s_whiteSpace;
}

void addPiece(StringArrayC* pieces, const StringC& piece, BooleanT stripWhite,
              BooleanT allowEmpty) {
    StringC kept = stripWhite ? StringTokenizerC::StripWhite(piece, whiteSpace()) : piece;
    if (allowEmpty || !kept.isEmpty()) {
        pieces->add(kept);
    }
}

}  // namespace

const StringC& StringTokenizerC::m_whiteSpace = whiteSpace();

// One left-to-right scan: an escape character consumes the character after
// it, whatever that is, so "\\," is an escaped backslash followed by a
// delimiter that cuts.
StringArrayC* StringTokenizerC::cut(const StringC& s, const StringC& delimitors,
                                    BooleanT stripWhite, BooleanT allowEmpty,
                                    const UCS4T* escapeCharacter) {
    StringArrayC* pieces = new StringArrayC();
    if (s.isEmpty()) {
        return pieces;
    }
    const size_t length = s.length();
    size_t start = 0;
    for (size_t i = 0; i < length; ++i) {
        const UCS4T c = s[i];
        if (escapeCharacter != nullptr && c == *escapeCharacter) {
            ++i;
        } else if (delimitors.find(c, -1) >= 0) {
            addPiece(pieces, s.substr(start, i - start), stripWhite, allowEmpty);
            start = i + 1;
        }
    }
    addPiece(pieces, s.substr(start, -1), stripWhite, allowEmpty);
    return pieces;
}

StringArrayC* StringTokenizerC::Tokenize(const StringC& s, const StringC& delimitors,
                                         BooleanT stripWhite, BooleanT allowEmpty) {
    return cut(s, delimitors, stripWhite, allowEmpty, nullptr);
}

StringArrayC* StringTokenizerC::PrefixEscapeTokenize(const StringC& s, const StringC& delimitors,
                                                     BooleanT stripWhite, BooleanT allowEmpty,
                                                     UCS4T escapeCharacter) {
    return cut(s, delimitors, stripWhite, allowEmpty, &escapeCharacter);
}

StringC StringTokenizerC::Compose(const StringArrayC& tokens, const StringC& delimitor) {
    StringC joined;
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (i > 0) {
            joined += delimitor;
        }
        joined += tokens[i];
    }
    return joined;
}

StringC StringTokenizerC::PrefixEscapeCompose(const StringArrayC& tokens,
                                              const StringC& delimitor, UCS4T escapeCharacter) {
    StringArrayC escaped;
    for (size_t i = 0; i < tokens.size(); ++i) {
        escaped.add(tokens[i].PrefixEscape(delimitor, escapeCharacter));
    }
    return Compose(escaped, delimitor);
}

StringC StringTokenizerC::StripWhite(const StringC& value, const StringC& whiteSpace) {
    const ssize_t first = value.findNot(whiteSpace, -1);
    if (first < 0) {
        return StringC();
    }
    const ssize_t last = value.rfindNot(whiteSpace, -1);
    return value.substr(static_cast<size_t>(first), last - first + 1);
}
