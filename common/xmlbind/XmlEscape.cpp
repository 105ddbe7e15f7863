#include "common/xmlbind/XmlEscape.h"

#include "common/xmlbind/XmlUtf8View.h"

namespace xmlescape {

namespace {

const std::string c_tildeText = "~";

std::string bytesOf(const StringC& s) {
    const xmlbytes::Utf8ViewT u(s);
    return std::string(u.chars(), u.size());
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
    const std::string chars = bytesOf(characters);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(chars.data());
    const unsigned char* const end = p + chars.size();
    for (size_t i = 0; p < end; ++i) {
        UCS4T c = 0;
        const size_t n = decodeUtf8(p, end, c);
        if (n == 0) {
            break;
        }
        if (c < 128) {
            m_ascii[c] = c_replace;
            m_asciiText[c] = bytesOf(replacements[i]);
        } else {
            m_wide.emplace_back(c, bytesOf(replacements[i]));
        }
        p += n;
    }
}

const std::string* EscapeTableT::replacementAt(const unsigned char* p, const unsigned char* end,
                                               size_t& n) const {
    UCS4T c = *p;
    n = 1;
    if (c < 128) {
        return m_ascii[c] == c_replace ? &m_asciiText[c] : &c_tildeText;
    }
    n = decodeUtf8(p, end, c);
    if (n == 0) {
        n = 1;
        return &c_tildeText;
    }
    if (c == 0xFFFE || c == 0xFFFF) {
        return &c_tildeText;
    }
    for (const auto& w : m_wide) {
        if (w.first == c) {
            return &w.second;
        }
    }
    return nullptr;
}

StringC EscapeTableT::apply(const StringC& text) const {
    const xmlbytes::Utf8ViewT u(text);
    std::string out;
    const bool replaced =
        write(u.data(), u.size(), [&out](const char* p, size_t n) { out.append(p, n); });
    return replaced ? StringC(out.data(), out.size(), StringC::CC_VALID_UTF8) : text;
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
