/*
 * Reads one scanned file through a single descriptor, opened on first need and held until the
 * object is destroyed. readable() opens and checks it; digest() and bytes() then go through
 * readWhole(), which repeats readPass() up to c_SettleTries times until the file holds still for a
 * whole read, while head() and stream() read by position without that test. Results are
 * remembered: a second request with the same limit costs no read, and the bytes digest() kept also
 * serve bytes() and head().
 */
#include "tracker/trklib/TrkScanFileC.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "common/cmnlib/MD5.h"
#include "common/file/FileInfoC.h"
#include "common/file/FileNameC.h"
#include "common/file/FileServiceI.h"
#include "common/file/InputStreamC.h"
#include "tracker/trklib/TrkLog.h"
#include "tracker/trklib/TrkSoftwareMessages.h"

namespace {

constexpr size_t c_ReadBlock = 1 << 20;

// One buffer per thread for the whole-file reads: no allocation per file.
char* readBuffer() {
    thread_local std::vector<char> s_Buffer(c_ReadBlock);
    return s_Buffer.data();
}

// pread until count bytes or the end; -1 on a failure.
ssize_t readAt(int fd, char* into, size_t count, off_t offset) {
    // A short answer is not the end: reading goes on behind the bytes already done until pread
    // gives 0. A failure part way drops the count so far, so the caller sees -1 and not a partial
    // result.
    size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(fd, into + done, count - done, offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

bool sameState(const struct stat& a, const struct stat& b) {
    // The change time is compared as well, since a writer can set the modification time back but
    // not the change time.
    return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_ctim.tv_sec == b.st_ctim.tv_sec &&
           a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// The file from its start, read by position (the descriptor is shared).
class ScanStreamC : public InputStreamC {
public:
    // The descriptor stays owned by the TrkScanFileC, so a stream must not outlive it; each stream
    // has its own offset, so several can read side by side.
    explicit ScanStreamC(int fd) : m_Fd(fd), m_Offset(0) {}
    FileXferT read(U8BitT* buf, FileXferT n) override {
        if (n <= 0) return 0;
        const ssize_t got = readAt(m_Fd, reinterpret_cast<char*>(buf), static_cast<size_t>(n), m_Offset);
        if (got < 0) return -1;
        m_Offset += got;
        return static_cast<FileXferT>(got);
    }
    FileSizeT length() override {
        struct stat st;
        return ::fstat(m_Fd, &st) == 0 ? static_cast<FileSizeT>(st.st_size) : -1;
    }

private:
    int m_Fd;
    off_t m_Offset;
};

}  // namespace

TrkScanFileC::TrkScanFileC(const StringC& path, const FileInfoC* walked)
    : TrkScanFileC(path, walked, AT_FDCWD, nullptr) {}

TrkScanFileC::TrkScanFileC(const StringC& path, const FileInfoC* walked, int folder, const char* entry)
    : m_Path(path),
      m_Folder(entry != nullptr ? folder : AT_FDCWD),
      m_Entry(entry),
      m_HaveWalked(walked != nullptr),
      m_Device(walked != nullptr ? walked->device() : 0),
      m_Inode(walked != nullptr ? walked->inode() : 0),
      m_WalkedSize(walked != nullptr ? walked->size() : -1),
      m_WalkedModified(walked != nullptr ? walked->modified() : 0),
      m_Opened(false),
      m_Fd(-1),
      m_Stat(),
      m_DigestDone(false),
      m_BytesDone(false),
      m_BytesState(BYTES_UNREADABLE),
      m_BytesLimit(-1) {}

TrkScanFileC::~TrkScanFileC() {
    if (m_Fd >= 0) ::close(m_Fd);
}

bool TrkScanFileC::readable() {
    if (m_Opened) return m_Fd >= 0;
    // Set before the attempt, so that a failed open is neither retried nor logged again.
    m_Opened = true;
    const int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    if (m_Entry != nullptr) {
        m_Fd = ::openat(m_Folder, m_Entry, flags);
    } else {
        const char* name = m_Path.sys8();
        m_Fd = ::open(name, flags);
        m_Path.sys8Release(name);
    }
    if (m_Fd < 0) {
        // Like a folder the walk cannot open: what is missing is named.
        const std::string reason = ::strerror(errno);
        TrkLog(c_msgUnreadableFile, c_txtUnreadableFile, &m_Path, reason.c_str());
        return false;
    }
    // The status comes from the descriptor and not from the name, so the checks and the later
    // reads concern the same file. Without a walked status, being a regular file is enough.
    const bool checked = ::fstat(m_Fd, &m_Stat) == 0 && S_ISREG(m_Stat.st_mode) &&
                         (!m_HaveWalked || (m_Stat.st_dev == m_Device && m_Stat.st_ino == m_Inode));
    if (!checked) {
        ::close(m_Fd);
        // Back to -1, so that later calls answer false and the destructor does not close a number
        // that may by then belong to another file.
        m_Fd = -1;
    }
    return checked;
}

bool TrkScanFileC::statKnown() {
    // Once a whole read was tried, the status of the descriptor replaces the walk's. Without a
    // walked status, asking is enough to open the file.
    if (m_Fd >= 0 && (m_DigestDone || m_BytesDone)) return true;
    return !m_HaveWalked && readable();
}

FileSizeT TrkScanFileC::size() {
    if (statKnown()) return static_cast<FileSizeT>(m_Stat.st_size);
    if (m_HaveWalked) return m_WalkedSize;
    const FileNameC name(m_Path);
    return FileService()->length(&name, nullptr);
}

time_t TrkScanFileC::modified() {
    if (statKnown()) return m_Stat.st_mtime;
    if (m_HaveWalked) return m_WalkedModified;
    const FileNameC name(m_Path);
    return FileService()->lastModified(&name);
}

bool TrkScanFileC::statNow(struct stat& st) { return ::fstat(m_Fd, &st) == 0; }

// False also when a read or fstat fails (the caller tries again). A file
// found longer than the limit while only kept, not hashed, ends at once.
bool TrkScanFileC::readPass(PassT& pass, bool first) {
    // The first pass starts from the status taken at the open.
    struct stat before = m_Stat;
    if (!first && !statNow(before)) return false;
    MD5 md5;
    pass.m_TooLarge = false;
    pass.m_Kept.clear();
    char* buffer = readBuffer();
    off_t offset = 0;
    for (;;) {
        // Near the expected end one byte more than is left is asked for: a
        // shorter answer is the end, without another call.
        size_t want = c_ReadBlock;
        // With a size of 10, want is 11: an answer of 10 is short and reaches the end, so one call
        // does. With exactly c_ReadBlock bytes left the full block is asked for, and a further
        // call for one byte gives 0. left + 1 never exceeds the buffer.
        const off_t left = before.st_size - offset;
        if (left >= 0 && left < static_cast<off_t>(c_ReadBlock)) want = static_cast<size_t>(left) + 1;
        ssize_t n;
        do {
            n = ::pread(m_Fd, buffer, want, offset);
        } while (n < 0 && errno == EINTR);
        if (n < 0) return false;
        if (n == 0) break;
        offset += n;
        if (pass.m_Hash) md5.Update(reinterpret_cast<unsigned char*>(buffer), static_cast<unsigned long>(n));
        if (pass.m_KeepLimit >= 0 && !pass.m_TooLarge) {
            // A file of exactly m_KeepLimit bytes is still kept; one byte more drops everything.
            if (static_cast<FileSizeT>(pass.m_Kept.size()) + n > pass.m_KeepLimit) {
                pass.m_TooLarge = true;
                // The swap gives the memory back, which clear() need not do; a pass that hashes
                // reads on without keeping.
                std::string().swap(pass.m_Kept);
                if (!pass.m_Hash) return true;
            } else {
                pass.m_Kept.append(buffer, static_cast<size_t>(n));
            }
        }
        // A short answer that reaches the expected end is the end; one that
        // stops before it (or past it: the file grew) reads on.
        if (static_cast<size_t>(n) < want && offset == before.st_size) break;
    }
    struct stat after;
    if (!statNow(after)) return false;
    m_Stat = after;
    if (pass.m_Hash) {
        md5.Final();
        md5.Hex(pass.m_Hex);
    }
    return sameState(before, after) && offset == after.st_size;
}

void TrkScanFileC::readWhole(PassT& pass) {
    pass.m_Hex[0] = 0;
    for (int i = 0; i < c_SettleTries; ++i) {
        if (readPass(pass, i == 0)) return;
    }
    // A pass that did not settle may have filled in its hash, which must not reach digest().
    pass.m_Hex[0] = 0;
    pass.m_Kept.clear();
    pass.m_KeepLimit = -2;  // marks an unsettled or failed read
}

StringC TrkScanFileC::digest(FileSizeT keepLimit) {
    if (m_DigestDone) return m_Digest;
    // Set first, so that the empty digest of an unreadable file is final. A later call with
    // another keepLimit gets the same digest and keeps no bytes.
    m_DigestDone = true;
    if (!readable()) return m_Digest;
    PassT pass;
    pass.m_Hash = true;
    pass.m_KeepLimit = keepLimit;
    readWhole(pass);
    m_Digest = StringC(pass.m_Hex, StringC::CC_ASCII);
    // readWhole() sets m_KeepLimit to -2 on failure, so equality means a settled read. After an
    // unsettled one bytes() is left free to try for itself.
    if (keepLimit >= 0 && pass.m_KeepLimit == keepLimit) {
        m_BytesDone = true;
        m_BytesLimit = keepLimit;
        m_BytesState = pass.m_TooLarge ? BYTES_TOO_LARGE : BYTES_OK;
        m_Bytes.swap(pass.m_Kept);
    }
    return m_Digest;
}

TrkScanFileC::BytesE TrkScanFileC::bytes(FileSizeT limit, const std::string*& out) {
    // The caller gets a pointer to this object's own string, empty unless BYTES_OK is returned; a
    // later call with another limit replaces its content.
    out = &m_Bytes;
    if (m_BytesDone && m_BytesLimit == limit) return m_BytesState;
    m_BytesDone = true;
    m_BytesLimit = limit;
    m_Bytes.clear();
    m_BytesState = BYTES_UNREADABLE;
    if (!readable() || limit < 0) return m_BytesState;
    PassT pass;
    pass.m_KeepLimit = limit;
    readWhole(pass);
    if (pass.m_TooLarge) {
        m_BytesState = BYTES_TOO_LARGE;
    } else if (pass.m_KeepLimit == limit) {
        m_BytesState = BYTES_OK;
        m_Bytes.swap(pass.m_Kept);
    }
    return m_BytesState;
}

bool TrkScanFileC::head(size_t count, std::string& out) {
    if (m_BytesDone && m_BytesState == BYTES_OK) {
        out.assign(m_Bytes, 0, std::min(count, m_Bytes.size()));
        return true;
    }
    if (!readable()) return false;
    out.resize(count);
    const ssize_t n = readAt(m_Fd, &out[0], count, 0);
    if (n < 0) return false;
    out.resize(static_cast<size_t>(n));
    return true;
}

std::unique_ptr<InputStreamC> TrkScanFileC::stream() {
    if (!readable()) return nullptr;
    return std::unique_ptr<InputStreamC>(new ScanStreamC(m_Fd));
}
