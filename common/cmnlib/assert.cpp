// assertFatal and Fatal: how a broken precondition or invariant ends the process.
#include "common/cmnlib/assert.h"

#include "common/cmnlib/CmnOwnFile.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

const char c_assertFormat[] =
    "Assertion (%s) failed file %s line %d\nBreak on assertFatal() in cmnlib to debug\n";
const size_t c_messageSize = 1024;

// Presence of the variables, whatever their values, read on the first call.
struct AssertModeT {
  bool m_continue;
  bool m_debug;
};

const AssertModeT& assertMode() {
  static const AssertModeT s_mode = {getenv("ASSERT_CONTINUE") != nullptr,
                                     getenv("ASSERT_DEBUG") != nullptr};
  return s_mode;
}

const char* orEmpty(const char* text_p) { return text_p != nullptr ? text_p : ""; }

// Writes all of buf_p; a failing log write is not reported (nowhere to report it).
void writeAll(int fd, const char* buf_p, size_t len) {
  while (len > 0) {
    ssize_t done = write(fd, buf_p, len);
    if (done < 0) return;
    buf_p += done;
    len -= static_cast<size_t>(done);
  }
}

// Appends "\n<message>" to assert.log in the current directory; the message
// is cut to the buffer and then still ends with a newline.
void logAssertion(const char* expr, const char* filename, int line_no) {
  int fd = CmnOpenOwnFile("assert.log", O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0640, false);
  if (fd < 0) return;
  char buf[c_messageSize];
  buf[0] = '\n';
  int wanted = snprintf(buf + 1, sizeof(buf) - 1, c_assertFormat, expr, filename, line_no);
  if (wanted >= 0) {
    size_t len = strlen(buf);
    if (static_cast<size_t>(wanted) >= sizeof(buf) - 1) buf[len - 1] = '\n';
    writeAll(fd, buf, len);
  }
  close(fd);
}

}  // namespace

void assertLog(const char* expr, const char* filename, int line_no) {
  logAssertion(orEmpty(expr), orEmpty(filename), line_no);
}

int assertFatal(const char* expr, const char* filename, const int line_no) {
  const AssertModeT& mode = assertMode();
  expr = orEmpty(expr);
  filename = orEmpty(filename);
  logAssertion(expr, filename, line_no);
  if (mode.m_debug) abort();
  if (mode.m_continue) return 0;
  Fatal(1, c_assertFormat, expr, filename, line_no);
}

void Fatal(int exit_val, const char* fmt_p, ...) {
  fflush(stdout);
  va_list args;
  va_start(args, fmt_p);
  vfprintf(stderr, orEmpty(fmt_p), args);
  va_end(args);
  fputc('\n', stderr);
  fflush(stderr);
  if (getenv("COREDUMP") != nullptr) abort();
  exit(exit_val);
}
