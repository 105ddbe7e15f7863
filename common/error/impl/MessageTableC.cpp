#include "common/error/api/MessageTableC.h"

#include <cstring>

const char* MessageText(const char* p_Record) {
    if (p_Record == nullptr) return nullptr;
    if (p_Record[0] == '{') {
        const char* close = std::strchr(p_Record, '}');
        if (close == nullptr) return p_Record + std::strlen(p_Record);
        return close[1] == ' ' || close[1] == '\t' ? close + 2 : close + 1;
    }
    if (p_Record[0] != '\001') return p_Record;
    // Past the style and the severity fields.
    const char* p = p_Record + 1;
    for (int field = 0; field < 2; ++field) {
        const char* sep = std::strchr(p, '\001');
        if (sep == nullptr) return p + std::strlen(p);
        p = sep + 1;
    }
    return p;
}
