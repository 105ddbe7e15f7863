#include "tracker/trklib/TrkTempFolder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "common/error/api/Error.h"
#include "common/error/api/ResultCodes.h"
#include "loglib/log_PathTrust.h"
#include "tracker/trklib/TrkTrackerMessages.h"

namespace {

std::string parentOf(const std::string& p_Path) {
    const size_t slash = p_Path.find_last_of('/');
    if (slash == std::string::npos) return std::string();
    return slash == 0 ? std::string("/") : p_Path.substr(0, slash);
}

// Makes the missing folder; errno's value on failure (also of the look at
// it: "Not a directory" for a file on the way), else 0. What stands in its
// place (a link, an entry made meanwhile) is left to the folder rule.
int makeMissing(const std::string& p_Dir) {
    struct stat st;
    if (lstat(p_Dir.c_str(), &st) == 0) return 0;
    if (errno != ENOENT) return errno;
    const std::string parent = parentOf(p_Dir);
    if (!parent.empty() && !log_MakeDirectories(parent)) return errno != 0 ? errno : ENOENT;
    if (mkdir(p_Dir.c_str(), 0700) != 0 && errno != EEXIST) return errno;
    return 0;
}

ErrorT unusable(const std::string& p_Dir, const std::string& p_Why) {
    ArgListC args;
    args << p_Dir.c_str() << p_Why.c_str();
    (void)Error(c_msgTempFolderUnusable, c_txtTempFolderUnusable, args);
    return c_errFailure;
}

}  // namespace

ErrorT TrkPrepareTempFolder(const std::string& p_Dir) {
    const std::string dir = p_Dir.empty() ? std::string(".") : p_Dir;
    const int made = makeMissing(dir);
    if (made != 0) return unusable(dir, std::strerror(made));
    const std::string problem = log_LogDirectoryProblem(dir);
    if (!problem.empty()) return unusable(dir, problem);
    return 0;
}
