#include "common/netlib/NetTraceMask.h"

#include <strings.h>

#include <cstring>

#include "common/tracing/UrlPasswordMask.h"

namespace {

// Line starts whose rest is secret; the rest begins after the prefix and
// any blanks.
const char* const c_secretPrefixes[] = {"Authorization:", "Proxy-Authorization:", "PASS "};

size_t secretStart(const std::string& text, size_t line) {
    for (const char* prefix : c_secretPrefixes) {
        const size_t n = strlen(prefix);
        if (text.size() - line >= n && strncasecmp(text.c_str() + line, prefix, n) == 0) {
            size_t p = line + n;
            while (p < text.size() && (text[p] == ' ' || text[p] == '\t')) ++p;
            return p;
        }
    }
    return std::string::npos;
}

}  // namespace

std::string MaskCredentials(const char* data, size_t len) {
    std::string text(data != nullptr ? data : "", data != nullptr ? len : 0);
    for (size_t line = 0; line < text.size();) {
        size_t p = secretStart(text, line);
        if (p != std::string::npos) {
            for (; p < text.size() && text[p] != '\r' && text[p] != '\n'; ++p) text[p] = '*';
        }
        const size_t nl = text.find('\n', line);
        if (nl == std::string::npos) break;
        line = nl + 1;
    }
    maskUrlPasswords(text);
    return text;
}
