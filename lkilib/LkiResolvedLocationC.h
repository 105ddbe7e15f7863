// LkiResolvedLocationC: the URL the manager composed for one transfer,
// with the location it came from.
#pragma once

#include "common/netlib/URLC.h"
#include "common/string/api/StringC.h"

class JexLKIServerLocationI;
class LkiServerManagerC;

// Belongs to whoever the manager handed it to, who frees it through
// FreeResolvedUrl. Holds no reference on its location: the manager's list
// or bad list keeps it alive.
class LkiResolvedLocationC : public URLC {
public:
    LkiResolvedLocationC(StringC p_Url, JexLKIServerLocationI* p_Location,
                         LkiServerManagerC* p_Manager);

    // Fails the location over through its manager.
    void MarkAsBad();

    // The full URL, the password shown, the standard port left out; "" when
    // it cannot be formatted. For transfers only: never for a log or trace
    // line.
    StringC GetURL() const;
    // The location's User, Password (its stored form) and Proxy.
    StringC GetUser() const;
    StringC GetPassword() const;
    StringC GetProxy() const;
    StringC GetProtocol() const;
    // The URL's path as a local path, or "".
    StringC GetNative() const;
    JexLKIServerLocationI* GetServerLocation() const { return m_Location; }

    JexLKIServerLocationI* m_Location;
    LkiServerManagerC* m_ServerManager;

private:
    StringC Attribute(const char* p_Name) const;
};
