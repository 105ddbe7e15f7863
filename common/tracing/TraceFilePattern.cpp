#include "common/tracing/TraceFilePattern.h"

#include <cstdio>

namespace {

void appendNumber(std::string& out, const char* fmt, long a, long b, long c) {
    char buf[64];
    int n = snprintf(buf, sizeof buf, fmt, a, b, c);
    if (n > 0 && static_cast<size_t>(n) < sizeof buf) {
        out.append(buf, static_cast<size_t>(n));
    }
}

}  // namespace

std::string expandTracePattern(const std::string& pattern, int attempt, long pid,
                               const struct tm& now, bool& exclusive) {
    std::string out;
    exclusive = false;
    const size_t n = pattern.size();
    for (size_t i = 0; i < n; ++i) {
        char c = pattern[i];
        if (c != '%') {
            out += c;
            continue;
        }
        if (++i == n) {
            break;
        }
        c = pattern[i];
        if (c == '_') {
            if (attempt > 0) {
                out += '_';
            }
            if (++i == n) {
                break;
            }
            c = pattern[i];
        }
        switch (c) {
            case 'p':
                out += std::to_string(pid);
                break;
            case 't':
                appendNumber(out, "%02ld%02ld%02ld", now.tm_hour, now.tm_min, now.tm_sec);
                break;
            case 'd':
                appendNumber(out, "%04ld%02ld%02ld", now.tm_year + 1900L, now.tm_mon + 1L,
                             now.tm_mday);
                break;
            case 'u':
                exclusive = true;
                if (attempt > 0) {
                    out += std::to_string(attempt);
                }
                break;
            default:
                out += c;
                break;
        }
    }
    return out;
}
