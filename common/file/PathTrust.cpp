#include "common/file/PathTrust.h"

#include <sys/stat.h>

#include "common/file/PathTrustWalk.h"

namespace {

// Write permission of the group and of others.
const mode_t c_groupAndOthers = S_IWGRP | S_IWOTH;

}  // namespace

FileFailureT PathTrustFolderProblem(const std::string& p_Dir, bool p_GroupToo) {
    return PathTrustWalk(p_Dir, p_GroupToo ? c_groupAndOthers : S_IWOTH, false, 0);
}

FileFailureT PathTrustMakeFolder(const std::string& p_Dir, bool p_GroupToo, mode_t p_Mode) {
    return PathTrustWalk(p_Dir, p_GroupToo ? c_groupAndOthers : S_IWOTH, true, p_Mode);
}
