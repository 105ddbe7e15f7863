#include "common/file/DynLoadTrust.h"

#include <sys/stat.h>
#include <unistd.h>

#include "common/string/api/Sys8C.h"

BooleanT DynLoadIsTrustedFile(const StringC& p_Path) {
    const Sys8C bytes(p_Path);
    const char* path = bytes.value();
    struct stat st;
    if (path == nullptr || path[0] != '/' || lstat(path, &st) != 0 || !S_ISREG(st.st_mode)) {
        return 0;
    }
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        return 0;
    }
    return st.st_uid == 0 || st.st_uid == geteuid() ? 1 : 0;
}
