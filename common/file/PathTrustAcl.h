// The named entries of a file's or folder's access ACL: a user or group
// they let write may change it as if it were others, whatever the mode
// bits show (with an ACL, the group bits are its mask).
#pragma once

#include <string>

// Why the access ACL of what p_Fd has open (O_PATH descriptors too) lets
// another user write: a named user entry other than root's or the running
// user's, or a named group entry of a group that counts as others
// (GroupTrust.h; with p_AnyGroup, of any group but root's), that may write
// once the mask is applied. Empty when none does, or when there is no ACL
// or the file system keeps none. An ACL that cannot be read, or is not in
// the kernel's format, is a refusal too. With an ACL, p_OwningGroupWrites
// is set to whether the owning group's own entry may write once masked (the
// mode's group bits show the mask); without one it is left as it is.
std::string PathTrustAclProblem(int p_Fd, bool p_AnyGroup, bool& p_OwningGroupWrites);
