#include "tracker/trklib/TrkCleanText.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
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

// Whether the eight bytes of w are all printable ASCII (0x20 to 0x7F): the
// lowest byte below 0x20 gets its top bit set in w less 0x20 in every byte
// (no borrow reaches it from below), a byte from 0x80 on has it in w.
bool printable8(uint64_t w) {
    return ((w | (w - 0x2020202020202020ULL)) & 0x8080808080808080ULL) == 0;
}

}  // namespace

bool TrkCleanBytes(const unsigned char* p, size_t n, std::string& out, bool lineBreaks) {
    size_t i = 0;
    // Printable ASCII, the usual case, needs no decoding.
    for (uint64_t w = 0; i + 8 <= n; i += 8) {
        std::memcpy(&w, p + i, 8);
        if (!printable8(w)) break;
    }
    while (i < n && p[i] >= 0x20 && p[i] < 0x80) ++i;
    bool changed = false;
    while (i < n) {
        unsigned long c = 0;
        const size_t len = decode(p + i, n - i, &c);
        if (isXmlChar(c) || (lineBreaks && (c == '\t' || c == '\n' || c == '\r'))) {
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
