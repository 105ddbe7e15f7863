// Removal of the temporaries that a killed run left in a folder of its own.
// The caller holds the lock that every writer of such temporaries holds, so
// that none of them is still being written.
#pragma once

#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

// Whether p_St is a regular file of the running user with one name: the
// only kind of entry a clean-up removes or a run takes for its own.
bool IsOwnPlainFile(const struct stat& p_St);

// Removes from the folder p_Dir the entries p_IsLeft names that are regular
// files of the running user with one name. The folder is reached as the
// folder rule walks it (PathTrustWalk.h: no folder on the way writable by
// others without the sticky bit, no link of another user's), and each entry
// is judged and removed through the folder's descriptor, never followed: a
// link, a folder, another user's file or a file with a second name stays.
// The names removed are appended to p_Removed. 0, or the errno of a folder
// that is refused or cannot be read (ENOENT when it is missing).
int RemoveLeftovers(const std::string& p_Dir, const std::function<bool(const std::string&)>& p_IsLeft,
                    std::vector<std::string>& p_Removed);

// RemoveLeftovers, then p_Removed called with the path of each file removed
// (its folder, "/" and its name), for the caller to say so.
int RemoveLeftoversSaying(const std::string& p_Dir,
                          const std::function<bool(const std::string&)>& p_IsLeft,
                          const std::function<void(const std::string&)>& p_Removed);
