// The mark a waiting copy gets when its transfer to a server begins: from
// its first byte on, the server may hold it, whole or cut short (a run
// killed while the data went out, a connection lost), under its final name
// on a box where copies go up under their final names. The copy is made
// read-only (its write bits cleared), which it keeps while it waits and
// which goes with it. A full inventory that supersedes a marked copy does
// not remove it unsent: the upload sends it once more, over what the server
// holds of it, and removes it then.
#pragma once

#include <sys/stat.h>

#include <string>

// Marks the copy open at p_Fd (any descriptor of it); false with errno set
// when its mode could not be changed (another user's file).
bool CopyMarkSent(int p_Fd);
// Whether the copy whose status is p_Info carries the mark.
bool CopyIsMarkedSent(const struct stat& p_Info);
// The same for the copy at p_Path (not followed when it is a link); false
// when there is none.
bool CopyIsMarkedSent(const std::string& p_Path);
