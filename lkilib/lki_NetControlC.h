// lki_NetControlC: whether an upload location is worth trying and how fast
// the way to it is. It finds the host a connection would go to (the proxy
// when one serves the URL), takes the link speed to that host from the
// server attributes or measures it once, and compares it with the preference
// NetworkMinSpeed. Both memories last for the process. Calling thread only.
#pragma once

#include "common/error/api/ErrorTypes.h"
#include "common/string/api/BasicTypes.h"
#include "common/string/api/StringC.h"
#include "common/string/api/StringMapCIM.h"

// Log messages of the network control (level 'N').
constexpr ErrorT c_msgNetCachedBandwidth = 0xE003000E;
constexpr ErrorT c_msgNetBandwidthSufficient = 0xE0030006;
constexpr ErrorT c_msgNetBandwidthTooLow = 0xE003000F;

// Field order as declared (pinned by the tests).
class lki_NetControlC {
public:
    // The host behind one connection key.
    class ConnectionHostC {
    public:
        StringC hostName;  // may be empty
        BooleanT isLocal;
        BooleanT viaProxy;
    };

    // The process-wide object, made on first use and never destroyed.
    static lki_NetControlC& Instance();

    // With NetworkSense false: reachable, speed 0, no network activity and
    // no log entry. Otherwise reachable when the speed is at least
    // NetworkMinSpeed, logged either way; a speed that cannot be measured
    // at all (no raw socket) counts as NetworkSense false and is not
    // stored. 0, or 0x80000006 for a null URL (outputs unset).
    ErrorT IsReachableURL(const char* p_URL, BooleanT& p_Reachable, U64BitT& p_Speed);
    // Connected always true; the speed is 1000000000 for a local path, else
    // the stored or newly measured speed of the host (stored when it was
    // measured). 0, or 0x80000006 for a null URL (outputs unset).
    ErrorT GetConnectionInfo(const char* p_URL, BooleanT& p_Connected, U64BitT& p_Speed,
                             BooleanT& p_ViaProxy);
    // The host the URL's connection goes to, remembered per connection key
    // (the first answer stands for the rest of the process).
    StringC GetConnectionHostFromURL(const char* p_URL, BooleanT& p_IsLocal, BooleanT& p_ViaProxy);

    // The text before the 4th '/' of a URL with a host, the 6th of one
    // without; the URL itself when it has fewer.
    static StringC ConnectionKey(const char* p_URL);

    StringMapCIM<ConnectionHostC> s_mConnectionHosts;

    lki_NetControlC(const lki_NetControlC&) = delete;
    lki_NetControlC& operator=(const lki_NetControlC&) = delete;

private:
    lki_NetControlC() = default;
    // GetConnectionInfo; p_Measured false when the speed could not be
    // measured at all.
    ErrorT connectionInfo(const char* p_URL, BooleanT& p_Connected, U64BitT& p_Speed,
                          BooleanT& p_ViaProxy, BooleanT& p_Measured);
};
