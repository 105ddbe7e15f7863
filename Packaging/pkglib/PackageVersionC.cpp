#include "Packaging/pkglib/PackageVersionC.h"

#include <string>

#include <utf8.h>

#include "Packaging/pkglib/PackageUtilC.h"
#include "common/i18n/Unicode.h"
#include "common/string/api/UTF8C.h"

namespace {

// The characters of a text; a position past the end reads as 0.
class CodePointsC {
public:
    explicit CodePointsC(const StringC& text) {
        UTF8C bytes(text);
        const char* p = reinterpret_cast<const char*>(bytes.value());
        utf8::unchecked::utf8to32(p, p + bytes.bytes(), std::back_inserter(m_cps));
    }
    UCS4T at(size_t i) const { return i < m_cps.size() ? m_cps[i] : 0; }
    size_t size() const { return m_cps.size(); }

private:
    std::u32string m_cps;
};

bool isSeparator(UCS4T c) {
    switch (c) {
        case ' ': case '\t': case '\n': case '\r': case ':': case ',': case '.': case '-':
            return true;
        default:
            return false;
    }
}

bool isDigit(UCS4T c) { return c != 0 && UCS4IsNumeric(c); }

int difference(UCS4T a, UCS4T b) { return static_cast<int>(a) - static_cast<int>(b); }

size_t digitRun(const CodePointsC& t, size_t at) {
    size_t n = 0;
    while (isDigit(t.at(at + n))) {
        ++n;
    }
    return n;
}

size_t textRun(const CodePointsC& t, size_t at) {
    size_t n = 0;
    while (at + n < t.size() && !isDigit(t.at(at + n)) && !isSeparator(t.at(at + n))) {
        ++n;
    }
    return n;
}

// Code-point order of a[ai, ai+na) and b[bi, bi+nb); a proper prefix first.
int compareRuns(const CodePointsC& a, size_t ai, size_t na, const CodePointsC& b, size_t bi,
                size_t nb) {
    for (size_t k = 0; k < na && k < nb; ++k) {
        if (a.at(ai + k) != b.at(bi + k)) {
            return a.at(ai + k) < b.at(bi + k) ? -1 : 1;
        }
    }
    return na == nb ? 0 : (na < nb ? -1 : 1);
}

const StringC& zeroEpoch() {
    static const StringC s_zero("0", StringC::CC_ASCII);
    return s_zero;
}

}  // namespace

PackageVersionC::PackageVersionC() : m_Type(INVALID) {}

PackageVersionC::PackageVersionC(StringC text, VersionTypeT type) : m_Type(INVALID) {
    setVersion(text, type);
}

PackageVersionC::PackageVersionC(StringC epoch, StringC version, StringC release)
    : m_Type(EVR), m_Epoch(epoch), m_Version(version), m_Release(release) {}

void PackageVersionC::setVersion(StringC text, VersionTypeT type) {
    m_Type = type;
    m_Epoch = StringC();
    m_Release = StringC();
    StringC rest = PackageUtilC::StripWhite(text);
    if (type != EVR) {
        m_Version = rest;
        return;
    }
    size_t digits = 0;
    while (digits < rest.length() && rest[static_cast<ssize_t>(digits)] >= '0' &&
           rest[static_cast<ssize_t>(digits)] <= '9') {
        ++digits;
    }
    size_t start = 0;
    if (rest[static_cast<ssize_t>(digits)] == ':' && digits < rest.length()) {
        m_Epoch = rest.head(digits);
        start = digits + 1;
    }
    const ssize_t dash = rest.rfind('-');
    if (dash > 0 && static_cast<size_t>(dash) >= start) {
        m_Version = rest.substr(start, dash - static_cast<ssize_t>(start));
        m_Release = rest.substr(static_cast<size_t>(dash) + 1);
    } else {
        m_Version = rest.substr(start);
    }
}

void PackageVersionC::setVersion(StringC epoch, StringC version, StringC release) {
    m_Type = EVR;
    m_Epoch = epoch;
    m_Version = version;
    m_Release = release;
}

StringC PackageVersionC::asString(BooleanT withEpoch) const {
    StringC text;
    if (withEpoch && !m_Epoch.isEmpty()) {
        text = m_Epoch + ':';
    }
    text += m_Version;
    if (!m_Release.isEmpty()) {
        text += '-';
        text += m_Release;
    }
    return text;
}

int PackageVersionC::compare(const PackageVersionC& other) const {
    if (m_Type != EVR || other.m_Type != EVR) {
        return compare(asString(true), other.asString(true));
    }
    int result = compare(m_Epoch.isEmpty() ? zeroEpoch() : m_Epoch,
                         other.m_Epoch.isEmpty() ? zeroEpoch() : other.m_Epoch);
    if (result == 0) {
        result = compare(m_Version, other.m_Version);
    }
    if (result == 0) {
        result = compare(m_Release, other.m_Release);
    }
    return result;
}

int PackageVersionC::compare(StringC left, StringC right) {
    const CodePointsC a(left);
    const CodePointsC b(right);
    size_t i = 0;
    size_t j = 0;
    int result = 0;
    while (result == 0 && i < a.size() && j < b.size()) {
        while (isSeparator(a.at(i))) {
            ++i;
        }
        while (isSeparator(b.at(j))) {
            ++j;
        }
        if (isDigit(a.at(i)) || isDigit(b.at(j))) {
            while (a.at(i) == '0' && isDigit(a.at(i + 1))) {
                ++i;
            }
            while (b.at(j) == '0' && isDigit(b.at(j + 1))) {
                ++j;
            }
            const size_t na = digitRun(a, i);
            const size_t nb = digitRun(b, j);
            if (na == 0 || nb == 0) {
                result = difference(a.at(i), b.at(j));
            } else {
                result = na == nb ? compareRuns(a, i, na, b, j, nb)
                                  : (na < nb ? -1 : 1);
            }
            i += na;
            j += nb;
        } else {
            const size_t na = textRun(a, i);
            const size_t nb = textRun(b, j);
            result = compareRuns(a, i, na, b, j, nb);
            i += na;
            j += nb;
        }
    }
    if (result == 0) {
        result = difference(a.at(i), b.at(j));
    }
    return result;
}
