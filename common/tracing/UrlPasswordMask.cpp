#include "common/tracing/UrlPasswordMask.h"

#include <cstring>

namespace {

const char c_mask[] = "****";

bool endsAuthority(char c) {
    return c == '/' || c == '?' || c == '#' || c == ' ' || c == '\t' || c == '\r' || c == '\n' ||
           c == '\0';
}

}  // namespace

void maskUrlPasswords(std::string& text) {
    size_t pos = 0;
    while ((pos = text.find("://", pos)) != std::string::npos) {
        const size_t start = pos + 3;
        size_t end = start;
        while (end < text.size() && !endsAuthority(text[end])) {
            ++end;
        }
        pos = end;
        if (end == start) {
            continue;
        }
        size_t at = text.rfind('@', end - 1);
        if (at == std::string::npos || at < start) {
            continue;
        }
        size_t colon = text.find(':', start);
        if (colon == std::string::npos || colon >= at || colon + 1 == at) {
            continue;
        }
        text.replace(colon + 1, at - colon - 1, c_mask);
        pos = colon + 1 + std::strlen(c_mask) + 1;
    }
}
