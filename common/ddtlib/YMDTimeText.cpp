// Text forms of YMDTimeC: toString, fromString and the invalid-date reports.
#include <cstdio>
#include <string>

#include "common/ddtlib/YMDTimeC.h"
#include "common/error/api/Error.h"
#include "common/error/api/LocaleI.h"
#include "common/string/api/ArgListC.h"
#include "common/string/api/StringC.h"
#include "common/string/api/UTF8C.h"

namespace {

constexpr int c_maxFractionDigits = 8;  // ticks below the second

// 10 to the power n, for n from 0 to 8.
S64BitT power10(int n) {
    S64BitT p = 1;
    while (n-- > 0) {
        p *= 10;
    }
    return p;
}

void appendf(std::string& out, const char* fmt, int a, const char* sep, int b, const char* sep2,
             int c) {
    char buf[64];
    int n = snprintf(buf, sizeof buf, fmt, a, sep, b, sep2, c);
    if (n > 0) {
        out.append(buf, static_cast<size_t>(n) < sizeof buf ? n : sizeof buf - 1);
    }
}

// The current locale's decimal separator as UTF-8 (empty in this system).
std::string decimalSeparator() {
    LocaleIdT lcid;
    LocaleI* locale = getLocale(lcid);
    LocaleNumbersI* numbers = locale == nullptr ? nullptr : locale->numbers(1);
    if (numbers == nullptr) {
        return std::string();
    }
    UTF8C bytes(numbers->decimal());
    return std::string(reinterpret_cast<const char*>(bytes.value()), bytes.bytes());
}

bool isDigits(const std::string& w, size_t at, size_t n) {
    if (at + n > w.size()) {
        return false;
    }
    for (size_t i = at; i < at + n; ++i) {
        if (w[i] < '0' || w[i] > '9') {
            return false;
        }
    }
    return true;
}

// The number of n digits at at; isDigits must hold.
int number(const std::string& w, size_t at, size_t n) {
    int v = 0;
    for (size_t i = at; i < at + n; ++i) {
        v = v * 10 + (w[i] - '0');
    }
    return v;
}

void eraseIf(std::string& w, size_t at, char c1, char c2) {
    if (at < w.size() && (w[at] == c1 || w[at] == c2)) {
        w.erase(at, 1);
    }
}

// The digits after the '.' or ',' at pos, as ticks; end is the position after
// them. No digits is a fraction of 0. Digits beyond the eighth (below 10 ns)
// are read past but not counted.
void readFraction(const std::string& w, size_t pos, S64BitT& ticks, size_t& end) {
    size_t i = pos + 1;
    int used = 0;
    S64BitT v = 0;
    while (i < w.size() && w[i] >= '0' && w[i] <= '9') {
        if (used < c_maxFractionDigits) {
            v = v * 10 + (w[i] - '0');
            ++used;
        }
        ++i;
    }
    ticks = v * power10(c_maxFractionDigits - used);
    end = i;
}

bool isFractionMark(const std::string& w, size_t at) {
    return at < w.size() && (w[at] == '.' || w[at] == ',');
}

bool timeInRange(int h, int m, int s) { return h <= 23 && m <= 59 && s <= 60; }

// Whether the text holds a time of day rather than a date.
bool isTimeOfDay(const std::string& w) {
    if (w[0] == 'T' || w[2] == ':' || w[3] == ':') {
        return true;
    }
    int digits = 0;
    for (char c : w) {
        if (c == '.' || c == ',' || c == ':') {
            return true;
        }
        if (c == '-') {
            return false;
        }
        if (c >= '0' && c <= '9' && ++digits == 7) {
            return false;
        }
    }
    return true;
}

bool parseTimeOfDay(std::string w, YMDTimeC& result) {
    eraseIf(w, 0, 'T', 'T');
    eraseIf(w, 2, ':', ':');
    eraseIf(w, 4, ':', ':');
    if (!isDigits(w, 0, 6)) {
        return false;
    }
    int h = number(w, 0, 2), m = number(w, 2, 2), s = number(w, 4, 2);
    if (!timeInRange(h, m, s)) {
        return false;
    }
    S64BitT fraction = 0;
    size_t end = 6;
    if (isFractionMark(w, 6)) {
        readFraction(w, 6, fraction, end);
    }
    result = YMDTimeC(IntervalC((h * 3600L + m * 60L + s) * c_ticksPerSecond + fraction), false);
    return true;
}

bool parseDate(std::string w, YMDTimeC& result) {
    eraseIf(w, 4, '-', '-');
    eraseIf(w, 6, '-', '-');
    eraseIf(w, 8, 'T', ' ');
    eraseIf(w, 10, ':', ':');
    eraseIf(w, 12, ':', ':');
    if (!isDigits(w, 0, 4) || !isDigits(w, 4, 2) || !isDigits(w, 6, 2)) {
        return false;
    }
    int y = number(w, 0, 4), M = number(w, 4, 2), d = number(w, 6, 2);
    if (M < 1 || M > 12 || d < 1 || d > 31) {
        return false;
    }
    int h = 0, m = 0, s = 0;
    if (w.size() != 8) {
        if (w.size() < 14 || !isDigits(w, 8, 6)) {
            return false;
        }
        h = number(w, 8, 2);
        m = number(w, 10, 2);
        s = number(w, 12, 2);
        if (!timeInRange(h, m, s)) {
            return false;
        }
    }
    size_t p = 14;
    S64BitT fraction = 0;
    if (isFractionMark(w, p)) {
        readFraction(w, p, fraction, p);
    }
    // An offset after the time is not applied: the time stays local.
    bool utc = p < w.size() && w[p] == 'Z';
    result = YMDTimeC(y, M, d, h, m, s, IntervalC(fraction), !utc);
    return true;
}

}  // namespace

