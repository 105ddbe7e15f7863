// HTTPHeaderC: the values received for one HTTP header name (several lines
// of one header give several values), and the HTTP date helpers.
#pragma once

#include <ctime>
#include <string>

class HTTPHeaderC {
public:
    HTTPHeaderC() : num_values(0), max_values(0), values(nullptr) {}
    ~HTTPHeaderC();
    HTTPHeaderC(const HTTPHeaderC&) = delete;
    HTTPHeaderC& operator=(const HTTPHeaderC&) = delete;

    // Appends a copy (null: an empty text).
    void AddValue(const char* value);
    // Value n, or null outside 0 .. count - 1.
    const char* GetValue(int n) const;
    const char* GetFirstValue() const { return GetValue(0); }
    const char* GetLastValue() const { return GetValue(num_values - 1); }
    int NumValues() const { return num_values; }
    // Replaces value n (0 .. count - 1) by a copy.
    void SetValue(int n, const char* value);
    // Frees the values; the array stays.
    void ClearValues();
    // Room for n values (the first array exactly n, later ones n + 2); the
    // count becomes n.
    void MakeArrayBigEnough(int n);

    int num_values;
    int max_values;
    char** values;

    // "Sun, 06 Nov 1994 08:49:37 GMT" (UTC), in English whatever the locale.
    static std::string FormatDate(time_t t);
    // The RFC 1123 (day name and zone not checked), RFC 850 and asctime
    // forms with English month names in any case, always UTC, whatever the
    // locale; -1 when the text is none of them (or null).
    static time_t ParseDate(const char* text);
};
