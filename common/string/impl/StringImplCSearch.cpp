// StringImplC: the eight find operations.
//
// Characters and strings are found by their UTF-8 bytes (memchr), then the
// position is counted; a byte match counts only where it covers whole
// characters, which for well-formed text is the same as comparing
// characters. A needle holding U+FFFD is compared character by character,
// since malformed text reads as U+FFFD without holding its bytes.
#include <cstring>
#include <vector>

#include "common/cmnlib/assert.h"
#include "common/string/api/StringC.h"
#include "common/string/impl/StringImplBuffer.h"
#include "common/string/impl/StringImplC.h"
#include "common/string/impl/StringImplWalk.h"

using namespace StringWalk;

namespace {

// The UTF-8 form of one character.
class CharBytesC {
public:
    explicit CharBytesC(UCS4T c) {
        UTF8T* w = m_bytes;
        UTF8Put(w, c);
        m_length = static_cast<size_t>(w - m_bytes);
    }
    const UTF8T* bytes() const { return m_bytes; }
    size_t length() const { return m_length; }

private:
    UTF8T m_bytes[8];
    size_t m_length;
};

// The characters of a set, with a bitmap for the ASCII ones.
class CharSetC {
public:
    explicit CharSetC(const StringImplI& set) : m_ascii{0, 0} {
        const Utf8BytesC text(set);
        const UTF8T* p = text.bytes();
        while (p < text.end()) {
            const UCS4T c = decode(p, text.end());
            if (c < 0x80) {
                m_ascii[c >> 6] |= U64BitT(1) << (c & 63);
            } else {
                m_other.push_back(c);
            }
        }
    }
    bool contains(UCS4T c) const {
        if (c < 0x80) {
            return ((m_ascii[c >> 6] >> (c & 63)) & 1) != 0;
        }
        for (UCS4T member : m_other) {
            if (member == c) {
                return true;
            }
        }
        return false;
    }

private:
    U64BitT m_ascii[2];
    std::vector<UCS4T> m_other;
};

// The last start s in [begin, limit - n] of the n bytes of needle.
const UTF8T* lastOccurrence(const UTF8T* begin, const UTF8T* limit, const UTF8T* needle, size_t n) {
    if (static_cast<size_t>(limit - begin) < n) {
        return nullptr;
    }
    const UTF8T* last = limit - n;
    for (;;) {
        const void* q = memrchr(begin, needle[0], static_cast<size_t>(last - begin) + 1);
        if (q == nullptr) {
            return nullptr;
        }
        const UTF8T* hit = static_cast<const UTF8T*>(q);
        if (std::memcmp(hit, needle, n) == 0) {
            return hit;
        }
        if (hit == begin) {
            return nullptr;
        }
        last = hit - 1;
    }
}

// Malformed text reads as U+FFFD without holding its bytes, so a needle
// holding U+FFFD is compared character by character.
const UTF8T c_replacement[] = {0xEF, 0xBF, 0xBD};

bool holdsReplacement(const UTF8T* p, size_t n) {
    return n >= 3 && findBytes(p, n, c_replacement, 3) != nullptr;
}

std::vector<UCS4T> charsOf(const UTF8T* p, const UTF8T* end) {
    std::vector<UCS4T> chars;
    while (p < end) {
        chars.push_back(decode(p, end));
    }
    return chars;
}

// True when chars are read at q (before stop); q moves behind them.
bool readsAs(const UTF8T*& q, const UTF8T* stop, const std::vector<UCS4T>& chars) {
    for (UCS4T c : chars) {
        if (q >= stop || decode(q, stop) != c) {
            return false;
        }
    }
    return true;
}

}  // namespace

ssize_t StringImplC::scanForward(const UTF8T* p, size_t pos, const std::vector<UCS4T>& chars,
                                 const UTF8T** hit, const UTF8T** hitEnd) const {
    const UTF8T* stop = end();
    for (; p < stop; ++pos) {
        const UTF8T* q = p;
        if (readsAs(q, stop, chars)) {
            *hit = p;
            *hitEnd = q;
            return static_cast<ssize_t>(pos);
        }
        p += step(p, stop);
    }
    return -1;
}

ssize_t StringImplC::scanBackward(const UTF8T* p, size_t pos, const std::vector<UCS4T>& chars,
                                  const UTF8T** hit, const UTF8T** hitEnd) const {
    const UTF8T* candidate = p;
    while ((candidate = backup(candidate, data)) != nullptr) {
        --pos;
        const UTF8T* q = candidate;
        if (readsAs(q, p, chars)) {
            *hit = candidate;
            *hitEnd = q;
            return static_cast<ssize_t>(pos);
        }
    }
    return -1;
}

ssize_t StringImplC::searchForward(const UTF8T* p, size_t pos, const UTF8T* needle, size_t n,
                                   const UTF8T** hitEnd) const {
    const UTF8T* stop = end();
    const bool ascii = isPureAscii();
    // pos is the index of the first character starting at or after p.
    while (static_cast<size_t>(stop - p) >= n) {
        const size_t room = static_cast<size_t>(stop - p);
        const UTF8T* hit = findBytes(p, room, needle, n);
        if (hit == nullptr) {
            return -1;
        }
        pos += ascii ? static_cast<size_t>(hit - p) : charsIn(p, hit);
        if (ascii || (isBoundary(hit) && isBoundary(hit + n))) {
            *hitEnd = hit + n;
            return static_cast<ssize_t>(pos);
        }
        // The match does not cover whole characters: search on behind its
        // first byte.
        pos += isBoundary(hit) ? 1 : 0;
        p = hit + 1;
    }
    return -1;
}

