// Removal of a directory tree through directory descriptors.
#pragma once

#include <string>

// Removes the directory path with everything below it; true when all of it
// went. Entries are reached with openat/unlinkat relative to their open
// parent and directories are opened with O_NOFOLLOW, so a link swapped in
// during the walk is removed as a link and never leads outside the tree.
// The walk is iterative (one descriptor per level of the current path).
// With force, a directory whose entries cannot be removed for lack of
// permission is made writable (a write bit for each read bit) and tried
// once more. A failure is remembered and the walk goes on with the rest.
bool RemoveTree(const std::string& path, bool force);
