// FlnFileServiceC: removing files and trees.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "common/cmnlib/assert.h"
#include "common/file/FileErrors.h"
#include "common/file/FileNameText.h"
#include "common/file/FlnFileServiceC.h"
#include "common/file/RemoveTree.h"

using filename::bytesOf;

BooleanT FlnFileServiceC::remove(const FileNameC* name, BooleanT force, BooleanT recurse) {
    if (name == nullptr) {
        CMN_ASSERT_MSG(false, "name");
        return 0;
    }
    if (removeOnce(name, recurse, force)) {
        return 1;
    }
    // A link is never made writable: that would change its target.
    if (!force || isLink(name) || !setReadOnly(name, 0)) {
        return 0;
    }
    return remove(name, 0, recurse);
}

// What lstat shows decides: a symbolic link, whatever it points to, is
// removed itself and never descended into.
BooleanT FlnFileServiceC::removeOnce(const FileNameC* name, BooleanT recurse, BooleanT force) {
    const std::string path = bytesOf(name->getPath());
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) {
        return errno == ENOENT;
    }
    if (S_ISDIR(st.st_mode)) {
        if (::rmdir(path.c_str()) == 0 || errno == ENOENT) {
            return 1;
        }
        return recurse && RemoveTree(path, force != 0);
    }
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

void FlnFileServiceC::removeLater(const FileNameC* name) {
    if (name != nullptr) {
        removelater_files.add(new FileNameC(*name));
    }
}

ErrorT FlnFileServiceC::removeOnReboot(const FileNameC& name) {
    CMN_ASSERT_MSG(false, "Cannot delay removing until reboot on this platform");
    errno = 0;
    if (!remove(&name, 0, 1)) {
        return FileSysError(errno);
    }
    return 0;
}
