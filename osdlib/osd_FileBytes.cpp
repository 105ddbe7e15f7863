/*
 * Reads a regular file into a new[] buffer that ends in a NUL. The path is tested before it is
 * opened and the descriptor tested again afterwards, then readAll gathers the bytes in a vector
 * that is copied out only on success. Every failure leaves through failed(), so m_sBytes stays
 * null and there is nothing to free.
 */
#include "osdlib/osd_FileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

osd_FileBytesT failed(osd_FileBytesT::StatusE p_eStatus, int p_nErrno) {
    osd_FileBytesT out;
    out.m_eStatus = p_eStatus;
    out.m_nErrno = p_nErrno;
    return out;
}

// Reads to the end of the descriptor; false on a read error (errno kept).
bool readAll(int p_nFd, size_t p_nHint, std::vector<char>& p_Bytes) {
    // One byte more than the hint, so a 10-byte file fills 10 of 11 bytes and the next read
    // reports the end without growing the buffer. The hint may be wrong: the loop doubles the
    // buffer as needed and the last resize trims it.
    p_Bytes.resize(p_nHint + 1);
    size_t used = 0;
    while (true) {
        // A full buffer would make read ask for zero bytes and return 0, which looks like the end
        // of the file.
        if (used == p_Bytes.size()) {
            p_Bytes.resize(p_Bytes.size() * 2);
        }
        const ssize_t n = read(p_nFd, p_Bytes.data() + used, p_Bytes.size() - used);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return false;
        }
        if (n == 0) {
            break;
        }
        used += static_cast<size_t>(n);
    }
    p_Bytes.resize(used);
    return true;
}

}  // namespace

osd_FileBytesT osd_ReadFileBytes(const char* p_sPath) {
    struct stat st;
    if (p_sPath == nullptr || stat(p_sPath, &st) != 0 || !S_ISREG(st.st_mode)) {
        return failed(osd_FileBytesT::NOT_FOUND, p_sPath != nullptr ? errno : ENOENT);
    }
    const int fd = open(p_sPath, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        return failed(errno == ENOENT ? osd_FileBytesT::NOT_FOUND : osd_FileBytesT::READ_ERROR, errno);
    }
    std::vector<char> bytes;
    // The path may name another file by now, so the type and size are taken from the descriptor
    // itself.
    bool ok = fstat(fd, &st) == 0;
    if (ok && !S_ISREG(st.st_mode)) {
        close(fd);
        return failed(osd_FileBytesT::NOT_FOUND, 0);
    }
    ok = ok && readAll(fd, static_cast<size_t>(st.st_size), bytes);
    // Saved first because close may overwrite errno.
    const int readErrno = errno;
    close(fd);
    if (!ok) {
        return failed(osd_FileBytesT::READ_ERROR, readErrno);
    }
    osd_FileBytesT out;
    out.m_eStatus = osd_FileBytesT::OK;
    out.m_nSize = bytes.size();
    // An empty file still gets a one-byte buffer holding the NUL, which m_nSize does not count.
    out.m_sBytes = new char[bytes.size() + 1];
    if (!bytes.empty()) {
        std::memcpy(out.m_sBytes, bytes.data(), bytes.size());
    }
    out.m_sBytes[bytes.size()] = '\0';
    return out;
}
