// Whether a group counts as others (logrotate's rule): a folder or file
// its group may write is as open as one others may write, unless that
// group is root's (gid 0) or has no member but the running user.
#pragma once

#include <sys/types.h>

#include <string>

// Why the group p_Gid counts as others ("has the member 'ann'", "is the
// primary group of 'bob'"), or an empty text when it is root's or no
// account but the running user's is in it. Its members are those of every
// entry the group database lists for p_Gid (by enumeration), of the
// /etc/gshadow entries of those names (with their administrators, and
// whoever knows a group password), and every account whose primary group
// it is. A group the database does not list, found by its number only (as
// directory services that hide members answer) or not at all, counts as
// others; so does every group but root's where the users database has a
// source that is not walked whole (nsswitch.conf's passwd line naming a
// directory service): an account no walk lists may have it as its primary
// group. The account databases are read once per process and kept; so is
// each answer.
std::string GroupTrustSharedBy(gid_t p_Gid);

// What a write by the group p_Gid means when it counts as others: "is
// writable by " p_Whose " 'NAME' (gid N)" p_How ", which " the reason and
// the rule; empty when the group is root's or only ours.
std::string GroupTrustWriteProblem(gid_t p_Gid, const std::string& p_Whose,
                                   const std::string& p_How);

// The group's name, or its number when it has none.
std::string GroupTrustName(gid_t p_Gid);

// Forgets what was read, for a caller that has just changed the account
// databases (the tests).
void GroupTrustForget();
