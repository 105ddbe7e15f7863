#include "common/i18n/TextEncodingNames.h"

namespace {

inline char foldAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 0x20) : c;
}

struct NamedEncodingT {
    const char* name;
    TextEncodingI* (*encoding)();
};

// In the order names are tried.
const NamedEncodingT c_namedEncodings[] = {
    {"ascii", &TextEncodingI::ASCII},       {"system-8", &TextEncodingI::SYS8},
    {"iso-8859-1", &TextEncodingI::LATIN1}, {"utf8", &TextEncodingI::UTF8},
    {"utf16", &TextEncodingI::UTF16},       {"utf16be", &TextEncodingI::UTF16BE},
    {"utf16le", &TextEncodingI::UTF16LE},   {"wchar_t", &TextEncodingI::WCHAR},
};

}  // namespace

// Only ASCII letters are folded: clearing bit 0x20 of every byte would also
// take '-' for CR, '_' for DEL and digits for control bytes. Names are mostly
// spelt alike (the same constant from another deliverable), so bytes are
// folded only where they differ.
bool TextEncodingNameMatches(const char* a, const char* b) {
    if (a == b) return true;
    if (a == nullptr || b == nullptr) return false;
    for (;; ++a, ++b) {
        const char ca = *a;
        const char cb = *b;
        if (ca == cb) {
            if (ca == '\0') return true;
        } else if (foldAsciiLetter(ca) != foldAsciiLetter(cb)) {
            return false;
        }
    }
}

TextEncodingI* TextEncodingForName(const char* name) {
    if (name == nullptr) return nullptr;
    for (const NamedEncodingT& entry : c_namedEncodings) {
        if (TextEncodingNameMatches(name, entry.name)) return entry.encoding();
    }
    return nullptr;
}
