// JexStringC: an owning 8-bit string in the system encoding, the text type
// of component implementations.
#pragma once

#include <cstddef>

#include "common/comlib/JexTypes.h"
#include "common/string/api/StringC.h"

// The buffer is never null between construction and destruction and always
// holds m_nLen characters and a NUL. Lengths stay within the range of m_nLen:
// a growth beyond it is refused as a broken invariant and leaves the string
// as it was.
class JexStringC {
public:
    static constexpr int npos = -1;

    JexStringC();
    // The one-character string; a NUL c gives the empty string.
    JexStringC(char c);
    // A copy of the text; null gives the empty string.
    JexStringC(const char* s);
    JexStringC(JexStringT s) : JexStringC(static_cast<const char*>(s)) {}
    JexStringC(const JexStringC& other);
    // The text in the system 8-bit encoding.
    JexStringC(const StringC& s);
    // a followed by b.
    JexStringC(const JexStringC& a, const JexStringC& b);
    virtual ~JexStringC();

    int length() const { return m_nLen; }
    bool isEmpty() const { return m_nLen == 0; }
    bool empty() const { return m_nLen == 0; }
    const char* c_str() const { return m_sStr != nullptr ? m_sStr : ""; }
    operator const char*() const { return c_str(); }
    // Null for the empty string.
    const char* data() const { return m_nLen == 0 ? nullptr : m_sStr; }
    // 0 <= i <= length(); i == length() is the terminator.
    char& operator[](int i);

    // Length 0; the capacity stays.
    void erase();
    // A NUL c appends nothing.
    JexStringC& operator+=(char c);
    JexStringC& operator+=(const JexStringC& other);
    JexStringC operator+(const JexStringC& other) const;
    JexStringC& operator=(const JexStringC& other);

    JexStringC& subst(char from, char to);
    // Lowers A to Z in place.
    JexStringC& toLower();
    // Positions, or -1.
    int find(char c) const;
    int rfind(char c) const;
    int rfind(wchar_t c) const { return rfind(static_cast<char>(c)); }
    // -1 when pos lies beyond the text up to its first NUL; an empty s is
    // found at pos.
    int find(const JexStringC& s, size_t pos) const;
    // Up to num characters from pos; npos takes the rest.
    JexStringC substr(int pos, int num = npos) const;

    bool operator==(const JexStringC& other) const;
    bool operator!=(const JexStringC& other) const { return !(*this == other); }
    // Byte order of the NUL-terminated texts (unsigned bytes).
    bool operator<(const JexStringC& other) const { return compare(other) < 0; }
    bool operator<=(const JexStringC& other) const { return compare(other) <= 0; }
    bool operator>(const JexStringC& other) const { return compare(other) > 0; }
    bool operator>=(const JexStringC& other) const { return compare(other) >= 0; }

    operator StringC() const;
    // A new heap copy kept in m_sCOMStr, to pass as a JexStringT argument;
    // valid until the next call on this string or its destruction (the
    // previous copy is freed first).
    operator char*();

    char* m_sStr;
    S32BitT m_nLen;
    S32BitT m_nAlloc;
    JexStringT m_sCOMStr;

private:
    // Capacity for size bytes (terminator included): the larger of twice the
    // old capacity and size rounded up to the next multiple of 8 above it.
    // keep copies the old text. A derived class may allocate differently.
    virtual void Alloc(int size, BooleanT keep);
    virtual void Free();

    // Makes room for length n (copying the text when keep); false when n
    // lies beyond the range of m_nLen. The caller writes the characters.
    bool SetLen(size_t n, bool keep);
    // Replaces the text by the n bytes at s.
    void assign(const char* s, size_t n);
    // Appends the n bytes at s.
    void append(const char* s, size_t n);
    int compare(const JexStringC& other) const;
};
