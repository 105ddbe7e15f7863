/*
 * Adapts the common folder checks to the log library, splitting each failure into a problem text
 * and an optional errno. The text alone decides success, because a refusal can leave the errno at
 * 0.
 */
#include "loglib/log_PathTrust.h"

#include "common/file/PathTrust.h"

const ErrorT c_logCodeModuleRefused = 0xE0010004;
const char c_logRecModuleRefused[] = "\001\001w\001WARNING: Logging module '%1$s' not loaded: %2$s";
const ErrorT c_logCodePluginRefused = 0xE0010005;
const char c_logRecPluginRefused[] = "\001\001w\001WARNING: Plug-in '%1$s' not loaded: %2$s";

std::string log_LogDirectoryProblem(const std::string& p_Dir, int* p_Errno) {
    const FileFailureT refused = PathTrustFolderProblem(p_Dir, false);
    if (p_Errno != nullptr) *p_Errno = refused.m_Errno;
    return refused.m_Problem;
}

BooleanT log_IsSafeLogDirectory(const std::string& p_Dir) { return log_LogDirectoryProblem(p_Dir).empty(); }

BooleanT log_MakeDirectories(const std::string& p_Dir, int* p_Errno) {
    if (p_Errno != nullptr) *p_Errno = 0;
    // An empty path names no folder to make, so it succeeds with the errno already cleared above.
    if (p_Dir.empty()) return 1;
    const FileFailureT refused = PathTrustMakeFolder(p_Dir, false, 0755);
    if (p_Errno != nullptr) *p_Errno = refused.m_Errno;
    return refused.m_Problem.empty();
}
