#include "tracker/trklib/TrkTempFolder.h"

#include <cerrno>
#include <cstring>

#include "common/error/api/Error.h"
#include "common/error/api/ResultCodes.h"
#include "common/file/FileErrors.h"
#include "common/file/FileNameC.h"
#include "common/file/FileServiceErrors.h"
#include "common/file/PathTrust.h"
#include "tracker/trklib/TrkTerminalLine.h"
#include "tracker/trklib/TrkTrackerMessages.h"

namespace {

ErrorT unusable(const std::string& p_Dir, const std::string& p_Why) {
    ArgListC args;
    args << p_Dir.c_str() << p_Why.c_str();
    (void)Error(c_msgTempFolderUnusable, c_txtTempFolderUnusable, args);
    return c_errFailure;
}

}  // namespace

ErrorT TrkPrepareTempFolder(const std::string& p_Dir) {
    const std::string dir = p_Dir.empty() ? std::string(".") : p_Dir;
    const FileFailureT refused = PathTrustMakeFolder(dir, false, 0700);
    if (refused.m_Problem.empty()) return 0;
    // A folder others can change is named with why; one that cannot be
    // made or reached gets the system's reason.
    return unusable(dir, refused.m_Errno == EACCES ? refused.m_Problem
                                                  : std::string(std::strerror(refused.m_Errno)));
}

ErrorT TrkPrepareOutputFolder(const std::string& p_Dir) {
    const FileFailureT refused = PathTrustMakeFolder(p_Dir, false, 0755);
    const std::string& problem = refused.m_Problem;
    const int error = refused.m_Errno;
    if (problem.empty()) return 0;
    // A folder others can change, or an entry that is no folder on its way
    // (another user's FIFO at its name), is named with why, on the
    // terminal too.
    if (error == EACCES || error == ENOTDIR) {
        ArgListC args;
        args << p_Dir.c_str() << problem.c_str();
        (void)Error(c_msgFolderRefused, c_txtFolderRefused, args);
        TrkTerminalLine(c_txtFolderRefused, p_Dir, problem);
    }
    if (error != EACCES) {
        (void)FileSysError(error);
        (void)FileServiceError(c_errCreateDir, FileNameC(StringC(p_Dir.c_str(), StringC::CC_SYS8)));
    }
    return c_errFailure;
}
