// StringC: the text type of every interface. A value handle on a shared,
// copy-on-write UTF-8 body made by the string factory of libtqmcmn.
#pragma once

#include <cstdarg>

#include "common/containr/RefM.h"
#include "common/error/api/ErrorTypes.h"
#include "common/string/api/BasicTypes.h"
#include "common/string/api/StringImplFactoryI.h"
#include "common/string/api/StringImplI.h"

// Positions count characters (code points), never bytes; -1 means "no
// position": the whole text or its end, as each operation says. Constructors
// that make a body take a trailing factory; null means getStringFactory(1).
//
// Copying costs one atomic increment; the text is copied only when a shared
// body is changed. Handles may be copied, assigned and destroyed from any
// thread; one handle is not changed from two threads at once.
class ArgListC;
class StringArrayC;
typedef long long LongLongT;  // signed 64-bit, as in ArgListC.h

class StringC {
public:
    // Encoding names, matched with letters in either case.
    static const char* const CC_ASCII;       // "ascii"
    static const char* const CC_SYS8;        // "system-8"
    static const char* const CC_LATIN1;      // "iso-8859-1"
    static const char* const CC_UTF8;        // "utf8"
    static const char* const CC_VALID_UTF8;  // "vutf8": valid UTF-8 taken as it is (input only)
    static const char* const CC_UTF16;       // "utf16"
    static const char* const CC_UTF16BE;     // "utf16be"
    static const char* const CC_UTF16LE;     // "utf16le"
    static const char* const CC_WCHART;      // "wchar_t"

    // ---- Construction ---------------------------------------------------

    // The shared empty body.
    StringC();
    // NUL-terminated 8-bit text (null is empty) in "ascii", "system-8",
    // "iso-8859-1", "utf8" or "vutf8".
    StringC(const char* s, const char* encoding, StringImplFactoryI* factory = nullptr);
    StringC(const U8BitT* s, const char* encoding, StringImplFactoryI* factory = nullptr);
    // Exactly n bytes in any of the encodings.
    StringC(const char* s, size_t n, const char* encoding, StringImplFactoryI* factory = nullptr);
    StringC(const U8BitT* s, size_t n, const char* encoding, StringImplFactoryI* factory = nullptr);
    // One character.
    explicit StringC(UCS4T c, StringImplFactoryI* factory = nullptr);
    // NUL-terminated UTF-16 in native order.
    StringC(const UTF16T* s, StringImplFactoryI* factory = nullptr);
    // wcslen(s) or count wide characters.
    StringC(const wchar_t* s, StringImplFactoryI* factory = nullptr);
    StringC(const wchar_t* s, size_t count, StringImplFactoryI* factory = nullptr);
    // a followed by b.
    StringC(const StringC& a, const StringC& b, StringImplFactoryI* factory = nullptr);
    // Shares the body.
    StringC(const StringC& other) : str(other.str) {}
    // Wraps an existing body, adding a reference.
    StringC(StringImplI& body) : str(&body) {}

    // Takes a reference to the new body, swaps it in, then drops the old one.
    StringC& operator=(const StringC& other) {
        str = other.str;
        return *this;
    }

    // ---- Queries --------------------------------------------------------

    size_t length() const { return str->length(); }
    BooleanT isEmpty() const { return str->isEmpty(); }
    // The character at i; 0 at the end of the text.
    UCS4T operator[](ssize_t i) const { return (*str)[i]; }

    // Byte order of the UTF-8 texts (code-point order, a proper prefix first).
    int compare(const StringC& s) const { return str->compare(*s.str); }
    // Order ignoring case (lower-cased characters; no locale).
    int collate(const StringC& s) const { return str->collate(*s.str); }
    BooleanT equalCI(const StringC& s) const;
    bool operator==(const StringC& s) const;
    bool operator!=(const StringC& s) const { return !(*this == s); }
    bool operator<(const StringC& s) const { return compare(s) < 0; }
    bool operator<=(const StringC& s) const { return compare(s) <= 0; }
    bool operator>(const StringC& s) const { return compare(s) > 0; }
    bool operator>=(const StringC& s) const { return compare(s) >= 0; }
    // False for an empty s.
    BooleanT startsWith(const StringC& s) const;
    BooleanT endsWith(const StringC& s) const;

    // The first match at a position greater than after (-1: the whole text).
    ssize_t find(UCS4T c, ssize_t after = -1) const { return str->find(c, after); }
    ssize_t find(const StringC& s, ssize_t after = -1) const { return str->find(*s.str, after); }
    ssize_t findAny(const StringC& set, ssize_t after = -1) const {
        return str->findAny(*set.str, after);
    }
    ssize_t findNot(const StringC& set, ssize_t after = -1) const {
        return str->findNot(*set.str, after);
    }
    // The last match at a position less than before (-1: the end); for a
    // string, the last occurrence ending at or before before.
    ssize_t rfind(UCS4T c, ssize_t before = -1) const { return str->rfind(c, before); }
    ssize_t rfind(const StringC& s, ssize_t before = -1) const {
        return str->rfind(*s.str, before);
    }
    ssize_t rfindAny(const StringC& set, ssize_t before = -1) const {
        return str->rfindAny(*set.str, before);
    }
    ssize_t rfindNot(const StringC& set, ssize_t before = -1) const {
        return str->rfindNot(*set.str, before);
    }

    // Hash of the UTF-8 bytes.
    U32BitT hashCode() const;
    // Equal for texts that equalCI finds equal.
    U32BitT hashCodeCI() const;

