// An account of the user database, looked up with a buffer that grows as
// far as the entry needs (a long GECOS field, an NSS module's long answer).
#pragma once

#include <sys/types.h>

#include <string>

struct CmnUserEntryT {
    bool m_Known = false;  // false when the database has no such account
    uid_t m_Uid = 0;
    gid_t m_Gid = 0;
    std::string m_Name;
    std::string m_Home;
};

// The entry of the account named p_Name.
CmnUserEntryT CmnUserByName(const char* p_Name);

// The entry of the account with the uid p_Uid.
CmnUserEntryT CmnUserById(uid_t p_Uid);
