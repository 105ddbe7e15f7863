#include "common/xmlbind/XmlReplacementFileC.h"

#include <fcntl.h>
#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "common/cmnlib/ReplaceFile.h"

namespace {

constexpr size_t c_bufferSize = 64 * 1024;

// errno of a failed step as a result, never 0.
ErrorT lastFailure() { return errno != 0 ? errnoResult(errno) : errnoResult(EIO); }

// What a plain create gives a new file; 0644 when the mask cannot be read.
mode_t newFileMode() { return ReplaceFileCreateMode(0644); }

// The mode for the replacement: the target's own when it exists (never
// writable by group or others); with p_ReplaceName only that of a regular
// file of the running user, as what another user put at the name gives
// nothing to the new file.
mode_t modeFor(const std::string& target, bool p_ReplaceName) {
    struct stat st;
    if (!p_ReplaceName && stat(target.c_str(), &st) == 0) {
        return ReplaceFileKeptMode(st.st_mode);
    }
    if (p_ReplaceName && lstat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid()) {
        return ReplaceFileKeptMode(st.st_mode);
    }
    return newFileMode();
}

// The stream is its owner's alone: stdio need not lock it. A large buffer
// keeps the writes to the system few; it is the caller's, as stdio gives a
// buffer of its own size to any setvbuf without one.
FILE* ownStream(FILE* fp, std::vector<char>& buffer) {
    if (fp != nullptr) {
        __fsetlocking(fp, FSETLOCKING_BYCALLER);
        buffer.resize(c_bufferSize);
        setvbuf(fp, buffer.data(), _IOFBF, buffer.size());
    }
    return fp;
}

// The new file's stream: its bytes go straight to the descriptor, and the
// writeback of each c_writeBehind bytes is started once they are written.
constexpr off_t c_writeBehind = 4 * 1024 * 1024;

struct SinkT {
    int m_fd;
    off_t m_written;  // bytes written so far
    off_t m_started;  // bytes whose writeback was started
};

ssize_t sinkWrite(void* cookie, const char* bytes, size_t n) {
    SinkT* sink = static_cast<SinkT*>(cookie);
    size_t done = 0;
    while (done < n) {
        const ssize_t k = write(sink->m_fd, bytes + done, n - done);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) return -1;
        done += static_cast<size_t>(k);
    }
    sink->m_written += static_cast<off_t>(n);
    if (sink->m_written - sink->m_started >= c_writeBehind) {
        // Advice only: the sync in commit() writes whatever this leaves.
        (void)sync_file_range(sink->m_fd, sink->m_started, sink->m_written - sink->m_started,
                              SYNC_FILE_RANGE_WRITE);
        sink->m_started = sink->m_written;
    }
    return static_cast<ssize_t>(n);
}

// The descriptor stays open: its commit or removal is the owner's.
int sinkClose(void* cookie) {
    delete static_cast<SinkT*>(cookie);
    return 0;
}

// A stream writing to fd (left open when it is closed), or null.
FILE* sinkStream(int fd) {
    SinkT* sink = new SinkT{fd, 0, 0};
    cookie_io_functions_t functions = {};
    functions.write = sinkWrite;
    functions.close = sinkClose;
    FILE* fp = fopencookie(sink, "w", functions);
    if (fp == nullptr) delete sink;
    return fp;
}

}  // namespace

XmlReplacementFileC::XmlReplacementFileC(const std::string& target, bool p_ReplaceName)
    : m_target(target), m_replaceName(p_ReplaceName), m_fp(nullptr), m_fd(-1), m_status(0), m_committed(false) {
    struct stat st;
    if (p_ReplaceName || stat(target.c_str(), &st) != 0) {
        openBeside();
        return;
    }
    char* resolved = realpath(target.c_str(), nullptr);
    if (resolved != nullptr) {
        m_target = resolved;
        free(resolved);
    }
    if (S_ISREG(st.st_mode)) {
        openBeside();
    } else {
        openInPlace();
    }
}

void XmlReplacementFileC::openBeside() {
    errno = 0;
    const int fd = ReplaceFileOpen(m_target.c_str(), m_temp);
    if (fd < 0) {
        m_status = lastFailure();
        return;
    }
    m_fp = ownStream(sinkStream(fd), m_buffer);
    if (m_fp == nullptr) {
        m_status = lastFailure();
        close(fd);
    } else {
        m_fd = fd;
    }
}

void XmlReplacementFileC::openInPlace() {
    errno = 0;
    m_fp = ownStream(fopen(m_target.c_str(), "we"), m_buffer);
    if (m_fp == nullptr) {
        m_status = lastFailure();
    }
}

XmlReplacementFileC::~XmlReplacementFileC() {
    if (m_fp != nullptr) {
        fclose(m_fp);
    }
    if (m_fd >= 0) {
        close(m_fd);
    }
    if (!m_temp.empty() && !m_committed) {
        unlink(m_temp.c_str());
    }
}

ErrorT XmlReplacementFileC::commit() {
    if (m_fp == nullptr) {
        return m_status != 0 ? m_status : errnoResult(EBADF);
    }
    errno = 0;
    ErrorT err = fflush(m_fp) == 0 ? 0 : lastFailure();
    if (err == 0 && m_fd >= 0 && fstat(m_fd, &m_written) != 0) {
        err = lastFailure();
    }
    errno = 0;
    const int closed = fclose(m_fp);
    m_fp = nullptr;
    if (err == 0 && closed != 0) {
        err = lastFailure();
    }
    if (err != 0 || m_fd < 0) {
        m_committed = err == 0;
        return err;
    }
    // The mode, the sync, the rename and the folder's sync; the new file is
    // closed and, on a failure, removed there.
    const int fd = m_fd;
    m_fd = -1;
    errno = 0;
    m_committed = ReplaceFileCommit(fd, m_temp, m_target.c_str(), modeFor(m_target, m_replaceName)) == 0;
    if (!m_committed) {
        err = lastFailure();
        m_temp.clear();
    }
    return err;
}