    // ---- Bytes in an encoding -------------------------------------------
    // Each X() returns the text terminated by one NUL code unit and is paired
    // with XRelease on the same string. utf8() is the body's own buffer
    // (valid until the string changes or dies); the others are new arrays.
    // XBytes() counts the bytes without the terminator.

    const char* latin1() const;
    const char* sys8() const;
    const UTF8T* utf8() const;
    const UTF16T* utf16() const;
    const wchar_t* wchart() const;
    size_t latin1Bytes() const { return str->encodedBytes(CC_LATIN1); }
    size_t sys8Bytes() const { return str->encodedBytes(CC_SYS8); }
    size_t utf8Bytes() const { return str->encodedBytes(CC_UTF8); }
    size_t utf16Bytes() const { return str->encodedBytes(CC_UTF16); }
    size_t wchartBytes() const { return str->encodedBytes(CC_WCHART); }
    void latin1Release(const char* p) const;
    void sys8Release(const char* p) const;
    void utf8Release(const UTF8T* p) const;
    void utf16Release(const UTF16T* p) const;
    void wchartRelease(const wchar_t* p) const;
    // length: the buffer's capacity on entry, the bytes the whole text needs
    // (without terminator) on return. False when a character was lost or the
    // buffer was too short (then nothing but an empty text is written).
    BooleanT convertTo(U8BitT* buffer, size_t& length, const char* encoding) const {
        return str->encodeInto(buffer, length, encoding);
    }

    // ---- Changes (the body is first made private to this handle) --------

    StringC& operator+=(const StringC& s);
    StringC& operator+=(UCS4T c);
    void insert(size_t pos, const StringC& addend);
    // len -1: to the end; 0: nothing.
    void remove(size_t at, ssize_t len);
    void erase() { remove(0, -1); }
    void toLower();
    void toUpper();
    void Unshare();

    StringC operator+(const StringC& s) const;
    StringC operator+(UCS4T c) const;
    StringC asLower() const;
    StringC asUpper() const;
    // len -1: to the end.
    StringC substr(size_t at, ssize_t len = -1) const;
    StringC head(size_t n) const { return substr(0, static_cast<ssize_t>(n)); }
    // The last n characters (at most the whole text).
    StringC tail(size_t n) const;

    // ---- Formatting (common/string/impl/FormatEngineC.h; the argument
    // list is declared in common/string/api/ArgListC.h) --------------------

    // The formatted text, made by the factory of fmt's body.
    static StringC format(const StringC& fmt, ArgListC args);
    // Hands every formatted character to putc(closure, c), in order.
    static void format(void (*putc)(void* closure, UCS4T c), void* closure, const StringC& fmt,
                       ArgListC args);
    StringC operator%(ArgListC args) const;
    // The arguments that fmt describes, read from ap. fmt must be the
    // caller's own text describing what it pushed, never a catalogue text:
    // those go through a typed ArgListC.
    static ArgListC formatArgs(const StringC& fmt, va_list ap);

    // ---- Numbers, replacing, trimming, splitting and escaping ---------
    // (StringCNumbers.cpp, StringCEdit.cpp, StringCEscape.cpp)

    // The text as a signed 64-bit integer; radix 0 detects "0x", "0b" and a
    // leading "0" (octal), else 2 to 36. err_return receives 0 or a code of
    // NumberParseCodes.h, scanned the position where parsing stopped; either
    // may be null.
    long asLong(ErrorT* err_return = nullptr, int radix = 0, size_t* scanned = nullptr) const;
    LongLongT asLongLong(ErrorT* err_return = nullptr, int radix = 0,
                         size_t* scanned = nullptr) const;
    // True for "TRUE", "T", "1", "YES", "ON", "OK", "ENABLED", "ACTIVE" in any case.
    BooleanT asBoolean() const;
    // A copy with from_str found after position after replaced by to_str;
    // only the first unless do_all. Replaced text is never searched again.
    StringC substitute(const StringC& from_str, const StringC& to_str, BooleanT do_all = false,
                       ssize_t after = -1, BooleanT ignore_case = false) const;
    // A copy with each character of from_chars (after position after)
    // replaced by the one at the same index of to_chars (same length).
    StringC transform(const StringC& from_chars, const StringC& to_chars, BooleanT do_all = false,
                      ssize_t after = -1) const;
    // Remove, in place, the leading or trailing run of characters of excessChars.
    void ltrim(const StringC& excessChars);
    void rtrim(const StringC& excessChars);
    // A new array (the caller deletes it) of the pieces between delimiters;
    // an escapeCharacter whose low 16 bits are 0xFFFE or 0xFFFF means none.
    StringArrayC* split(const StringC& delimiters, BooleanT stripWhite, BooleanT allowEmpty,
                        UCS4T escapeCharacter = 0xFFFE) const;
    // A copy with escapeCharacter before each character of
    // charactersToEscape and before each escapeCharacter.
    StringC PrefixEscape(const StringC& charactersToEscape, UCS4T escapeCharacter) const;
    // A copy with each escapeCharacter dropped and the character after it kept.
    StringC PrefixUnescape(UCS4T escapeCharacter) const;

    // The body; never null.
    RefM<StringImplI> str;

private:
    static StringImplFactoryI* use(StringImplFactoryI* factory) {
        return factory != nullptr ? factory : getStringFactory(1);
    }
};

static_assert(sizeof(StringC) == sizeof(void*), "a StringC is one pointer to its body");
