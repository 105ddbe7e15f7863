#include "common/file/PathTrust.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "common/file/PathTrustWalk.h"

namespace {

// Write permission of the group and of others.
const mode_t c_groupAndOthers = S_IWGRP | S_IWOTH;

std::string quoted(const std::string& p_What, const std::string& p_Path) {
    return p_What + " '" + (p_Path.empty() ? std::string("/") : p_Path) + "' ";
}

// The first folder on the way to p_Dir ("" is the root) that fails the
// folder rule, with what is wrong with it; empty when all pass.
std::string directoriesProblem(const std::string& p_Dir, mode_t p_Outsiders, int& p_Errno) {
    const PathTrustWalkT walked = PathTrustWalk(p_Dir, p_Outsiders, false, 0);
    p_Errno = walked.m_Errno;
    return walked.m_Problem;
}

std::string parentOf(const std::string& p_Path) {
    const size_t slash = p_Path.find_last_of('/');
    return slash == std::string::npos ? std::string() : p_Path.substr(0, slash);
}

}  // namespace

std::string PathTrustFileProblem(const std::string& p_Path) {
    if (p_Path.empty() || p_Path[0] != '/') {
        return "'" + p_Path + "' is not an absolute path";
    }
    char resolved[PATH_MAX];
    if (realpath(p_Path.c_str(), resolved) == nullptr) {
        return quoted("file", p_Path) + "cannot be found: " + std::strerror(errno);
    }
    // A link is judged by where it leads.
    const std::string target(resolved);
    const std::string via = target == p_Path ? std::string() : "(the target of '" + p_Path + "') ";
    struct stat st;
    if (stat(resolved, &st) != 0) {
        return quoted("file", target) + via + "cannot be read: " + std::strerror(errno);
    }
    std::string problem = S_ISREG(st.st_mode) ? PathTrustOwnerProblem(st) : "is not a regular file";
    if (problem.empty()) {
        problem = PathTrustWritableBy(st, c_groupAndOthers);
    }
    if (!problem.empty()) {
        return quoted("file", target) + via + problem;
    }
    int ignored = 0;
    problem = directoriesProblem(parentOf(target), c_groupAndOthers, ignored);
    return problem.empty() || via.empty() ? problem : problem + " (on the way to '" + p_Path + "')";
}

std::string PathTrustFolderProblem(const std::string& p_Dir, bool p_GroupToo, int* p_Errno) {
    int err = 0;
    std::string problem = directoriesProblem(p_Dir, p_GroupToo ? c_groupAndOthers : S_IWOTH, err);
    if (p_Errno != nullptr) {
        *p_Errno = err;
    }
    return problem;
}

std::string PathTrustMakeFolder(const std::string& p_Dir, bool p_GroupToo, mode_t p_Mode, int* p_Errno) {
    const PathTrustWalkT walked = PathTrustWalk(p_Dir, p_GroupToo ? c_groupAndOthers : S_IWOTH, true, p_Mode);
    if (p_Errno != nullptr) *p_Errno = walked.m_Errno;
    return walked.m_Problem;
}
