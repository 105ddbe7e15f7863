/*
 * Implements a growing byte string over a buffer of its own. Text is set through assign and
 * extended through append; both, and the joining constructor, call SetLen, which calls Alloc when
 * the buffer is too small. After construction m_sStr is not null, holds m_nLen bytes and a closing
 * 0, and m_nAlloc is larger than m_nLen. SetLen sees only to length and capacity, so its callers
 * must write the bytes and the closing 0.
 */
#include "common/comlib/JexStringC.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "common/cmnlib/CmnString.h"
#include "common/cmnlib/StrCase.h"
#include "common/cmnlib/assert.h"
#include "common/string/api/Sys8C.h"

namespace {

// The longest text whose length and capacity (terminator included) fit m_nLen.
constexpr size_t c_maxLen = static_cast<size_t>(INT_MAX) - 1;

char s_outOfRange = 0;

}  // namespace

// Every constructor sizes the buffer for its own text at once.
#define JEX_STRING_EMPTY_FIELDS m_sStr(nullptr), m_nLen(0), m_nAlloc(0), m_sCOMStr(nullptr)

// The empty text still gets a buffer: with m_nAlloc 0, the 1 byte for the terminator makes SetLen
// allocate 8.
JexStringC::JexStringC() : JEX_STRING_EMPTY_FIELDS { assign("", 0); }

JexStringC::JexStringC(char c) : JEX_STRING_EMPTY_FIELDS { assign(&c, c != 0 ? 1 : 0); }

JexStringC::JexStringC(const char* s) : JEX_STRING_EMPTY_FIELDS {
    assign(s != nullptr ? s : "", s != nullptr ? strlen(s) : 0);
}

JexStringC::JexStringC(const JexStringC& other) : JEX_STRING_EMPTY_FIELDS {
    CMN_ASSERT_MSG(other.m_sStr != nullptr, "p_roOther.m_sStr != 0");
    assign(other.c_str(), static_cast<size_t>(other.m_nLen));
}

JexStringC::JexStringC(const StringC& s) : JEX_STRING_EMPTY_FIELDS {
    Sys8C bytes(s);
    assign(bytes.value(), bytes.bytes());
}

JexStringC::JexStringC(const JexStringC& a, const JexStringC& b) : JEX_STRING_EMPTY_FIELDS {
    CMN_ASSERT_MSG(a.m_sStr != nullptr && b.m_sStr != nullptr,
                   "p_roS1.m_sStr != 0 && p_roS2.m_sStr != 0");
    const size_t n1 = static_cast<size_t>(a.m_nLen);
    const size_t n2 = static_cast<size_t>(b.m_nLen);
    if (!SetLen(n1 + n2, false)) {
        // The refused length left m_sStr null; assigning the empty text gives the object its
        // buffer.
        assign("", 0);
        return;
    }
    memcpy(m_sStr, a.c_str(), n1);
    memcpy(m_sStr + n1, b.c_str(), n2);
    m_sStr[n1 + n2] = 0;
}

#undef JEX_STRING_EMPTY_FIELDS

JexStringC::~JexStringC() {
    Free();
    delete[] m_sCOMStr;
}

char& JexStringC::operator[](int i) {
    // Index length() is allowed and gives the closing 0. A bad index gives a spare byte, set back
    // to 0 each time, so a write through it misses the text.
    if (m_sStr == nullptr || i < 0 || i > length()) {
        assertFatal("m_sStr != 0 && p_nIdx >= 0 && p_nIdx <= length()", __FILE__, __LINE__);
        s_outOfRange = 0;
        return s_outOfRange;
    }
    return m_sStr[i];
}

void JexStringC::erase() {
    CMN_ASSERT_MSG(m_sStr != nullptr, "m_sStr != 0");
    m_nLen = 0;
    m_sStr[0] = 0;
}

JexStringC& JexStringC::operator+=(char c) {
    if (c != 0) {
        append(&c, 1);
    }
    return *this;
}

JexStringC& JexStringC::operator+=(const JexStringC& other) {
    CMN_ASSERT_MSG(m_sStr != nullptr && other.m_sStr != nullptr,
                   "m_sStr != 0 && p_roOther.m_sStr != 0");
    // append may free the old buffer before it copies: "abcd" in 8 bytes needs 9 when doubled. The
    // copy keeps the source alive.
    if (&other == this) {
        const JexStringC copy(other);
        append(copy.c_str(), static_cast<size_t>(copy.m_nLen));
    } else {
        append(other.c_str(), static_cast<size_t>(other.m_nLen));
    }
    return *this;
}

JexStringC JexStringC::operator+(const JexStringC& other) const { return JexStringC(*this, other); }

JexStringC& JexStringC::operator=(const JexStringC& other) {
    CMN_ASSERT_MSG(other.m_sStr != nullptr, "p_roOther.m_sStr != 0");
    if (&other != this) {
        assign(other.c_str(), static_cast<size_t>(other.m_nLen));
    }
    return *this;
}

JexStringC& JexStringC::subst(char from, char to) {
    std::replace(m_sStr, m_sStr + m_nLen, from, to);
    return *this;
}

JexStringC& JexStringC::toLower() {
    DownCase(reinterpret_cast<unsigned char*>(m_sStr));
    return *this;
}

int JexStringC::find(char c) const {
    // Searches m_nLen bytes only, so looking for 0 does not hit the closing one.
    const void* at = memchr(m_sStr, c, static_cast<size_t>(m_nLen));
    return at == nullptr ? -1 : static_cast<int>(static_cast<const char*>(at) - m_sStr);
}

