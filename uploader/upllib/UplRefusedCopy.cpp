#include "uploader/upllib/UplRefusedCopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/cmnlib/CmnOwnFile.h"
#include "common/cmnlib/CmnTempName.h"
#include "common/file/ReplacingWriterC.h"

namespace {

constexpr size_t c_wordsMax = 4096;

}  // namespace

std::string UplRefusalMarkName(const std::string& p_Copy) { return p_Copy + ".refused"; }

void UplNoteRefusal(int p_Folder, const std::string& p_Name, const std::string& p_Words) {
    const std::string mark = UplRefusalMarkName(p_Name);
    if (p_Words.empty()) {
        struct stat st;
        if (::fstatat(p_Folder, mark.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == ::geteuid()) {
            (void)::unlinkat(p_Folder, mark.c_str(), 0);
        }
        return;
    }
    ReplacingWriterC writer(p_Folder, mark, nullptr, "." + CmnTempPrefix(mark) + ".", "");
    (void)(writer.write(p_Words.substr(0, c_wordsMax) + "\n") && writer.commit());
}

std::string UplRefusalOf(const std::string& p_Path) {
    const int fd = CmnOpenOwnFile(UplRefusalMarkName(p_Path).c_str(), O_RDONLY | O_CLOEXEC, 0, true);
    if (fd < 0) return std::string();
    char buf[c_wordsMax + 1];
    const ssize_t got = ::read(fd, buf, sizeof buf);
    ::close(fd);
    std::string words(buf, got > 0 ? static_cast<size_t>(got) : 0);
    while (!words.empty() && (words.back() == '\n' || words.back() == '\r')) words.pop_back();
    for (char& c : words) {
        if (static_cast<unsigned char>(c) < 0x20) c = '?';
    }
    return words.empty() ? std::string("the server refused it") : words;
}
