// The trace profile, the settings and the wildcards of TraceConsumerFileC.
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "common/cmnlib/CmnString.h"
#include "common/tracing/TraceClassName.h"
#include "common/tracing/TraceConsumerFileC.h"
#include "common/tracing/TraceErrno.h"
#include "common/tracing/TraceOwnFile.h"

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

void trimRight(std::string& s) {
    size_t n = s.size();
    while (n > 0 && isBlank(s[n - 1])) {
        --n;
    }
    s.erase(n);
}

void trimLeft(std::string& s) {
    size_t n = 0;
    while (n < s.size() && isBlank(s[n])) {
        ++n;
    }
    s.erase(0, n);
}

// A setting's value: a decimal number, or true (T, t, Y, y) or false (F, f,
// N, n) by its first letter; false when it is none of these.
bool readValue(const char* ep, int& value) {
    if (ep == nullptr) {
        return false;
    }
    char c = *ep;
    if (c >= '0' && c <= '9') {
        value = static_cast<int>(strtol(ep, nullptr, 10));
        return true;
    }
    if (c == 'T' || c == 't' || c == 'Y' || c == 'y') {
        value = 1;
        return true;
    }
    if (c == 'F' || c == 'f' || c == 'N' || c == 'n') {
        value = 0;
        return true;
    }
    return false;
}

}  // namespace

ErrorT TraceConsumerFileC::loadProfile(const char* trace_profile) {
    if (trace_profile == nullptr) {
        return traceErrnoCode(EINVAL);
    }
    int fd = traceOpenOwnFile(trace_profile, O_RDONLY | O_CLOEXEC, 0, true);
    if (fd < 0) {
        return traceErrnoCode(errno);
    }
    FILE* in = fdopen(fd, "r");
    if (in == nullptr) {
        int err = errno;
        close(fd);
        return traceErrnoCode(err);
    }
    // Lines are read whole, however long, so that the rest of a long line
    // is never taken for another directive.
    char* buf = nullptr;
    size_t cap = 0;
    ssize_t n = 0;
    while ((n = getline(&buf, &cap, in)) >= 0) {
        profileLine(std::string(buf, static_cast<size_t>(n)));
    }
    ErrorT result = ferror(in) ? traceErrnoCode(errno) : 0;
    free(buf);
    fclose(in);
    return result;
}

void TraceConsumerFileC::profileLine(std::string line) {
    size_t hash = line.find('#');
    if (hash != std::string::npos) {
        line.erase(hash);
    }
    trimRight(line);
    trimLeft(line);
    if (line.empty()) {
        return;
    }
    if (line[0] == '-') {
        (void)m_controller->disable(this, line.c_str() + 1);
        return;
    }
    size_t eq = line.find('=');
    if (line[0] == '+' || eq == std::string::npos) {
        std::string name = line[0] == '+' ? line.substr(1) : line;
        if (!name.empty() && name[0] == '*') {
            addWildcard(name.substr(name.size() > 1 && name[1] == '/' ? 2 : 1));
        } else {
            (void)m_controller->enable(this, name.c_str());
        }
        return;
    }
    std::string key = line.substr(0, eq);
    std::string value = line.substr(eq + 1);
    trimRight(key);
    trimLeft(value);
    (void)setAttr(key.c_str(), value.c_str());
}

void TraceConsumerFileC::addWildcard(const std::string& component) {
    wildcards.add(StrDup(component.c_str()));
}

bool TraceConsumerFileC::matchesWildcard(const char* bare_name) const {
    for (size_t w = 0; w < wildcards.size(); ++w) {
        const char* wildcard = wildcards[w];
        const size_t len = std::strlen(wildcard);
        for (const char* comp = bare_name;; ++comp) {
            const char* slash = std::strchr(comp, '/');
            size_t comp_len =
                slash == nullptr ? std::strlen(comp) : static_cast<size_t>(slash - comp);
            if (comp_len == len && std::memcmp(comp, wildcard, len) == 0) {
                return true;
            }
            if (slash == nullptr) {
                break;
            }
            comp = slash;
        }
    }
    return false;
}

ErrorT TraceConsumerFileC::newClass(const char* trace_class) {
    if (wildcards.size() == 0 || trace_class == nullptr || *trace_class == '\0') {
        return 0;
    }
    const char* bare = traceBareName(trace_class, nullptr);
    if (matchesWildcard(bare)) {
        (void)m_controller->enable(this, bare);
    }
    return 0;
}

ErrorT TraceConsumerFileC::setAttr(const char* cp, const char* ep) {
    if (cp == nullptr) {
        return c_errTraceUnknownSetting;
    }
    if (strcasecmp(cp, "filename") == 0) {
        return setFilePattern(ep == nullptr ? "" : ep);
    }
    struct FlagT {
        const char* key;
        bool TraceConsumerFileC::*flag;
    };
    static const FlagT c_flags[] = {
        {"timeofday", &TraceConsumerFileC::timeofday},
        {"timestamp", &TraceConsumerFileC::timestamp},
        {"timedeltas", &TraceConsumerFileC::timedeltas},
        {"trace_timers", &TraceConsumerFileC::trace_times},
        {"trace_counters", &TraceConsumerFileC::trace_counters},
        {"show_process", &TraceConsumerFileC::show_process},
        {"show_threads", &TraceConsumerFileC::show_threads},
        {"show_class", &TraceConsumerFileC::show_class},
    };
    struct NumberT {
        const char* key;
        int TraceConsumerFileC::*number;
    };
    static const NumberT c_numbers[] = {
        {"flush_freq", &TraceConsumerFileC::flush_freq},
        {"max_indent", &TraceConsumerFileC::max_indent},
        {"max_detail", &TraceConsumerFileC::max_detail},
    };
    int value = 0;
    for (const FlagT& f : c_flags) {
        if (strcasecmp(cp, f.key) == 0) {
            if (readValue(ep, value)) {
                this->*f.flag = value != 0;
                if (f.flag == &TraceConsumerFileC::timeofday && value != 0) {
                    timestamp = true;
                }
            }
            return 0;
        }
    }
    for (const NumberT& n : c_numbers) {
        if (strcasecmp(cp, n.key) == 0) {
            if (readValue(ep, value)) {
                this->*n.number = value;
            }
            return 0;
        }
    }
    return c_errTraceUnknownSetting;
}

ErrorT TraceConsumerFileC::enableTimestamp(bool value) {
    timestamp = value;
    return 0;
}

ErrorT TraceConsumerFileC::enableTimedeltas(bool value) {
    timedeltas = value;
    return 0;
}

ErrorT TraceConsumerFileC::enableRealTimers(bool value) {
    trace_times = value;
    return 0;
}

ErrorT TraceConsumerFileC::enableCounters(bool value) {
    trace_counters = value;
    return 0;
}

// The next line opens a file by the new pattern.
ErrorT TraceConsumerFileC::setFilePattern(const char* ep) {
    file_pattern = ep == nullptr ? "" : ep;
    return closeFile();
}

ErrorT TraceConsumerFileC::setFlushFreq(int value) {
    flush_freq = value;
    return 0;
}

ErrorT TraceConsumerFileC::setMaxIndent(int value) {
    max_indent = value;
    return 0;
}

ErrorT TraceConsumerFileC::setMaxDetail(int value) {
    max_detail = value;
    return 0;
}

ErrorT TraceConsumerFileC::getMaxDetail(int* value) {
    if (value != nullptr) {
        *value = max_detail;
    }
    return 0;
}
