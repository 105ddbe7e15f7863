#include "common/string/impl/FormatArgsC.h"

#include <cstring>

#include "common/string/impl/FormatReport.h"

namespace {

bool isDigit(U8BitT c) { return c >= '0' && c <= '9'; }

// A run of digits as a number, saturated far below any overflow.
const U8BitT* readNumber(const U8BitT* p, int& n) {
    n = 0;
    for (; isDigit(*p); ++p) {
        if (n < 100000000) n = n * 10 + (*p - '0');
    }
    return p;
}

bool isIntegerConversion(U8BitT c) { return c != 0 && strchr("diuoxXb", c) != nullptr; }

// The type a conversion records after its length characters: len counts
// 'h' as -1 per letter and 'l' as +1 per letter (j and z count as l, q and L
// as ll, the lengths the engine also accepts).
char typeFor(U8BitT c, int len) {
    const bool isSigned = (c == 'd' || c == 'i');
    if (isIntegerConversion(c)) {
        if (len <= -2) return isSigned ? FormatArgsC::FmtArgChar : FormatArgsC::FmtArgUChar;
        if (len == -1) return isSigned ? FormatArgsC::FmtArgShort : FormatArgsC::FmtArgUShort;
        if (len == 0) return isSigned ? FormatArgsC::FmtArgInt : FormatArgsC::FmtArgUInt;
        if (len == 1) return isSigned ? FormatArgsC::FmtArgLong : FormatArgsC::FmtArgULong;
        return isSigned ? FormatArgsC::FmtArgLongLong : FormatArgsC::FmtArgULongLong;
    }
    if (c == 'p' && len >= 0) return FormatArgsC::FmtArgPointer;
    if (len != 0) return 0;
    switch (c) {
        case 'c': return FormatArgsC::FmtArgInt;
        case 'C': return FormatArgsC::FmtArgUCS4;
        case 's': return FormatArgsC::FmtArgCharStar;
        case 'S': return FormatArgsC::FmtArgStringC;
        case 't': return FormatArgsC::FmtArgTimeVal;
        default: return 0;
    }
}

bool takesNoArgument(U8BitT c) { return c == '!' || c == '%' || c == 'D' || c == 'T'; }

}  // namespace

FormatArgsC::FormatArgsC() { memset(m_types, FmtArgMissing, sizeof(m_types)); }

void FormatArgsC::record(int pos, char type) {
    if (pos < 0 || pos >= c_maxPositions) return;
    m_types[pos] = type;  // positions skipped on the way stay FmtArgMissing
    if (pos > m_highest) m_highest = pos;
}

void FormatArgsC::scan(const U8BitT* p) {
    while (*p != 0) {
        if (*p++ == '%') p = conversion(p);
    }
}

// Reads one conversion after its '%' and returns the byte after it.
const U8BitT* FormatArgsC::conversion(const U8BitT* p) {
    if (*p == '0') ++p;
    bool widthRead = false;
    if (isDigit(*p)) {
        int n = 0;
        p = readNumber(p, n);
        if (*p == '$') {
            ++p;
            m_seq = n - 1;
        } else {
            widthRead = true;
        }
    }
    if (!widthRead) {
        while (*p != 0 && strchr("-+ #", *p) != nullptr) ++p;
        if (*p == '0') ++p;
        if (*p == '*') {
            p = star(p + 1);
        } else {
            while (isDigit(*p)) ++p;
        }
    }
    if (*p == '.') {
        ++p;
        if (*p == '*') {
            p = star(p + 1);
        } else {
            while (isDigit(*p)) ++p;
        }
    }
    return lengthAndType(p);
}

// '*' reads an int: "*D$" at position D - 1, otherwise at the next position.
const U8BitT* FormatArgsC::star(const U8BitT* p) {
    if (isDigit(p[0]) && p[1] == '$') {
        record(p[0] - '0' - 1, FmtArgInt);
        return p + 2;
    }
    record(m_seq++, FmtArgInt);
    return p;
}

const U8BitT* FormatArgsC::lengthAndType(const U8BitT* p) {
    int len = 0;
    for (;; ++p) {
        if (*p == 'h') {
            --len;
        } else if (*p == 'l' || *p == 'j' || *p == 'z') {
            ++len;
        } else if (*p == 'q' || *p == 'L') {
            len += 2;
        } else {
            break;
        }
    }
    if (*p == 0) {
        FORMAT_REPORT("Illegal formatting character in formatArgs()");
        return p;
    }
    const U8BitT c = *p++;
    if (len == 0 && takesNoArgument(c)) return p;
    const char type = typeFor(c, len);
    if (type == 0) {
        FORMAT_REPORT("Illegal formatting character in formatArgs()");
        return p;
    }
    record(m_seq++, type);
    return p;
}

void FormatArgsC::read(va_list ap, ArgListC& list) const {
    for (int pos = 0; pos <= m_highest; ++pos) {
        switch (m_types[pos]) {
            case FmtArgChar: list << static_cast<int>(static_cast<signed char>(va_arg(ap, int))); break;
            case FmtArgShort: list << static_cast<short>(va_arg(ap, int)); break;
            case FmtArgInt: list << va_arg(ap, int); break;
            case FmtArgLong: list << va_arg(ap, long); break;
            case FmtArgLongLong: list << va_arg(ap, long long); break;
            case FmtArgUChar: list << (va_arg(ap, int) & 0xFF); break;
            case FmtArgUShort: list << static_cast<unsigned short>(va_arg(ap, int)); break;
            case FmtArgUInt: list << va_arg(ap, unsigned int); break;
            case FmtArgULong: list << va_arg(ap, unsigned long); break;
            case FmtArgULongLong: list << va_arg(ap, unsigned long long); break;
            case FmtArgUCS4: list << ArgUCS4C(va_arg(ap, UCS4T)); break;
            case FmtArgCharStar: list << va_arg(ap, const char*); break;
            case FmtArgStringC: {
                const StringC* s = va_arg(ap, const StringC*);
                list << (s != nullptr ? *s : StringC());
                break;
            }
            case FmtArgTimeVal: {
                const timeval* tv = va_arg(ap, const timeval*);
                list << (tv != nullptr ? *tv : timeval{0, 0});
                break;
            }
            case FmtArgPointer: list << ArgObjRefC(va_arg(ap, const void*)); break;
            case FmtArgMissing:
                FORMAT_REPORT("Missing parameter in positional StringC::formatArgs, assuming int");
                list << va_arg(ap, int);
                break;
            default:
                FORMAT_REPORT("Case missing in StringC::formatArgs()");
                list << va_arg(ap, int);
                break;
        }
    }
}

ArgListC FormatArgsC::build(const U8BitT* fmt, va_list ap) {
    FormatArgsC table;
    table.scan(fmt);
    ArgListC list;
    va_list copy;
    va_copy(copy, ap);
    table.read(copy, list);
    va_end(copy);
    return list;
}
