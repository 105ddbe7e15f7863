// Escaping of text for the XML writer, done on the UTF-8 bytes of a string.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "common/string/api/StringC.h"

namespace xmlescape {

// The bytes of the UTF-8 character at p (before end), or 0 when the bytes
// there are not a well-formed character; c receives its value.
size_t decodeUtf8(const unsigned char* p, const unsigned char* end, UCS4T& c);

// What becomes of each character of a text.
class EscapeTableT {
public:
    // characters[i] becomes replacements[i]. Every other control below 32
    // (tab, LF and CR apart), U+FFFE, U+FFFF, and bytes that are not UTF-8
    // (encoded surrogates, overlong forms, cut sequences) become "~".
    EscapeTableT(const StringC& characters, const StringC* replacements);

    // Hands the escaped form of n bytes of text at p to sink(bytes, count)
    // in pieces: runs of the text and replacements. Returns whether
    // anything was replaced.
    template <class SinkT>
    bool write(const unsigned char* p, size_t n, SinkT&& sink) const;

    // The escaped text; text itself when nothing had to change.
    StringC apply(const StringC& text) const;

private:
    enum ActionE : unsigned char { c_keep, c_replace, c_tilde };

    // The replacement of the character at p (n bytes of it are set), or
    // null to keep it.
    const std::string* replacementAt(const unsigned char* p, const unsigned char* end,
                                     size_t& n) const;

    ActionE m_ascii[128];
    std::string m_asciiText[128];
    std::vector<std::pair<UCS4T, std::string>> m_wide;
};

template <class SinkT>
bool EscapeTableT::write(const unsigned char* p, size_t n, SinkT&& sink) const {
    const unsigned char* const end = p + n;
    const unsigned char* run = p;  // first byte not yet handed on
    bool replaced = false;
    while (p < end) {
        if (*p < 128 && m_ascii[*p] == c_keep) {
            ++p;
            continue;
        }
        size_t length = 1;
        const std::string* replacement = replacementAt(p, end, length);
        if (replacement != nullptr) {
            if (p > run) {
                sink(reinterpret_cast<const char*>(run), static_cast<size_t>(p - run));
            }
            sink(replacement->data(), replacement->size());
            replaced = true;
            run = p + length;
        }
        p += length;
    }
    if (p > run) {
        sink(reinterpret_cast<const char*>(run), static_cast<size_t>(p - run));
    }
    return replaced;
}

// The tables of the writer: text, and attribute values.
const EscapeTableT& textTable();
const EscapeTableT& attrTable();

}  // namespace xmlescape
