#include "common/xmlbind/XmlEscape.h"

#include "common/string/api/UTF8C.h"

namespace xmlescape {

namespace {

const std::string c_tildeText = "~";

std::string bytesOf(const StringC& s) {
    const UTF8C u(s);
    return std::string(reinterpret_cast<const char*>(u.value()), u.bytes());
}

StringC ascii(const char* s) { return StringC(s, StringC::CC_ASCII); }

}  // namespace

size_t decodeUtf8(const unsigned char* p, const unsigned char* end, UCS4T& c) {
    const unsigned char b = p[0];
    size_t n;
    UCS4T min;
    if (b < 0x80) {
        c = b;
        return 1;
    } else if (b >= 0xC2 && b < 0xE0) {
        n = 2, c = b & 0x1F, min = 0x80;
    } else if (b >= 0xE0 && b < 0xF0) {
        n = 3, c = b & 0x0F, min = 0x800;
    } else if (b >= 0xF0 && b < 0xF5) {
        n = 4, c = b & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (static_cast<size_t>(end - p) < n) {
        return 0;
    }
    for (size_t i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80) {
            return 0;
        }
        c = (c << 6) | (p[i] & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        return 0;
    }
    return n;
}

EscapeTableT::EscapeTableT(const StringC& characters, const StringC* replacements) {
    for (UCS4T c = 0; c < 128; ++c) {
        const bool control = c < 32 && c != '\t' && c != '\n' && c != '\r';
        m_ascii[c] = control ? c_tilde : c_keep;
    }
    const size_t n = characters.length();
    for (size_t i = 0; i < n; ++i) {
        const UCS4T c = characters[static_cast<ssize_t>(i)];
        if (c < 128) {
            m_ascii[c] = c_replace;
            m_asciiText[c] = bytesOf(replacements[i]);
        } else {
            m_wide.emplace_back(c, bytesOf(replacements[i]));
        }
    }
}

EscapeTableT::ActionE EscapeTableT::actionOf(UCS4T c, const std::string** out) const {
    if (c < 128) {
        *out = &m_asciiText[c];
        return m_ascii[c];
    }
    if (c == 0xFFFE || c == 0xFFFF) {
        return c_tilde;
    }
    for (const auto& w : m_wide) {
        if (w.first == c) {
            *out = &w.second;
            return c_replace;
        }
    }
    return c_keep;
}

StringC EscapeTableT::apply(const StringC& text) const {
    const UTF8C u(text);
    const unsigned char* const begin = u.value();
    const unsigned char* const end = begin + u.bytes();
    const unsigned char* run = begin;  // first byte not yet copied
    std::string out;
    bool changed = false;
    for (const unsigned char* p = begin; p < end;) {
        UCS4T c = *p;
        size_t n = 1;
        if (c < 128 && m_ascii[c] == c_keep) {
            ++p;
            continue;
        }
        if (c >= 128) {
            n = decodeUtf8(p, end, c);
        }
        const std::string* replacement = &c_tildeText;
        const ActionE action = n == 0 ? c_tilde : actionOf(c, &replacement);
        if (n == 0) {
            n = 1;
        }
        if (action != c_keep) {
            if (!changed) {
                out.reserve(u.bytes() + u.bytes() / 8 + 16);
                changed = true;
            }
            out.append(reinterpret_cast<const char*>(run), p - run);
            out.append(action == c_tilde ? c_tildeText : *replacement);
            run = p + n;
        }
        p += n;
    }
    if (!changed) {
        return text;
    }
    out.append(reinterpret_cast<const char*>(run), end - run);
    return StringC(out.data(), out.size(), StringC::CC_VALID_UTF8);
}

const EscapeTableT& textTable() {
    static const StringC replacements[] = {ascii("&amp;"),  ascii("&lt;"),   ascii("&gt;"),
                                           ascii("&quot;"), ascii("&apos;"), ascii("&#13;")};
    static const EscapeTableT table(ascii("&<>\"'\r"), replacements);
    return table;
}

const EscapeTableT& attrTable() {
    static const StringC replacements[] = {ascii("&amp;"),  ascii("&lt;"),   ascii("&gt;"),
                                           ascii("&quot;"), ascii("&apos;"), ascii("&#9;"),
                                           ascii("&#10;"),  ascii("&#13;")};
    static const EscapeTableT table(ascii("&<>\"'\t\n\r"), replacements);
    return table;
}

}  // namespace xmlescape
