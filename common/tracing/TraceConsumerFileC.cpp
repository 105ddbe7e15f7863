// The trace lines and the trace file of TraceConsumerFileC.
#include "common/tracing/TraceConsumerFileC.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>

#include "common/string/api/StringC.h"
#include "common/string/api/UTF8C.h"
#include "common/tracing/TraceErrno.h"
#include "common/tracing/TraceFilePattern.h"
#include "common/tracing/TraceOwnFile.h"
#include "common/tracing/UrlPasswordMask.h"

namespace {

constexpr int c_createAttempts = 100;
constexpr const char* c_defaultPattern = "/tmp/%p%t.trc";

void appendf(std::string& out, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void appendf(std::string& out, const char* fmt, ...) {
    char buf[128];
    va_list ap;
    va_start(ap, fmt);
    int n = vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    if (n > 0) {
        out.append(buf,
                   static_cast<size_t>(n) < sizeof buf ? static_cast<size_t>(n) : sizeof buf - 1);
    }
}

// Seconds and ten-thousandths ("%lu.%04lu"), both truncated.
void appendSeconds(std::string& out, const char* sign, TraceTimeT t, TraceTimeT freq) {
    if (t < 0) {
        t = 0;  // the time of day went back
    }
    appendf(out, "%s%lu.%04lu", sign, static_cast<unsigned long>(t / freq),
            static_cast<unsigned long>((t % freq) * 10000 / freq));
}

// The current UTC time as 20240131T1230451256Z; the fraction is the
// ten-thousandths of the second, truncated.
void appendTimeOfDay(std::string& out) {
    timeval now = {0, 0};
    gettimeofday(&now, nullptr);
    time_t secs = now.tv_sec;
    struct tm utc;
    if (gmtime_r(&secs, &utc) == nullptr) {
        return;
    }
    appendf(out, "%04d%02d%02dT%02d%02d%02d%04ldZ", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
            utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<long>(now.tv_usec / 100));
}

// Opens one trace-file name: never through a symbolic link, created 0600,
// and only a regular file of the user running the program is taken, so that
// a name prepared by someone else in a shared directory is not written to.
int openTraceFile(const std::string& name, bool exclusive) {
    int flags = O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC;
    return traceOpenOwnFile(name.c_str(), exclusive ? flags | O_EXCL : flags, 0600, false);
}

// A new file named like p_Name with a random part before its extension
// (mode 0600, made with O_EXCL): where the pattern gives the same name again
// on a retry (the default one does), the retry must not find it taken again.
int createUniqueTraceFile(const std::string& p_Name) {
    const size_t slash = p_Name.find_last_of('/');
    size_t dot = p_Name.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        dot = p_Name.size();
    }
    std::string name = p_Name.substr(0, dot) + "_XXXXXX" + p_Name.substr(dot);
    return mkostemps(&name[0], static_cast<int>(p_Name.size() - dot), O_APPEND | O_CLOEXEC);
}

}  // namespace

TraceConsumerFileC::TraceConsumerFileC(TraceControllerI* controller)
    : m_controller(controller),
      fp(nullptr),
      file_pattern(c_defaultPattern),
      timeofday(false),
      timestamp(false),
      timedeltas(false),
      trace_counters(false),
      trace_times(false),
      show_class(false),
      started(0),
      last(0),
      freq(0),
      flush_freq(1),
      flush_count(0),
      max_indent(16),
      max_detail(9),
      show_process(false),
      show_threads(false) {}

TraceConsumerFileC::~TraceConsumerFileC() {
    (void)closeFile();
    for (size_t i = 0; i < wildcards.size(); ++i) {
        delete[] wildcards[i];
    }
}

ErrorT TraceConsumerFileC::closeFile() {
    if (fp == nullptr) {
        return 0;
    }
    int rc = fclose(fp);
    fp = nullptr;
    return rc == 0 ? 0 : traceErrnoCode(errno);
}

ErrorT TraceConsumerFileC::createTraceFile() {
    int last_err = 0;
    std::string first;
    for (int attempt = 0; attempt < c_createAttempts; ++attempt) {
        time_t now = time(nullptr);
        struct tm local = {};
        localtime_r(&now, &local);
        bool exclusive = false;
        std::string name = expandTracePattern(file_pattern, attempt, static_cast<long>(getpid()),
                                              local, exclusive);
        if (attempt == 0) {
            first = name;
        }
        int fd = attempt > 0 && name == first ? createUniqueTraceFile(name) : openTraceFile(name, exclusive);
        if (fd < 0) {
            last_err = errno;
            continue;
        }
        fp = fdopen(fd, "a");
        if (fp == nullptr) {
            last_err = errno;
            close(fd);
            continue;
        }
        flush_count = 0;
        return 0;
    }
    return traceErrnoCode(last_err);
}

