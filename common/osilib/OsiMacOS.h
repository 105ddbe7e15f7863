// The macOS variants of the system description, over the macOS layer: the
// release through Gestalt, the record's construction and the mounted file
// systems through getmntinfo. The macOS build calls them with the real
// layer; elsewhere they serve the tests over the fake one.
#pragma once

#include "common/error/api/ErrorTypes.h"
#include "common/string/api/StringC.h"

class OSFileSystemCollectionC;
class OSInfoC;
class mac_PlatformI;

// 'sys1', 'sys2' and 'sys3' when all three answer, else 'sysv' decoded as
// binary-coded decimal, as "%ld.%ld.%ld". False, p_sRelease unchanged,
// when neither way answers.
bool OsiMacRelease(mac_PlatformI& p_oPlatform, StringC& p_sRelease);

// The OS string from uname's system name ("UNKNOWN" when uname fails), the
// CIM type 2, no distributor id or description, the release from Gestalt
// (empty when it does not answer).
void OsiMacDescribe(mac_PlatformI& p_oPlatform, OSInfoC& p_oInfo);

// The collection made anew from getmntinfo, in its order, with the flag
// rules of every platform (OsiMountFlags) and each mount point's device
// (0 when stat fails). 0.
ErrorT OsiMacPopulate(mac_PlatformI& p_oPlatform, OSFileSystemCollectionC& p_oList);
