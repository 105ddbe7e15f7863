// Developer trace output: printf-style text written to the trace file named
// by SXTRACEFILE (standard output when it is unset or empty), each line
// prefixed with an optional time stamp (SXTRACETIME), the thread id and the
// indentation of the task's developer trace flags. A newly opened trace file
// starts with a header describing the product, the machine, the user and the
// application. Formats use the common formatter's conversions (%S, %t, %T,
// %p ...). All output is serialised by one recursive latch; the file is
// unbuffered and flushed after every call.
#pragma once

#include <cstdarg>
#include <cstdio>

// Each formats one piece of trace text (several lines or part of one) and
// writes it; dropped when no trace file can be opened. A missing or empty
// format is a broken invariant.
void TrcOut(const char* fmt, ...);
void TrcOutVA(const char* fmt, va_list args);
void DevTrcOut(const char* fmt, ...);

// printf-formatted text straight to standard output, without prefixes.
void Output(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// The trace file, opened with its header when none is open; null when it
// cannot be opened.
FILE* GetTrcFile();
// The trace file name: SXTRACEFILE (through AccessEnv) when first asked, the
// empty text for standard output. Owned by the trace output.
const char* GetTrcFileName();
// Closes the trace file (not standard output) and names the next one; the
// next output opens it with a new header.
void TrcFile(const char* name);
