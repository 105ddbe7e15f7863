#include "common/xmlbind/XmlNameCheck.h"

#include <cstring>
#include <string>

#include "common/xmlbind/XmlEscape.h"
#include "common/xmlbind/XmlUtf8View.h"
#include "common/xmlparse/XmlEncoding.h"
#include "common/xmlparse/XmlTok.h"

namespace xmlname {

namespace {

bool isAsciiNameStart(unsigned char b) {
    return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '_' || b == ':';
}

bool isAsciiNameChar(unsigned char b) {
    return isAsciiNameStart(b) || (b >= '0' && b <= '9') || b == '-' || b == '.';
}

// A name with characters beyond ASCII: the parser's own tokenizer decides,
// so that everything written can be read back. The name stands in an empty
// element tag, which must come out as one token covering the whole tag.
bool tokenizerAccepts(const unsigned char* p, size_t n) {
    std::string tag;
    tag.reserve(n + 3);
    tag += '<';
    tag.append(reinterpret_cast<const char*>(p), n);
    tag += "/>";
    const ENCODING* enc = XmlGetUtf8InternalEncoding();
    const char* next = nullptr;
    const int tok =
        enc->scanners[XML_CONTENT_STATE](enc, tag.data(), tag.data() + tag.size(), &next);
    return tok == XML_TOKEN_EMPTY_ELEMENT_NO_ATTS && next == tag.data() + tag.size();
}

}  // namespace

bool isName(const StringC& name) {
    const xmlbytes::Utf8ViewT u(name);
    return isName(u.data(), u.size());
}

bool isName(const unsigned char* p, size_t n) {
    if (n == 0) {
        return false;
    }
    bool ascii = p[0] < 0x80;
    if (ascii && !isAsciiNameStart(p[0])) {
        return false;
    }
    for (size_t i = 1; i < n && ascii; ++i) {
        if (p[i] >= 0x80) {
            ascii = false;
        } else if (!isAsciiNameChar(p[i])) {
            return false;
        }
    }
    return ascii || tokenizerAccepts(p, n);
}

bool isPublicId(const StringC& id) {
    static const char c_punctuation[] = "-'()+,./:=?;!*#@$_%";
    const xmlbytes::Utf8ViewT u(id);
    for (size_t i = 0; i < u.size(); ++i) {
        const unsigned char b = u.data()[i];
        const bool ok = b == ' ' || b == '\r' || b == '\n' || (b >= 'A' && b <= 'Z') ||
                        (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
                        (b != 0 && std::strchr(c_punctuation, b) != nullptr);
        if (!ok) {
            return false;
        }
    }
    return true;
}

bool isSystemId(const StringC& id) {
    const xmlbytes::Utf8ViewT u(id);
    const unsigned char* p = u.data();
    const unsigned char* const end = p + u.size();
    while (p < end) {
        UCS4T c = 0;
        const size_t n = xmlescape::decodeUtf8(p, end, c);
        const bool control = c < 32 && c != '\t' && c != '\n' && c != '\r';
        if (n == 0 || control || c == '"' || c == 0xFFFE || c == 0xFFFF) {
            return false;
        }
        p += n;
    }
    return true;
}

}  // namespace xmlname
