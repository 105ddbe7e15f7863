#include "uploader/upllib/UplRefusedCopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/cmnlib/CmnTempName.h"
#include "common/file/OwnMarkFile.h"
#include "common/file/ReplacingWriterC.h"

namespace {

constexpr size_t c_wordsMax = 4096;
const char c_refusedSuffix[] = ".refused";
const char c_sentSuffix[] = ".sent";

// The mark p_Mark of the folder, removed when it is a regular file of ours.
void dropMark(int p_Folder, const std::string& p_Mark) {
    struct stat st;
    if (::fstatat(p_Folder, p_Mark.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
        st.st_uid == ::geteuid()) {
        (void)::unlinkat(p_Folder, p_Mark.c_str(), 0);
    }
}

bool writeMark(int p_Folder, const std::string& p_Mark, const std::string& p_Text) {
    ReplacingWriterC writer(p_Folder, p_Mark, nullptr, "." + CmnTempPrefix(p_Mark) + ".", "");
    return writer.write(p_Text) && writer.commit();
}

// What the delivered mark of the copy whose status is p_Info holds.
std::string deliveredText(const struct stat& p_Info) {
    return std::to_string(static_cast<long long>(p_Info.st_size)) + " " +
           std::to_string(static_cast<long long>(p_Info.st_mtim.tv_sec)) + "." +
           std::to_string(static_cast<long>(p_Info.st_mtim.tv_nsec)) + "\n";
}

bool endsWith(const std::string& p_Text, const std::string& p_End) {
    return p_Text.size() > p_End.size() && p_Text.compare(p_Text.size() - p_End.size(), p_End.size(), p_End) == 0;
}

}  // namespace

std::string UplRefusalMarkName(const std::string& p_Copy) { return p_Copy + c_refusedSuffix; }

void UplNoteRefusal(int p_Folder, const std::string& p_Name, const std::string& p_Words) {
    const std::string mark = UplRefusalMarkName(p_Name);
    if (p_Words.empty()) {
        dropMark(p_Folder, mark);
        return;
    }
    (void)writeMark(p_Folder, mark, p_Words.substr(0, c_wordsMax) + "\n");
}

std::string UplDeliveredMarkName(const std::string& p_Copy) { return p_Copy + c_sentSuffix; }

bool UplNoteDelivered(int p_Folder, const std::string& p_Name, const struct stat& p_Info) {
    return writeMark(p_Folder, UplDeliveredMarkName(p_Name), deliveredText(p_Info));
}

bool UplIsDelivered(int p_Folder, const std::string& p_Name, const struct stat& p_Info) {
    const int fd = ::openat(p_Folder, UplDeliveredMarkName(p_Name).c_str(),
                            O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    char buf[96];
    ssize_t got = -1;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1) {
        got = ::read(fd, buf, sizeof buf);
    }
    ::close(fd);
    return got > 0 && std::string(buf, static_cast<size_t>(got)) == deliveredText(p_Info);
}

void UplDropMarks(int p_Folder, const std::string& p_Name) {
    dropMark(p_Folder, UplRefusalMarkName(p_Name));
    dropMark(p_Folder, UplDeliveredMarkName(p_Name));
}

bool UplIsMarkName(const std::string& p_Name, std::string& p_Copy) {
    for (const char* suffix : {c_refusedSuffix, c_sentSuffix}) {
        const std::string end = suffix;
        if (endsWith(p_Name, end)) {
            p_Copy = p_Name.substr(0, p_Name.size() - end.size());
            return true;
        }
    }
    return false;
}

std::string UplRefusalOf(const std::string& p_Path, std::string* p_Other) {
    const OwnMarkReadT mark = OwnMarkRead(AT_FDCWD, UplRefusalMarkName(p_Path), c_wordsMax);
    if (p_Other != nullptr) *p_Other = mark.m_Refusal;
    if (!mark.m_Read) return std::string();
    std::string words = mark.m_Text;
    while (!words.empty() && (words.back() == '\n' || words.back() == '\r')) words.pop_back();
    for (char& c : words) {
        if (static_cast<unsigned char>(c) < 0x20) c = '?';
    }
    return words.empty() ? std::string("the server refused it") : words;
}