ErrorT TraceConsumerFileC::message(const char* trace_class, int indent, const char* fmt,
                                   ArgListC arglist) {
    if (fp == nullptr) {
        ErrorT err = createTraceFile();
        if (err != 0) {
            return err;
        }
    }
    std::string line;
    if (timestamp || timedeltas || show_process || show_threads || show_class) {
        writePrefix(line, trace_class);
    }
    int level = max_indent > 0 ? indent % max_indent : indent;
    if (level > 0) {
        line.append(static_cast<size_t>(level), ' ');
    }
    StringC text = StringC::format(StringC(fmt, "utf8"), arglist);
    UTF8C bytes(text);
    std::string body(reinterpret_cast<const char*>(bytes.value()), bytes.bytes());
    maskUrlPasswords(body);
    line += body;
    line += '\n';
    return writeLine(line);
}

ErrorT TraceConsumerFileC::message(const char* trace_class, int indent, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    ArgListC arglist = StringC::formatArgs(StringC(fmt, "utf8"), ap);
    va_end(ap);
    return message(trace_class, indent, fmt, arglist);
}

void TraceConsumerFileC::writePrefix(std::string& line, const char* trace_class) {
    TraceTimeT now = 0;
    (void)m_controller->getTimer(&now);
    if (freq == 0) {
        (void)m_controller->getTimerFrequency(&freq);
        if (freq <= 0) {
            freq = 1000000;
        }
    }
    if (started == 0) {
        started = now;
    }
    const TraceTimeT t = now - started;
    const size_t begin = line.size();
    if (timestamp) {
        if (timeofday) {
            appendTimeOfDay(line);
        } else {
            appendSeconds(line, "", t, freq);
        }
    }
    if (timedeltas) {
        if (timestamp) {
            line += " (";
        }
        appendSeconds(line, "+", t - last, freq);
        if (timestamp) {
            line += ")";
        }
    }
    if (show_process) {
        appendf(line, "%spid %lu", line.size() > begin ? ", " : "",
                static_cast<unsigned long>(getpid()));
    }
    if (show_threads) {
        appendf(line, "%sthread 0x%llx", line.size() > begin ? ", " : "",
                static_cast<unsigned long long>(pthread_self()));
    }
    if (show_class) {
        if (line.size() > begin) {
            line += ' ';
        }
        line += '(';
        line += trace_class == nullptr ? "" : trace_class;
        line += ')';
    }
    if (line.size() > begin) {
        line += ": ";
    }
    last = t;
}

// A failed write or flush is returned, so that the controller stops
// offering lines to a file that no longer takes them.
ErrorT TraceConsumerFileC::writeLine(const std::string& line) {
    errno = 0;
    if (fwrite(line.data(), 1, line.size(), fp) != line.size()) {
        ErrorT err = traceErrnoCode(errno);
        (void)closeFile();
        return err;
    }
    if (++flush_count >= flush_freq) {
        flush_count = 0;
        if (fflush(fp) != 0) {
            ErrorT err = traceErrnoCode(errno);
            (void)closeFile();
            return err;
        }
    }
    return 0;
}

ErrorT TraceConsumerFileC::valueChange(const char* trace_class, int indent) {
    if (!trace_times && !trace_counters) {
        return 0;
    }
    TraceValuesT* values = nullptr;
    (void)m_controller->getValues(trace_class, &values);
    if (values == nullptr) {
        return 0;
    }
    if (values->total == 0) {
        if (trace_counters) {
            return message(trace_class, indent, "counter %s now %ld", trace_class,
                           static_cast<long>(values->count));
        }
        return 0;
    }
    if (!trace_times) {
        return 0;
    }
    TraceTimeT f = 0;
    (void)m_controller->getTimerFrequency(&f);
    if (f <= 0) {
        f = 1000000;
    }
    return message(trace_class, indent, "timer %s interval %ld, total %ld.%06ld", trace_class,
                   static_cast<long>(values->count), static_cast<long>(values->total / f),
                   static_cast<long>(values->total % f));
}