ssize_t StringImplC::searchBackward(const UTF8T* p, size_t pos, const UTF8T* needle, size_t n,
                                    const UTF8T** hit) const {
    const UTF8T* limit = p;
    const bool ascii = isPureAscii();
    for (;;) {
        const UTF8T* candidate = lastOccurrence(data, limit, needle, n);
        if (candidate == nullptr) {
            return -1;
        }
        if (ascii || (isBoundary(candidate) && isBoundary(candidate + n))) {
            *hit = candidate;
            const size_t back = ascii ? static_cast<size_t>(p - candidate) : charsIn(candidate, p);
            return static_cast<ssize_t>(pos - back);
        }
        limit = candidate + n - 1;
    }
}

namespace {

// Where a backward search starts: the end for before = -1, else character
// before. pos gets the index of that place.
const UTF8T* backwardStart(const StringImplC& body, ssize_t before, size_t& pos) {
    if (before == -1) {
        pos = body.length();
        return body.data + body.numBytes;
    }
    const UTF8T* p = body.nthChar(before);
    pos = static_cast<size_t>(before);
    // In pure ASCII text a position beyond the end means the end.
    if (p != nullptr && pos > static_cast<size_t>(p - body.data)) {
        pos = static_cast<size_t>(p - body.data);
    }
    return p;
}

}  // namespace

ssize_t StringImplC::findNeedle(const UTF8T* needle, size_t n, ssize_t after,
                                const UTF8T** hitEnd) const {
    const UTF8T* p = nthChar(after + 1);
    if (p == nullptr || n == 0) {
        return -1;
    }
    const size_t pos = static_cast<size_t>(after + 1);
    if (holdsReplacement(needle, n)) {
        const UTF8T* hit = nullptr;
        return scanForward(p, pos, charsOf(needle, needle + n), &hit, hitEnd);
    }
    return searchForward(p, pos, needle, n, hitEnd);
}

ssize_t StringImplC::rfindNeedle(const UTF8T* needle, size_t n, ssize_t before, const UTF8T** hit,
                                 const UTF8T** hitEnd) const {
    size_t pos = 0;
    const UTF8T* p = backwardStart(*this, before, pos);
    if (p == nullptr || n == 0) {
        return -1;
    }
    if (holdsReplacement(needle, n)) {
        return scanBackward(p, pos, charsOf(needle, needle + n), hit, hitEnd);
    }
    const ssize_t at = searchBackward(p, pos, needle, n, hit);
    *hitEnd = at >= 0 ? *hit + n : nullptr;
    return at;
}

ssize_t StringImplC::find(UCS4T c, ssize_t after) const {
    const CharBytesC needle(c);
    const UTF8T* hitEnd = nullptr;
    const ssize_t at = findNeedle(needle.bytes(), needle.length(), after, &hitEnd);
    if (at >= 0) {
        savePos(static_cast<size_t>(at) + 1, hitEnd);
    }
    return at;
}

ssize_t StringImplC::find(const StringImplI& s, ssize_t after) const {
    const Utf8BytesC needle(s);
    const UTF8T* hitEnd = nullptr;
    const ssize_t at = findNeedle(needle.bytes(), needle.length(), after, &hitEnd);
    if (at >= 0) {
        savePos(static_cast<size_t>(at) + s.length(), hitEnd);
    }
    return at;
}

ssize_t StringImplC::rfind(UCS4T c, ssize_t before) const {
    const CharBytesC needle(c);
    const UTF8T* hit = nullptr;
    const UTF8T* hitEnd = nullptr;
    const ssize_t at = rfindNeedle(needle.bytes(), needle.length(), before, &hit, &hitEnd);
    if (at > 0) {
        savePos(static_cast<size_t>(at), hit);
    }
    return at;
}

ssize_t StringImplC::rfind(const StringImplI& s, ssize_t before) const {
    const Utf8BytesC needle(s);
    const UTF8T* hit = nullptr;
    const UTF8T* hitEnd = nullptr;
    const ssize_t at = rfindNeedle(needle.bytes(), needle.length(), before, &hit, &hitEnd);
    if (at >= 0) {
        savePos(static_cast<size_t>(at) + s.length(), hitEnd);
    }
    return at;
}

ssize_t StringImplC::findInSet(const StringImplI& set, ssize_t after, bool member) const {
    const CharSetC chars(set);
    const UTF8T* p = nthChar(after + 1);
    if (p == nullptr) {
        return -1;
    }
    size_t pos = static_cast<size_t>(after + 1);
    const UTF8T* stop = end();
    while (p < stop) {
        const UTF8T* next = p;
        if (chars.contains(decode(next, stop)) == member) {
            savePos(pos + 1, next);
            return static_cast<ssize_t>(pos);
        }
        p = next;
        ++pos;
    }
    return -1;
}

ssize_t StringImplC::rfindInSet(const StringImplI& set, ssize_t before, bool member) const {
    const CharSetC chars(set);
    size_t pos = 0;
    const UTF8T* p = backwardStart(*this, before, pos);
    if (p == nullptr) {
        return -1;
    }
    while ((p = backup(p, data)) != nullptr) {
        --pos;
        const UTF8T* next = p;
        if (chars.contains(decode(next, end())) == member) {
            savePos(pos, p);
            return static_cast<ssize_t>(pos);
        }
    }
    return -1;
}

ssize_t StringImplC::findAny(const StringImplI& set, ssize_t after) const {
    return findInSet(set, after, true);
}

ssize_t StringImplC::findNot(const StringImplI& set, ssize_t after) const {
    return findInSet(set, after, false);
}

ssize_t StringImplC::rfindAny(const StringImplI& set, ssize_t before) const {
    return rfindInSet(set, before, true);
}

ssize_t StringImplC::rfindNot(const StringImplI& set, ssize_t before) const {
    return rfindInSet(set, before, false);
}