StringC YMDTimeC::toString(int flags) const {
    const bool date_only = (flags & c_dateOnly) != 0;
    const int digits = date_only ? 0 : (flags & c_fractionDigits);
    const char* dsep = (flags & c_separators) ? "-" : "";
    const char* tsep = (flags & c_separators) ? ":" : "";

    // Rounding to the digits shown may carry into the seconds and beyond, so
    // the fields are taken from the rounded instant.
    S64BitT unit = power10(c_maxFractionDigits - digits);
    S64BitT ticks = asInterval().get();
    if (digits > 0) {
        ticks = static_cast<S64BitT>(static_cast<U64BitT>(ticks) + static_cast<U64BitT>(unit / 2));
    }
    YMDTimeC shown(IntervalC(ticks), isLocal != 0);
    shown.Year();
    S64BitT below = ticks % c_ticksPerSecond;
    unsigned long fraction = below < 0 ? 0 : static_cast<unsigned long>(below / unit);

    std::string out;
    if (shown.year != 0) {
        appendf(out, "%04d%s%02d%s%02d", shown.year, dsep, shown.month, dsep, shown.day);
        if (date_only) {
            return StringC(out.c_str(), out.size(), "utf8");
        }
        out += (flags & c_spaceBeforeTime) ? " " : "T";
    }
    appendf(out, "%02d%s%02d%s%02d", shown.hour, tsep, shown.minute, tsep, shown.second);
    if (digits > 0) {
        char buf[16];
        snprintf(buf, sizeof buf, "%0*lu", digits, fraction);
        out += decimalSeparator();
        out += buf;
    }
    if (shown.year != 0 && !isLocal) {
        out += "Z";
    }
    return StringC(out.c_str(), out.size(), "utf8");
}

YMDTimeC YMDTimeC::fromString(StringC s) {
    UTF8C bytes(s);
    std::string work(reinterpret_cast<const char*>(bytes.value()), bytes.bytes());
    YMDTimeC result;
    bool ok = s.length() >= 6 &&
              (isTimeOfDay(work) ? parseTimeOfDay(work, result) : parseDate(work, result));
    if (!ok) {
        ArgListC args;
        args << s;
        Error(c_errDateTimeString, "Invalid date/time string: '%S'", args);
        return YMDTimeC();
    }
    return result;
}

void YMDTimeC::reportInvalidParts(int y, int M, int d, int h, int m, int s) {
    ArgListC args;
    args << y << M << d << h << m << s;
    Error(c_errDateTimeParts, "Invalid date/time %04d/%02d/%02d %02d:%02d:%02d", args);
}
