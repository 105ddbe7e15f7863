#include "tracker/trklib/TrkCleanText.h"

#include <cstddef>
#include <string>

#include "common/xmlbind/XmlUtf8View.h"

namespace {

bool isXmlChar(unsigned long c) {
    return (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// The length of the UTF-8 sequence at p (at most n bytes) and its code
// point in *c. A malformed sequence counts as one byte and no XML character.
size_t decode(const unsigned char* p, size_t n, unsigned long* c) {
    const unsigned char b = p[0];
    size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || len > n) {
        *c = 0;
        return 1;
    }
    unsigned long v = len == 1 ? b : b & (0x7F >> len);
    for (size_t i = 1; i < len; ++i) {
        if ((p[i] & 0xC0) != 0x80) {
            *c = 0;
            return 1;
        }
        v = (v << 6) | (p[i] & 0x3F);
    }
    *c = v;
    return len;
}

}  // namespace

bool TrkCleanBytes(const unsigned char* p, size_t n, std::string& out) {
    size_t i = 0;
    // Printable ASCII, the usual case, needs no decoding.
    while (i < n && p[i] >= 0x20 && p[i] < 0x80) ++i;
    bool changed = false;
    while (i < n) {
        unsigned long c = 0;
        const size_t len = decode(p + i, n - i, &c);
        if (isXmlChar(c)) {
            if (changed) out.append(reinterpret_cast<const char*>(p + i), len);
        } else {
            if (!changed) {
                out.assign(reinterpret_cast<const char*>(p), i);
                changed = true;
            }
            out += ' ';
        }
        i += len;
    }
    return changed;
}

StringC TrkCleanText(const StringC& s) {
    xmlbytes::Utf8ViewT view(s);
    std::string out;
    if (!TrkCleanBytes(view.data(), view.size(), out)) return s;
    return StringC(out.data(), out.size(), StringC::CC_UTF8);
}
