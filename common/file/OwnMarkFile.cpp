#include "common/file/OwnMarkFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/file/EntryAtName.h"

namespace {

// Whether the opened file of status p_St is the run's own mark.
bool isOwnMark(const struct stat& p_St) {
    return S_ISREG(p_St.st_mode) && p_St.st_uid == geteuid() && p_St.st_nlink == 1 &&
           (p_St.st_mode & S_IWOTH) == 0;
}

// The words for an entry that is not the run's own mark.
std::string refusalOf(const struct stat& p_St) {
    std::string words = EntryAtNameText(p_St);
    if (S_ISREG(p_St.st_mode) && p_St.st_uid == geteuid()) {
        words += p_St.st_nlink != 1 ? " with " + std::to_string(p_St.st_nlink) + " names (hard links)"
                                    : " that others may write";
    }
    return words;
}

}  // namespace

OwnMarkReadT OwnMarkRead(int p_Folder, const std::string& p_Name, size_t p_Max) {
    OwnMarkReadT read;
    const int fd = openat(p_Folder, p_Name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat st;
    if (fd < 0) {
        // A link (ELOOP), or what cannot be opened: say what stands there.
        if (errno != ENOENT && fstatat(p_Folder, p_Name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
            read.m_Refusal = refusalOf(st);
        }
        return read;
    }
    const bool seen = fstat(fd, &st) == 0;
    if (!seen || !isOwnMark(st)) {
        if (seen) read.m_Refusal = refusalOf(st);
        close(fd);
        return read;
    }
    std::string text;
    char buf[8192];
    ssize_t got = 0;
    while (text.size() < p_Max && (got = ::read(fd, buf, sizeof buf)) > 0) {
        text.append(buf, static_cast<size_t>(got));
    }
    close(fd);
    if (got < 0) return read;
    if (text.size() > p_Max) text.resize(p_Max);
    read.m_Read = true;
    read.m_Text = text;
    return read;
}
