// The folder rule of PathTrust.h applied to a path one name at a time,
// through descriptors, in the order the system resolves it: every folder
// the name passes through is judged as it is opened, and a link on the way
// is followed only when root or the running user owns it (its folder has
// then passed already), its target being walked the same way.
#pragma once

#include <sys/stat.h>

#include <string>

#include "common/file/FileFailure.h"

// The refusal, if any: no words when every folder passed.
struct PathTrustWalkT : FileFailureT {};

// Walks p_Dir (relative to the current folder when relative; the root
// when empty). p_Outsiders
// are the write bits refused on a folder without the sticky bit. With
// p_Make a missing folder is made, once its parent has passed (p_Mode for
// p_Dir itself, 0755 above it), and then judged like any other; without
// it a missing folder is refused with ENOENT.
PathTrustWalkT PathTrustWalk(const std::string& p_Dir, mode_t p_Outsiders, bool p_Make,
                             mode_t p_Mode);

// Where a walk to a file ended: the folder holding the file (a descriptor
// the caller closes; -1 after a refusal, and after a missing folder that
// was not to be made), the file's name in it (empty when the path names a
// folder), the folder's path as reached, and whether a link was followed.
struct PathTrustFileWalkT : PathTrustWalkT {
    int m_Folder = -1;
    std::string m_Name;
    std::string m_FolderPath;
    bool m_ViaLink = false;
};

// PathTrustWalk of the folders on the way to the file p_Path, a link at
// its last name being followed the same way, so that what the name leads
// to now lies in m_Folder, where nobody else can change an entry. Whatever
// lies at the last name is not opened or judged here.
PathTrustFileWalkT PathTrustWalkToFile(const std::string& p_Path, mode_t p_Outsiders, bool p_Make);

// "is owned by uid N" unless root or the running user owns p_St.
std::string PathTrustOwnerProblem(const struct stat& p_St);

// What lets those p_Outsiders stands for write what p_Fd has open (status
// p_St; an O_PATH descriptor will do): the write bits in p_Outsiders ("is
// writable by others"), or else, where the group may write (with an ACL,
// as its owning group's entry and the mask allow), a group that counts as
// others (GroupTrust.h), or a named entry of its access ACL that lets
// another user or such a group write (PathTrustAcl.h; with S_IWGRP in
// p_Outsiders, any group but root's). Nothing when nobody else may write.
std::string PathTrustWritableBy(int p_Fd, const struct stat& p_St, mode_t p_Outsiders);

// Why a group write bit of the group p_Gid lets others write, naming the
// group and the rule, or nothing when the group is root's or only ours.
std::string PathTrustSharedGroupProblem(gid_t p_Gid);
