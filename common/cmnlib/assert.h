// Broken preconditions and invariants end the process through assertFatal.
#pragma once

// Appends "Assertion (expr) failed file F line N" to assert.log in the current
// directory and returns. Null texts are logged as empty ones.
void assertLog(const char* expr, const char* filename, int line_no);

// assertLog, then aborts (ASSERT_DEBUG set), returns 0 (ASSERT_CONTINUE set)
// or ends the process with exit code 1 through Fatal.
int assertFatal(const char* expr, const char* filename, const int line_no);

// Writes the formatted message and a newline to standard error and exits with
// exit_val (aborts when COREDUMP is set). Never returns.
[[noreturn]] void Fatal(int exit_val, const char* fmt_p, ...)
    __attribute__((format(printf, 2, 3)));

// CMN_ASSERT(cond) reports the text of a failed condition; CMN_ASSERT_MSG
// reports a chosen text. Both are expressions of type int (0 when they return).
// The macOS builds carry no assertions.
#if defined(__APPLE__)
#define CMN_ASSERT(cond) (static_cast<void>(0), 0)
#define CMN_ASSERT_MSG(cond, text) (static_cast<void>(0), 0)
#else
#define CMN_ASSERT(cond) ((cond) ? 0 : assertFatal(#cond, __FILE__, __LINE__))
#define CMN_ASSERT_MSG(cond, text) ((cond) ? 0 : assertFatal((text), __FILE__, __LINE__))
#endif
