#include "common/file/PathTrust.h"

#include <sys/stat.h>

#include "common/file/PathTrustWalk.h"

namespace {

// Write permission of the group and of others.
const mode_t c_groupAndOthers = S_IWGRP | S_IWOTH;

// The first folder on the way to p_Dir ("" is the root) that fails the
// folder rule, with what is wrong with it; empty when all pass.
std::string directoriesProblem(const std::string& p_Dir, mode_t p_Outsiders, int& p_Errno) {
    const PathTrustWalkT walked = PathTrustWalk(p_Dir, p_Outsiders, false, 0);
    p_Errno = walked.m_Errno;
    return walked.m_Problem;
}

}  // namespace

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
