// Whether a group counts as others (logrotate's rule): a folder or file
// its group may write is as open as one others may write, unless that
// group is root's (gid 0) or has no member but the running user.
#pragma once

#include <sys/types.h>

#include <string>

// Why the group p_Gid counts as others ("has the member 'ann'", "is the
// primary group of 'bob'"), or an empty text when it is root's or no
// account but the running user's is in it. The password database is read
// once per process and kept; each group's members are read once and kept.
std::string GroupTrustSharedBy(gid_t p_Gid);

// The group's name, or its number when it has none.
std::string GroupTrustName(gid_t p_Gid);

// Forgets what was read, for a caller that has just changed the account
// databases (the tests).
void GroupTrustForget();
