#include "common/string/impl/FormatEngineC.h"

#include <cerrno>
#include <climits>
#include <cstring>

#include "common/string/api/StringC.h"
#include "common/string/impl/FormatArgReaderC.h"
#include "common/string/impl/FormatItemC.h"
#include "common/string/impl/FormatReport.h"

namespace {

const char c_invalidConversion[] = "Invalid conversion specifier in StringImplC::format()!";
const char c_lowerDigits[] = "0123456789abcdef";
const char c_upperDigits[] = "0123456789ABCDEF";
// Digit runs stop growing here, far below any overflow; the result is then
// clamped to the field bounds.
const int c_numberCap = 100000000;

// Decimal value of any Unicode decimal digit, or -1.
int digitOf(UCS4T c) {
    if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
    if (c < 0x80) return -1;
    return UCS4Digit(c);
}

// Length characters are read and change nothing.
bool isLengthChar(UCS4T c) {
    return c == 'h' || c == 'l' || c == 'j' || c == 'z' || c == 'q' || c == 'L';
}

int clampField(int v) { return v > FormatEngineC::c_maxField ? FormatEngineC::c_maxField : v; }

// "00" to "99": decimal digits two at a time.
const char c_digitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the digits of v backwards ending at end; returns the first. The
// bases are constants in each loop so that no division instruction is needed.
char* writeDigits(char* end, U64BitT v, unsigned base, const char* digits) {
    char* p = end;
    switch (base) {
        case 10:
            while (v >= 100) {
                const char* pair = c_digitPairs + 2 * (v % 100);
                v /= 100;
                *--p = pair[1];
                *--p = pair[0];
            }
            if (v >= 10) {
                *--p = c_digitPairs[2 * v + 1];
                *--p = c_digitPairs[2 * v];
            } else {
                *--p = digits[v];
            }
            return p;
        case 16:
            do {
                *--p = digits[v & 15];
                v >>= 4;
            } while (v != 0);
            return p;
        case 8:
            do {
                *--p = digits[v & 7];
                v >>= 3;
            } while (v != 0);
            return p;
        default:
            do {
                *--p = digits[v & 1];
                v >>= 1;
            } while (v != 0);
            return p;
    }
}

// What one conversion asks for.
struct ConvT {
    UCS4T pad = ' ';
    bool left = false;
    bool alt = false;
    char sign = 0;
    int width = 0;
    int precision = -1;
};

// A read position in the NUL-terminated UTF-8 bytes of the format; the
// character 0 stands for the end, which is the first NUL.
class FormatCursorC {
public:
    FormatCursorC(const UTF8T* bytes, size_t n)
        : m_p(bytes), m_end(bytes + strnlen(reinterpret_cast<const char*>(bytes), n)) {}

    UCS4T peek(size_t ahead = 0) const {
        const UTF8T* p = m_p;
        UCS4T c = 0;
        for (size_t i = 0; i <= ahead; ++i) {
            c = next(p);
            if (c == 0) break;
        }
        return c;
    }
    UCS4T take() { return next(m_p); }
    void skip(size_t n = 1) {
        for (size_t i = 0; i < n; ++i) next(m_p);
    }

    // The plain text from here up to the next '%' or the end; the cursor
    // moves past it.
    size_t textRun(const UTF8T** start) {
        const size_t avail = static_cast<size_t>(m_end - m_p);
        const void* percent = memchr(m_p, '%', avail);
        const size_t n =
            percent != nullptr ? static_cast<size_t>(static_cast<const UTF8T*>(percent) - m_p) : avail;
        *start = m_p;
        m_p += n;
        return n;
    }

    // A run of decimal digits as a number (0 without digits).
    int number() {
        int n = 0;
        for (int d = digitOf(peek()); d >= 0; d = digitOf(peek())) {
            if (n < c_numberCap) n = n * 10 + d;
            skip();
        }
        return n;
    }

private:
    UCS4T next(const UTF8T*& p) const {
        if (p >= m_end) return 0;
        if (*p < 0x80) return *p++;
        // The NUL terminator is never a continuation byte, so this stops there.
        return UTF8Get(p);
    }

    const UTF8T* m_p;
    const UTF8T* m_end;
};

// One call of the engine.
class FormatRunC {
public:
    FormatRunC(FormatSinkC& sink, const UTF8T* fmt, size_t n, const ArgListC& args, int err)
        : m_sink(sink), m_cur(fmt, n), m_args(args), m_errno(err) {}

