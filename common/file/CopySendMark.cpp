#include "common/file/CopySendMark.h"

#include <sys/stat.h>

namespace {

const mode_t c_writeBits = S_IWUSR | S_IWGRP | S_IWOTH;

}  // namespace

bool CopyMarkSent(int p_Fd) {
    struct stat info;
    if (fstat(p_Fd, &info) != 0) return false;
    if (CopyIsMarkedSent(info)) return true;
    return fchmod(p_Fd, info.st_mode & 07777 & ~c_writeBits) == 0;
}

bool CopyIsMarkedSent(const struct stat& p_Info) {
    return S_ISREG(p_Info.st_mode) && (p_Info.st_mode & c_writeBits) == 0;
}

bool CopyIsMarkedSent(const std::string& p_Path) {
    struct stat info;
    return lstat(p_Path.c_str(), &info) == 0 && CopyIsMarkedSent(info);
}
