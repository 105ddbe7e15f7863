// Wildcard matching of file names.
//
// Patterns come from configuration and the names from the file system, so
// the matcher must not backtrack exponentially: it keeps only the last "*"
// seen and, on a mismatch, lets that star take one more character. That is
// enough because a later star can absorb whatever an earlier one would
// have taken, which bounds the work by O(|file| * |pattern|).
#include "common/file/FileNameC.h"
#include "common/file/FileNameText.h"
#include "common/i18n/Unicode.h"

namespace {

// Walks UTF-8 text one character at a time by byte offset.
class CharCursorT {
public:
    CharCursorT(const UTF8T* p, size_t n) : m_p(p), m_n(n) {}
    bool atEnd(size_t at) const { return at >= m_n; }
    // The character at byte offset at; next receives the offset after it.
    UCS4T get(size_t at, size_t& next) const {
        const UTF8T* cp = m_p + at;
        UCS4T c = UTF8Get(cp);
        next = static_cast<size_t>(cp - m_p);
        if (next > m_n) {
            next = m_n;
        }
        return c;
    }

private:
    const UTF8T* m_p;
    size_t m_n;
};

bool sameChar(UCS4T a, UCS4T b, bool matchCase) {
    return a == b || (!matchCase && UCS4ToLower(a) == UCS4ToLower(b));
}

bool matchText(const CharCursorT& file, const CharCursorT& pat, bool matchCase) {
    const size_t c_none = static_cast<size_t>(-1);
    size_t t = 0;
    size_t p = 0;
    size_t starNext = c_none;  // pattern offset after the last "*"
    size_t starFrom = 0;       // file offset that star's run ends at so far
    while (!file.atEnd(t)) {
        size_t pn = p;
        size_t tn = t;
        UCS4T pc = pat.atEnd(p) ? 0 : pat.get(p, pn);
        if (!pat.atEnd(p) && pc == '*') {
            starNext = pn;
            starFrom = t;
            p = pn;
            continue;
        }
        UCS4T fc = file.get(t, tn);
        if (!pat.atEnd(p) && (pc == '?' || sameChar(pc, fc, matchCase))) {
            p = pn;
            t = tn;
            continue;
        }
        if (starNext == c_none) {
            return false;
        }
        // The star takes one more character and the rest is tried again.
        file.get(starFrom, starFrom);
        p = starNext;
        t = starFrom;
    }
    while (!pat.atEnd(p)) {
        size_t pn = p;
        if (pat.get(p, pn) != '*') {
            return false;
        }
        p = pn;
    }
    return true;
}

}  // namespace

BooleanT FileNameC::wildcardMatch(StringC file, StringC pattern, BooleanT matchCase) {
    filename::Utf8ViewT f(file);
    filename::Utf8ViewT p(pattern);
    return matchText(CharCursorT(f.data(), f.size()), CharCursorT(p.data(), p.size()),
                     matchCase != 0)
               ? 1
               : 0;
}

BooleanT FileNameC::matchBase(StringC pattern) const {
    return wildcardMatch(getBase(StringC()), pattern, 1);
}
