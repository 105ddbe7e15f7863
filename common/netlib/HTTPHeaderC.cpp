#include "common/netlib/HTTPHeaderC.h"

#include <cstring>

#include "common/cmnlib/CmnString.h"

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
    if (gmtime_r(&t, &tmv) == nullptr) return std::string();
    char out[64];
    const size_t n = strftime(out, sizeof out, "%a, %d %b %Y %H:%M:%S GMT", &tmv);
    return std::string(out, n);
}

time_t HTTPHeaderC::ParseDate(const char* text) {
    if (text == nullptr) return -1;
    static const char* const c_forms[] = {
        "%a, %d %b %Y %H:%M:%S GMT",  // RFC 1123
        "%A, %d-%b-%y %H:%M:%S GMT",  // RFC 850
        "%a %b %e %H:%M:%S %Y",       // asctime
    };
    for (const char* form : c_forms) {
        struct tm tmv;
        memset(&tmv, 0, sizeof tmv);
        const char* end = strptime(text, form, &tmv);
        if (end == nullptr || *end != '\0') continue;
        return timegm(&tmv);
    }
    return -1;
}