int JexStringC::rfind(char c) const {
    for (int i = m_nLen - 1; i >= 0; --i) {
        if (m_sStr[i] == c) {
            return i;
        }
    }
    return -1;
}

int JexStringC::find(const JexStringC& s, size_t pos) const {
    CMN_ASSERT_MSG(m_sStr != nullptr && s.m_sStr != nullptr,
                   "m_sStr != 0 && p_roLookFor.m_sStr != 0");
    // pos may equal the length, where only an empty text matches. The result counts from the start
    // of the string, not from pos: "bc" in "abcabc" from 2 gives 4.
    if (pos > strlen(c_str())) {
        return -1;
    }
    const char* at = strstr(c_str() + pos, s.c_str());
    return at == nullptr ? -1 : static_cast<int>(at - m_sStr);
}

JexStringC JexStringC::substr(int pos, int num) const {
    if (m_sStr == nullptr || pos < 0 || pos > length()) {
        assertFatal("m_sStr != 0 && p_nPos >= 0 && p_nPos <= length()", __FILE__, __LINE__);
        return JexStringC();
    }
    if (!(num == npos || (num >= 0 && num <= length()))) {
        assertFatal("(p_nNum == npos) || (p_nNum >= 0 && p_nNum <= length())", __FILE__,
                    __LINE__);
        return JexStringC();
    }
    // A num reaching past the end is cut: "hello" with pos 3 and num 4 has rest 2 and gives "lo".
    const int rest = length() - pos;
    const int n = num == npos ? rest : std::min(num, rest);
    JexStringC part;
    part.assign(m_sStr + pos, static_cast<size_t>(n));
    return part;
}

bool JexStringC::operator==(const JexStringC& other) const {
    CMN_ASSERT_MSG(m_sStr != nullptr && other.m_sStr != nullptr,
                   "m_sStr != 0 && p_roOther.m_sStr != 0");
    return m_nLen == other.m_nLen && memcmp(c_str(), other.c_str(), static_cast<size_t>(m_nLen)) == 0;
}

int JexStringC::compare(const JexStringC& other) const {
    CMN_ASSERT_MSG(m_sStr != nullptr && other.m_sStr != nullptr,
                   "m_sStr != 0 && p_roOther.m_sStr != 0");
    // Stops at the first 0 byte, whereas == compares m_nLen bytes.
    return strcmp(c_str(), other.c_str());
}

JexStringC::operator StringC() const { return StringC(c_str(), StringC::CC_SYS8); }

JexStringC::operator char*() {
    // The pointer belongs to this object and lasts until the next conversion or the destructor;
    // later changes to the text do not show in it.
    delete[] m_sCOMStr;
    m_sCOMStr = StrDup(c_str());
    return m_sCOMStr;
}

void JexStringC::Alloc(int size, BooleanT keep) {
    // Rounds up to the next multiple of 8 above size: 6 gives 8, 8 gives 16. Doubling the old
    // capacity makes repeated appends reallocate less often: growing from 16 for size 21 gives 32,
    // not 24. The cap at INT_MAX keeps the result within m_nAlloc.
    const size_t wanted = static_cast<size_t>(size) / 8 * 8 + 8;
    const size_t capacity = std::min(std::max(2 * static_cast<size_t>(m_nAlloc), wanted),
                                     static_cast<size_t>(INT_MAX));
    char* old = m_sStr;
    char* fresh = new char[capacity];
    if (keep && old != nullptr) {
        // m_nLen is still the old length, since SetLen changes it only after Alloc; the extra byte
        // is the terminator.
        memcpy(fresh, old, static_cast<size_t>(m_nLen) + 1);
    } else if (keep) {
        assertFatal("l_sOldStr", __FILE__, __LINE__);
        fresh[0] = 0;
        m_nLen = 0;
    }
    delete[] old;
    m_sStr = fresh;
    m_nAlloc = static_cast<S32BitT>(capacity);
}

void JexStringC::Free() {
    CMN_ASSERT_MSG(m_sStr != nullptr, "m_sStr != 0");
    delete[] m_sStr;
    m_sStr = nullptr;
}

bool JexStringC::SetLen(size_t n, bool keep) {
    if (n > c_maxLen) {
        assertFatal("p_nLen <= INT_MAX - 1", __FILE__, __LINE__);
        return false;
    }
    if (n + 1 > static_cast<size_t>(m_nAlloc)) {
        Alloc(static_cast<int>(n + 1), keep ? 1 : 0);
    }
    m_nLen = static_cast<S32BitT>(n);
    return true;
}

// s must not point into this string's buffer when the text outgrows it, because Alloc frees the
// old buffer before the copy.
void JexStringC::assign(const char* s, size_t n) {
    if (!SetLen(n, false)) {
        if (m_sStr == nullptr) {  // a constructor's text: the string stays empty
            // Ends after one step, as length 0 is not refused. A string that already has a buffer
            // keeps its old text instead.
            assign("", 0);
        }
        return;
    }
    memmove(m_sStr, s, n);
    m_sStr[n] = 0;
}

void JexStringC::append(const char* s, size_t n) {
    // Taken before SetLen overwrites m_nLen, as the new bytes start there. When the length is
    // refused, the old text stays.
    const size_t old = static_cast<size_t>(m_nLen);
    if (!SetLen(old + n, true)) {
        return;
    }
    memcpy(m_sStr + old, s, n);
    m_sStr[old + n] = 0;
}
