#include "common/file/EntryAtName.h"

#include "common/cmnlib/CmnUserEntry.h"

const char* EntryKindText(mode_t p_Mode) {
    if (S_ISDIR(p_Mode)) return "a folder";
    if (S_ISFIFO(p_Mode)) return "a FIFO";
    if (S_ISLNK(p_Mode)) return "a symbolic link";
    if (S_ISSOCK(p_Mode)) return "a socket";
    if (S_ISCHR(p_Mode) || S_ISBLK(p_Mode)) return "a device";
    return "a file";
}

std::string EntryAtNameText(const struct stat& p_St) {
    const CmnUserEntryT owner = CmnUserById(p_St.st_uid);
    const std::string uid = "uid " + std::to_string(p_St.st_uid);
    return std::string(EntryKindText(p_St.st_mode)) + " of " +
           (owner.m_Known ? "user '" + owner.m_Name + "' (" + uid + ")" : uid);
}

std::string EntryAtNameText(const std::string& p_Path) {
    struct stat st;
    return lstat(p_Path.c_str(), &st) == 0 ? EntryAtNameText(st) : std::string();
}