    void run();

private:
    bool conversion();
    bool bareLetter(ConvT& cv);
    void parseFlagsAndWidth(ConvT& cv);
    void parsePrecision(ConvT& cv);
    int starArgument();
    void convert(UCS4T conv, ConvT& cv);
    void putSigned(S64BitT v, const ConvT& cv);
    void putUnsigned(UCS4T conv, const ConvT& cv);
    void putNumber(U64BitT v, char sign, unsigned base, const char* digits, const char* prefix,
                   ConvT cv, bool pointer = false);
    void putText(const UTF8T* bytes, size_t n, const ConvT& cv);
    void putText(const FormatItemC& item, const ConvT& cv) { putText(item.bytes(), item.size(), cv); }
    void putStringArg(const ConvT& cv);
    void putBytesArg(const ConvT& cv);
    void putTime(const timeval& tv, const char* pattern, int defaultPrecision, int maxPrecision,
                 ConvT cv);
    void putErrorText(ConvT cv);
    void putChar(UCS4T c, ConvT cv);
    void putPadding(UCS4T pad, int width, size_t used) {
        if (width > 0 && static_cast<size_t>(width) > used) {
            m_sink.putRepeated(pad, static_cast<size_t>(width) - used);
        }
    }

    FormatSinkC& m_sink;
    FormatCursorC m_cur;
    FormatArgReaderC m_args;
    const int m_errno;
    ssize_t m_index = 0;  // the next sequential argument
};

void FormatRunC::run() {
    for (;;) {
        const UTF8T* text = nullptr;
        const size_t n = m_cur.textRun(&text);
        if (n > 0) m_sink.putUTF8(text, n);
        if (m_cur.take() != '%' || !conversion()) return;
    }
}

// Most conversions are a bare letter, with nothing more to parse: converts
// it and gives true.
bool FormatRunC::bareLetter(ConvT& cv) {
    const UCS4T c = m_cur.peek();
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) || isLengthChar(c)) return false;
    m_cur.skip();
    convert(c, cv);
    return true;
}

// False when the format ended inside the conversion.
bool FormatRunC::conversion() {
    ConvT cv;
    if (bareLetter(cv)) return true;
    if (digitOf(m_cur.peek()) == 0) cv.pad = m_cur.take();
    bool widthRead = false;
    if (digitOf(m_cur.peek()) >= 0) {
        const int n = m_cur.number();
        if (m_cur.peek() == '$') {
            m_cur.skip();
            m_index = static_cast<ssize_t>(n) - 1;
            if (bareLetter(cv)) return true;
        } else {
            cv.width = n;
            widthRead = true;
        }
    }
    if (!widthRead) parseFlagsAndWidth(cv);
    parsePrecision(cv);
    while (isLengthChar(m_cur.peek())) m_cur.skip();
    cv.width = clampField(cv.width);
    cv.precision = clampField(cv.precision);
    const UCS4T conv = m_cur.take();
    if (conv == 0) {
        // A lone '%' at the end prints as itself.
        FORMAT_REPORT(c_invalidConversion);
        m_sink.put('%');
        return false;
    }
    convert(conv, cv);
    return true;
}

void FormatRunC::parseFlagsAndWidth(ConvT& cv) {
    for (;;) {
        const UCS4T c = m_cur.peek();
        if (c == '-') {
            cv.left = true;
        } else if (c == '#') {
            cv.alt = true;
        } else if (c == '+') {
            cv.sign = '+';
        } else if (c == ' ') {
            if (cv.sign != '+') cv.sign = ' ';
        } else {
            break;
        }
        m_cur.skip();
    }
    if (!cv.left && digitOf(m_cur.peek()) == 0) cv.pad = m_cur.take();
    if (m_cur.peek() != '*') {
        cv.width = m_cur.number();
        return;
    }
    m_cur.skip();
    int w = starArgument();
    if (w < 0) {
        cv.left = true;
        w = (w == INT_MIN) ? INT_MAX : -w;
    }
    cv.width = w;
}

void FormatRunC::parsePrecision(ConvT& cv) {
    if (m_cur.peek() != '.') return;
    m_cur.skip();
    if (m_cur.peek() == '*') {
        m_cur.skip();
        const int p = starArgument();
        cv.precision = p < 0 ? 0 : p;
        return;
    }
    if (digitOf(m_cur.peek()) >= 0) cv.pad = ' ';
    cv.precision = m_cur.number();
}

