#include "common/netlib/HTTPHeaderC.h"

#include <cstring>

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
