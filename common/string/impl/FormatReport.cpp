#include "common/string/impl/FormatReport.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

void reportFormatProblem(const char* text, const char* filename, int line_no) {
    // The report must not disturb the error number that '%!' prints.
    const int saved = errno;
    int fd = open("assert.log", O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0640);
    if (fd >= 0) {
        char buf[1024];
        int n = snprintf(buf, sizeof(buf),
                         "\nAssertion (%s) failed file %s line %d\n"
                         "Break on assertFatal() in cmnlib to debug\n",
                         text, filename, line_no);
        if (n > 0) {
            const size_t len = static_cast<size_t>(n) < sizeof(buf) ? static_cast<size_t>(n)
                                                                     : sizeof(buf) - 1;
            ssize_t written = write(fd, buf, len);
            static_cast<void>(written);  // nowhere to report a failed log write
        }
        close(fd);
    }
    errno = saved;
}
