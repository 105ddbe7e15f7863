#include "common/netlib/HTTPHeaderC.h"

#include <cstdio>
#include <cstring>

#include "common/cmnlib/CmnString.h"

namespace {

const char c_days[] = "SunMonTueWedThuFriSat";
const char c_months[] = "JanFebMarAprMayJunJulAugSepOctNovDec";

// The month (0 to 11) of its three-letter English name in any case, or -1.
int monthOf(const char* p_Word) {
    if (strlen(p_Word) != 3) return -1;
    char name[3];
    for (int i = 0; i < 3; ++i) {
        const char c = p_Word[i];
        const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        name[i] = i == 0 && lower >= 'a' && lower <= 'z' ? static_cast<char>(lower - 'a' + 'A') : lower;
    }
    for (int m = 0; m < 12; ++m) {
        if (memcmp(c_months + 3 * m, name, 3) == 0) return m;
    }
    return -1;
}

time_t fromFields(int p_Year, int p_Month, int p_Day, int p_Hour, int p_Minute, int p_Second) {
    if (p_Month < 0 || p_Day < 1 || p_Day > 31 || p_Hour < 0 || p_Hour > 23 || p_Minute < 0 || p_Minute > 59 ||
        p_Second < 0 || p_Second > 60 || p_Year < 1900 || p_Year > 9999) {
        return -1;
    }
    struct tm tmv;
    memset(&tmv, 0, sizeof tmv);
    tmv.tm_year = p_Year - 1900;
    tmv.tm_mon = p_Month;
    tmv.tm_mday = p_Day;
    tmv.tm_hour = p_Hour;
    tmv.tm_min = p_Minute;
    tmv.tm_sec = p_Second;
    return timegm(&tmv);
}

}  // namespace

HTTPHeaderC::~HTTPHeaderC() {
    ClearValues();
    delete[] values;
}

void HTTPHeaderC::MakeArrayBigEnough(int n) {
    if (n <= 0) return;
    if (values == nullptr) {
        values = new char*[static_cast<size_t>(n)]();
        max_values = n;
    } else if (n > max_values) {
        char** grown = new char*[static_cast<size_t>(n) + 2]();
        for (int i = 0; i < num_values; ++i) grown[i] = values[i];
        delete[] values;
        values = grown;
        max_values = n + 2;
    }
    num_values = n;
}

void HTTPHeaderC::AddValue(const char* value) {
    MakeArrayBigEnough(num_values + 1);
    values[num_values - 1] = StrDup(value != nullptr ? value : "");
}

const char* HTTPHeaderC::GetValue(int n) const {
    return values != nullptr && n >= 0 && n < num_values ? values[n] : nullptr;
}

void HTTPHeaderC::SetValue(int n, const char* value) {
    if (values == nullptr || n < 0 || n >= num_values) return;
    delete[] values[n];
    values[n] = StrDup(value != nullptr ? value : "");
}

void HTTPHeaderC::ClearValues() {
    for (int i = 0; i < num_values; ++i) {
        delete[] values[i];
        values[i] = nullptr;
    }
    num_values = 0;
}

std::string HTTPHeaderC::FormatDate(time_t t) {
    struct tm tmv;
    if (gmtime_r(&t, &tmv) == nullptr || tmv.tm_wday < 0 || tmv.tm_wday > 6 || tmv.tm_mon < 0 ||
        tmv.tm_mon > 11) {
        return std::string();
    }
    // The names are fixed: a Date on the wire is English whatever the locale.
    char out[64];
    const int n = snprintf(out, sizeof out, "%.3s, %02d %.3s %04d %02d:%02d:%02d GMT", c_days + 3 * tmv.tm_wday,
                           tmv.tm_mday, c_months + 3 * tmv.tm_mon, tmv.tm_year + 1900, tmv.tm_hour, tmv.tm_min,
                           tmv.tm_sec);
    return n > 0 && static_cast<size_t>(n) < sizeof out ? std::string(out, static_cast<size_t>(n)) : std::string();
}

// RFC 1123 as the day name and the zone are read by nobody: neither is
// checked. The RFC 850 and asctime forms are read too. No form depends on
// the locale.
time_t HTTPHeaderC::ParseDate(const char* text) {
    if (text == nullptr) return -1;
    char day[4] = "", month[4] = "";
    int d = 0, y = 0, hh = 0, mm = 0, ss = 0;
    if (sscanf(text, "%3s, %d %3s %d %d:%d:%d", day, &d, month, &y, &hh, &mm, &ss) == 7) {
        return fromFields(y, monthOf(month), d, hh, mm, ss);
    }
    if (sscanf(text, "%*[A-Za-z], %d-%3[A-Za-z]-%d %d:%d:%d", &d, month, &y, &hh, &mm, &ss) == 6) {
        return fromFields(y < 69 ? y + 2000 : y < 100 ? y + 1900 : y, monthOf(month), d, hh, mm, ss);
    }
    if (sscanf(text, "%3s %3s %d %d:%d:%d %d", day, month, &d, &hh, &mm, &ss, &y) == 7) {
        return fromFields(y, monthOf(month), d, hh, mm, ss);
    }
    return -1;
}
