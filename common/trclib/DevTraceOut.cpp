// Formatting trace text and passing it through the developer character sink
// into the line buffer, which each call writes to the trace file.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/cmnlib/CmnSys.h"
#include "common/cmnlib/assert.h"
#include "common/ipc/ThreadC.h"
#include "common/string/api/ArgListC.h"
#include "common/string/api/Sys8C.h"
#include "common/trclib/DevTrace.h"
#include "common/trclib/DevTraceState.h"
#include "common/trclib/IndentedTraceC.h"

namespace {

const size_t c_bufferStep = 256;
const char c_tabBlanks[] = "        ";

bool validFormat(const char* fmt) {
    if (fmt != nullptr && *fmt != '\0') return true;
    CMN_ASSERT_MSG(false, "fmt_p && *fmt_p != '\\0'");
    return false;
}

void append(DevTraceStateT& s, const char* bytes, size_t n) {
    if (s.outsize - s.outused < n) {
        const size_t want = (s.outused + n + c_bufferStep - 1) / c_bufferStep * c_bufferStep;
        char* grown = static_cast<char*>(realloc(s.outbuf, want));
        if (grown == nullptr) return;
        s.outbuf = grown;
        s.outsize = want;
    }
    memcpy(s.outbuf + s.outused, bytes, n);
    s.outused += n;
}

void appendBlanks(DevTraceStateT& s, long n) {
    while (n > 0) {
        const long chunk = n < 8 ? n : 8;
        append(s, c_tabBlanks, static_cast<size_t>(chunk));
        n -= chunk;
    }
}

// Seconds and milliseconds since the file was opened; nothing when the clock
// cannot be read. A clock set back counts as no time elapsed.
void appendTimeStamp(DevTraceStateT& s) {
    timeval now;
    if (GetTimeOfDay(&now) != 0) return;
    long sec = now.tv_sec - s.start_time.tv_sec;
    long usec = now.tv_usec - s.start_time.tv_usec;
    if (usec < 0) {
        usec += 1000000;
        --sec;
    }
    if (sec < 0) sec = usec = 0;
    char stamp[21];
    const int len = snprintf(stamp, sizeof(stamp), "(%lu.%03lu): ", static_cast<unsigned long>(sec),
                             static_cast<unsigned long>(usec) / 1000);
    if (len < 0 || static_cast<unsigned>(len + 1) > sizeof(stamp)) {
        CMN_ASSERT_MSG(false, "(unsigned) (len + 1) <= sar(timestr)");
        return;
    }
    append(s, stamp, static_cast<size_t>(len));
}

// "T%llx: " of the calling thread, made once per thread: a thread's id
// never changes.
const std::string& threadStamp() {
    thread_local const std::string t_stamp = [] {
        char stamp[32];
        const int len = snprintf(stamp, sizeof(stamp), "T%llx: ",
                                 static_cast<unsigned long long>(ThreadC::currentId()));
        return std::string(stamp, len > 0 ? static_cast<size_t>(len) : 0);
    }();
    return t_stamp;
}

void appendLineStart(DevTraceStateT& s) {
    if (s.time_trace_) appendTimeStamp(s);
    const std::string& stamp = threadStamp();
    append(s, stamp.data(), stamp.size());
    const IndentedTraceC* flags = DevTrcFlgs();
    if (flags != nullptr) appendBlanks(s, flags->IndentDepth(0));
}

// The developer character sink.
void putTraceChar(DevTraceStateT& s, char c) {
    if (s.last_was_eol_ && c != '\0' && c != '\n') appendLineStart(s);
    if (c == '\t') {
        append(s, c_tabBlanks, 8);
    } else {
        append(s, &c, 1);
    }
    if (c != '\0') s.last_was_eol_ = c == '\n';
}

// The sink over n bytes of text: the bytes between line starts and tabs go
// in as one piece each, as the sink would append them one by one.
void putTraceText(DevTraceStateT& s, const char* p, size_t n) {
    size_t i = 0;
    while (i < n) {
        const char c = p[i];
        if (c == '\t' || c == '\0' || (s.last_was_eol_ && c != '\n')) {
            putTraceChar(s, c);
            ++i;
            continue;
        }
        size_t j = i + 1;
        while (j < n && p[j] != '\t' && p[j] != '\0' && p[j - 1] != '\n') ++j;
        append(s, p + i, j - i);
        s.last_was_eol_ = p[j - 1] == '\n';
        i = j;
    }
}

// Writes text as fputs and a flush would. The trace file is unbuffered, so
// stdio holds nothing of it: the bytes go to its descriptor in one write
// (repeated only for what a short write left). Standard output is shared
// with other writers and keeps the stdio path.
void writeText(FILE* file, const char* text) {
    if (file == stdout) {
        fputs(text, file);
        fflush(file);
        return;
    }
    const int fd = fileno(file);
    size_t left = strlen(text);
    while (left > 0) {
        const ssize_t put = write(fd, text, left);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return;  // write errors on the trace file are not reported
        text += put;
        left -= static_cast<size_t>(put);
    }
}

}  // namespace

void TrcOutVA(const char* fmt, va_list args) {
    if (!validFormat(fmt)) return;
    TrcLockC lock(trcMutex());
    DevTraceStateT& s = devTraceState();
    FILE* file = openTraceFile(s);
    if (file == nullptr) return;
    const StringC format(fmt, StringC::CC_SYS8);
    va_list copy;
    va_copy(copy, args);
    ArgListC arguments = StringC::formatArgs(format, copy);
    va_end(copy);
    Sys8C text(StringC::format(format, arguments));
    putTraceText(s, text.value(), text.bytes());
    putTraceChar(s, '\0');
    if (s.outused > 0 && s.outbuf[s.outused - 1] == '\0') writeText(file, s.outbuf);
    s.outused = 0;
}

void TrcOut(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    TrcOutVA(fmt, args);
    va_end(args);
}

void DevTrcOut(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    TrcOutVA(fmt, args);
    va_end(args);
}

void Output(const char* fmt, ...) {
    if (!validFormat(fmt)) return;
    TrcLockC lock(outputMutex());
    va_list args;
    va_start(args, fmt);
    vprintf(fmt, args);
    va_end(args);
    fflush(stdout);
}
