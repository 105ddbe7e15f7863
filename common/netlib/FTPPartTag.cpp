/*
 * Holds one mark per process in a string that s_lock guards. ftp_KeepPartTagIn takes it from a
 * file whose content passes ftp_IsPartTag, or else draws one and stores it only where no file is
 * there. ftp_PartTag then hands out copies under the same lock.
 */
#include "common/netlib/FTPPartTag.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>

#include "common/cmnlib/CmnOwnFile.h"
#include "common/file/ReplacingWriterC.h"

namespace {

constexpr size_t c_tagDigits = 16;

std::mutex s_lock;

std::string& tag() {
    // Allocated once and not deleted, so code that still runs while the process exits can use it.
    static std::string* s_tag = new std::string;
    return *s_tag;
}

// 16 hexadecimal digits from the kernel's random source ("" when it fails).
std::string drawn() {
    unsigned char bytes[c_tagDigits / 2];
    // A short count is a failure too, since the remaining bytes would not be random.
    if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) return std::string();
    std::string text;
    for (const unsigned char b : bytes) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", b);
        text += hex;
    }
    return text;
}

std::string readTag(const std::string& p_File) {
    const int fd = CmnOpenOwnFile(p_File.c_str(), O_RDONLY | O_CLOEXEC, 0, true);
    if (fd < 0) return std::string();
    char buf[64];
    // A kept mark is 17 bytes with its line feed. The larger buffer lets longer content show and
    // fail the length check instead of being cut to fit.
    const ssize_t got = ::read(fd, buf, sizeof buf);
    ::close(fd);
    std::string text = got > 0 ? std::string(buf, static_cast<size_t>(got)) : std::string();
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return ftp_IsPartTag(text) ? text : std::string();
}

bool writeTag(const std::string& p_File, const std::string& p_Tag) {
    ReplacingWriterC writer(FileNameC(StringC(p_File.c_str(), StringC::CC_SYS8)),
                            StringC(".ftp-tag-", StringC::CC_ASCII), StringC(".tmp", StringC::CC_ASCII));
    writer.setMode(0600);
    return writer.write(p_Tag + "\n") && writer.commit();
}

}  // namespace

bool ftp_IsPartTag(const std::string& p_Text) {
    if (p_Text.size() != c_tagDigits) return false;
    for (const char c : p_Text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

void ftp_KeepPartTagIn(const std::string& p_File) {
    std::lock_guard<std::mutex> hold(s_lock);
    std::string kept = p_File.empty() ? std::string() : readTag(p_File);
    if (kept.empty()) {
        kept = drawn();
        // Only a missing file is made: one that is there but not read
        // (another user's, say) stays, and the mark is this process's.
        struct stat st;
        // lstat does not follow links, so a dangling link counts as present and is left alone.
        if (!kept.empty() && !p_File.empty() && lstat(p_File.c_str(), &st) != 0 && errno == ENOENT) {
            (void)writeTag(p_File, kept);
        }
    }
    // Reached even when the file could not be written: the drawn mark then serves this process
    // only.
    tag() = kept;
}

std::string ftp_PartTag() {
    std::lock_guard<std::mutex> hold(s_lock);
    return tag();
}

void ftp_ForgetPartTag() {
    std::lock_guard<std::mutex> hold(s_lock);
    tag().clear();
}