// The argument of a '*': "*D$" names argument D, a bare '*' takes the next.
int FormatRunC::starArgument() {
    const int d = digitOf(m_cur.peek());
    if (d >= 0 && m_cur.peek(1) == '$') {
        m_cur.skip(2);
        return m_args.asInt(d - 1);
    }
    return m_args.asInt(m_index++);
}

void FormatRunC::convert(UCS4T conv, ConvT& cv) {
    switch (conv) {
        case 'd':
        case 'i': putSigned(m_args.asLongLong(m_index++), cv); return;
        case 'u': putNumber(m_args.asULongLong(m_index++), 0, 10, c_lowerDigits, "", cv); return;
        case 'o':
        case 'x':
        case 'X':
        case 'b': putUnsigned(conv, cv); return;
        case 'p': {
            const U64BitT v = reinterpret_cast<uintptr_t>(m_args.asObjRef(m_index++));
            putNumber(v, 0, 16, c_upperDigits, "0x", cv, true);
            return;
        }
        case 'c':
        case 'C': putChar(m_args.asChar(m_index++), cv); return;
        case 's': putBytesArg(cv); return;
        case 'S': putStringArg(cv); return;
        case 't':
            putTime(m_args.asTimeval(m_index++), "%Y/%m/%d %H:%M:%S.", 19,
                    FormatEngineC::c_maxTimePrecision, cv);
            return;
        case 'D': putTime(FormatItemC::now(), "%Y/%m/%d", 10, 10, cv); return;
        case 'T':
            putTime(FormatItemC::now(), "%H:%M:%S.", 8, FormatEngineC::c_maxTimePrecision, cv);
            return;
        case '!': putErrorText(cv); return;
        case '%': putChar('%', cv); return;
        default:
            FORMAT_REPORT(c_invalidConversion);
            putChar(conv, cv);
            return;
    }
}

// 'o', 'x', 'X' and 'b': the alternate form prefixes a value other than 0.
void FormatRunC::putUnsigned(UCS4T conv, const ConvT& cv) {
    const U64BitT v = m_args.asULongLong(m_index++);
    const bool prefixed = cv.alt && v != 0;
    switch (conv) {
        case 'o': putNumber(v, 0, 8, c_lowerDigits, prefixed ? "0" : "", cv); return;
        case 'x': putNumber(v, 0, 16, c_lowerDigits, prefixed ? "0x" : "", cv); return;
        case 'X': putNumber(v, 0, 16, c_upperDigits, prefixed ? "0X" : "", cv); return;
        default: putNumber(v, 0, 2, c_lowerDigits, prefixed ? "0b" : "", cv); return;
    }
}

void FormatRunC::putSigned(S64BitT v, const ConvT& cv) {
    const U64BitT magnitude = v < 0 ? 0 - static_cast<U64BitT>(v) : static_cast<U64BitT>(v);
    putNumber(magnitude, v < 0 ? '-' : cv.sign, 10, c_lowerDigits, "", cv);
}

// Precision is the least number of digits; with a zero pad and no precision
// the digits fill the width left after the sign and prefix actually printed.
// The width is always padded with spaces.
void FormatRunC::putNumber(U64BitT v, char sign, unsigned base, const char* digits,
                           const char* prefix, ConvT cv, bool pointer) {
    int prefixLen = 0;
    while (prefix[prefixLen] != 0) ++prefixLen;
    int precision = cv.precision;
    if (cv.width > 0 && precision <= 0 && cv.pad != ' ') {
        precision = cv.width - (sign != 0 ? 1 : 0) - prefixLen;
    }
    if (pointer) precision = 16;
    if (precision < 1) precision = 1;
    if (precision > FormatEngineC::c_maxDigits) precision = FormatEngineC::c_maxDigits;

    char buf[FormatEngineC::c_maxDigits + 4];  // digits, a prefix of two, a sign
    char* end = buf + sizeof(buf);
    char* p = writeDigits(end, v, base, digits);
    int n = static_cast<int>(end - p);
    for (; n < precision; ++n) *--p = '0';
    for (int i = prefixLen; i > 0; --i) *--p = prefix[i - 1];
    if (sign != 0) *--p = sign;

    const size_t len = static_cast<size_t>(end - p);
    if (!cv.left) putPadding(' ', cv.width, len);
    m_sink.putAscii(p, len);
    if (cv.left) putPadding(' ', cv.width, len);
}

