// Small answers about the machine, the user and what the user may change:
// the host of a URL, the machine's short name, the effective user's name,
// and the access tests of the application profiles. The inventory program
// links these too.
#pragma once

#include "common/comlib/JexStringC.h"
#include "common/string/api/BasicTypes.h"
#include "common/string/api/StringC.h"

class URLC;

// Whether the effective user is root: the answer gates administrator work.
BooleanT lki_HaveSysAdminPrivileges();
// Always true on Unix.
BooleanT lki_MultiUserEnvironment();
// Always true on Unix.
BooleanT lki_CanModifyPrivate();
// Whether the effective user id is 0.
BooleanT lki_CanModifyPublic();

// The URL's host text. p_IsLocalDir becomes true for a URL without a host
// whose path is a local (not UNC) name, else false.
StringC lki_ExtractHostName(URLC const& p_Url, BooleanT& p_IsLocalDir);

// The host name up to its first '.' (a '.' in first place does not cut),
// in lower case; "localhost" when the name cannot be read.
JexStringC lki_GetMachineName();
// The rule of lki_GetMachineName over a given host name.
JexStringC lki_ShortMachineName(const char* p_HostName);

// "system" for root, else the effective user's name from the user
// database; "" when the user has no entry.
JexStringC lki_GetUserName();

// The preference MultiUserSupport of the current task environment (false
// unless it reads True or Yes).
BooleanT lki_MultiUserSupport();

// "Public": CanModifyPublic unless PublicAppAccess is "NoAccess";
// "Private": CanModifyPrivate when PrivateAppAccess is not "NoAccess" and
// multi-user support is on; false for any other name. Names compare
// exactly; the flags default to false.
BooleanT lki_CanModifyProfile(JexStringC const& p_sProfile);

// Whether a user account name can name a store directory below a cache
// root: not empty, not "." or "..", and holding no "/" and no NUL.
BooleanT lki_IsStoreDirName(StringC const& p_sName);
