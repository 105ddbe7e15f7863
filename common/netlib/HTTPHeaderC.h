// HTTPHeaderC: HTTP header helpers. Dates in the three forms HTTP allows.
#pragma once

#include <ctime>
#include <string>

class HTTPHeaderC {
public:
    // "Sun, 06 Nov 1994 08:49:37 GMT" (UTC).
    static std::string FormatDate(time_t t);
    // The RFC 1123, RFC 850 and asctime forms, always UTC; -1 when the text
    // is none of them (or null).
    static time_t ParseDate(const char* text);
};
