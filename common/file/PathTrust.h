// The rules for paths a run reads as configuration or loads as code, and for
// the folders it writes in: nobody but root or the running user can have put
// what is read there, or change what is written.
#pragma once

#include <sys/types.h>

#include <string>

#include "common/file/FileFailure.h"

// The folder rule: a folder owned by root or the running user that those it
// must keep out may write only when its sticky bit is set (as /tmp and
// /var/tmp have it), where nobody can rename or remove an entry they do not
// own. A group that others share counts as others (GroupTrust.h): a folder
// its group may write passes without the sticky bit only when that group
// is root's or has no member but the running user. A path passes when every folder its name leads through passes, and
// every link on the way is owned by root or the running user (its folder
// having passed): the link's target is judged the same way.

// Files read as configuration are judged by TrustedFileC.h, code files by
// CodeFileC.h: both by the descriptor they are then used through.

// Why p_Dir or a folder on its way fails the folder rule for others (and,
// with p_GroupToo, for the group), with the system error that describes
// the refusal (ENOTDIR for a file on the way, ENOENT for a missing folder,
// EACCES for one others can change or a link another user owns); no words
// when it passes.
FileFailureT PathTrustFolderProblem(const std::string& p_Dir, bool p_GroupToo);

// PathTrustFolderProblem for a folder the run is to write in, made when
// missing: each missing folder is made only in one that has passed (p_Mode
// for p_Dir itself, 0755 above it), so nothing is made in a refused one.
FileFailureT PathTrustMakeFolder(const std::string& p_Dir, bool p_GroupToo, mode_t p_Mode);
