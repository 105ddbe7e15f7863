#include "common/string/impl/FormatReport.h"

#include <cerrno>

#include "common/cmnlib/assert.h"

void reportFormatProblem(const char* text, const char* filename, int line_no) {
    // The report must not disturb the error number that '%!' prints.
    const int saved = errno;
    assertLog(text, filename, line_no);
    errno = saved;
}