// The text cut to the precision (in characters) and padded to the width with
// the pad character.
void FormatRunC::putText(const UTF8T* bytes, size_t n, const ConvT& cv) {
    if (cv.precision < 0) {
        // Whole text: only the width needs the character count.
        size_t chars = 0;
        if (cv.width > 0) {
            for (size_t i = 0; i < n; ++i) chars += UTF8Is1st(bytes[i]) ? 1 : 0;
        }
        if (!cv.left) putPadding(cv.pad, cv.width, chars);
        m_sink.putUTF8(bytes, n);
        if (cv.left) putPadding(cv.pad, cv.width, chars);
        return;
    }
    const size_t limit = static_cast<size_t>(cv.precision);
    const UTF8T* end = bytes + n;
    const UTF8T* stop = bytes;
    size_t chars = 0;
    while (stop < end && chars < limit) {
        const size_t avail = static_cast<size_t>(end - stop);
        const size_t len = *stop < 0x80 ? 1 : UTF8CharLen(stop, avail);
        if (len > avail) break;  // an incomplete last character is dropped
        stop += len;
        ++chars;
    }
    if (!cv.left) putPadding(cv.pad, cv.width, chars);
    m_sink.putUTF8(bytes, static_cast<size_t>(stop - bytes));
    if (cv.left) putPadding(cv.pad, cv.width, chars);
}

void FormatRunC::putChar(UCS4T c, ConvT cv) {
    FormatItemC item;
    item.setChar(c);
    cv.precision = -1;
    putText(item, cv);
}

// '%s': a String argument is taken as it is; any other kind as the bytes of
// a NUL-terminated 8-bit text.
void FormatRunC::putBytesArg(const ConvT& cv) {
    const ssize_t index = m_index++;
    FormatItemC item;
    const StringC* s = m_args.stringOrNull(index);
    if (s != nullptr) {
        item.setString(*s);
    } else {
        const char* text = m_args.asCharStar(index);
        item.setBytes(text != nullptr ? text : "<null pointer>", StringC::CC_SYS8);
    }
    putText(item, cv);
}

void FormatRunC::putStringArg(const ConvT& cv) {
    FormatItemC item;
    const ArgC* a = m_args.forString(m_index++);
    if (a != nullptr) {
        switch (a->t) {
            case ArgC::String: item.setString(static_cast<const ArgStringC*>(a)->m); break;
            case ArgC::UCS4: item.setChar(a->asUCS4()); break;
            case ArgC::CharStar: item.setBytes(a->asCharStar(), StringC::CC_UTF8); break;
            case ArgC::Guid: item.setGuid(a->asGuid()); break;
            default: break;
        }
    }
    putText(item, cv);
}

void FormatRunC::putTime(const timeval& tv, const char* pattern, int defaultPrecision,
                         int maxPrecision, ConvT cv) {
    int precision = cv.precision < 0 ? defaultPrecision : cv.precision;
    if (precision > maxPrecision) precision = maxPrecision;
    FormatItemC item;
    item.setTime(tv, pattern, precision);
    cv.precision = -1;
    putText(item, cv);
}

// The message for the error number read on entry; the number when the
// system has no message for it.
void FormatRunC::putErrorText(ConvT cv) {
    FormatItemC item;
    if (!item.setErrorText(m_errno)) {
        putSigned(m_errno, cv);
        return;
    }
    putText(item, cv);
}

// Runs the format in the UTF-8 bytes of fmt.
void runFormat(FormatSinkC& sink, const StringImplI& fmt, const ArgListC& args, int err) {
    const U8BitT* bytes = nullptr;
    const size_t n = fmt.encodedBytes(StringC::CC_UTF8);
    fmt.encoded(&bytes, StringC::CC_UTF8);
    if (bytes != nullptr) {
        FormatRunC(sink, bytes, n, args, err).run();
        fmt.encodedRelease(bytes, StringC::CC_UTF8);
    }
}

}  // namespace

void FormatEngineC::format(FormatPutCharT putc, void* closure, const StringImplI& fmt,
                           const ArgListC& args) {
    const int err = errno;
    FormatSinkC sink(putc, closure);
    runFormat(sink, fmt, args, err);
    errno = err;
}

void FormatEngineC::formatUTF8(FormatBufferC& out, const StringImplI& fmt, const ArgListC& args) {
    const int err = errno;
    FormatSinkC sink(out);
    runFormat(sink, fmt, args, err);
    errno = err;
}
