/*
 * Decides from the link speed whether a URL is worth trying. IsReachableURL resolves the URL to
 * the host a connection would reach, gets that host's speed through connectionInfo and compares it
 * with NetworkMinSpeed. Hosts are remembered under a shortened URL and speeds under the host name
 * in the shared ServerAttributesC, so a stored speed serves other URLs on the same server. A speed
 * that cannot be measured travels as a separate flag, which keeps it apart from a speed of 0.
 */
#include "lkilib/lki_NetControlC.h"

#include <cstring>

#include "common/error/api/ResultCodes.h"
#include "common/netlib/NetAvailabilityC.h"
#include "common/netlib/URLC.h"
#include "common/netlib/URLProxyC.h"
#include "common/string/api/Sys8C.h"
#include "envlib/env_Conversions.h"
#include "lkilib/ServerAttributesC.h"
#include "lkilib/helpers/lki_Helpers.h"
#include "lkilib/lki_NetPrefsC.h"
#include "loglib/log_LogManagerC.h"
#include "sxklib/sxk_TaskPref.h"

namespace {

const U64BitT c_localSpeed = 1000000000;

// Default message records: style, severity, text. The blank before each
// "bps" is a no-break space.
const char c_txtCachedBandwidth[] =
    "\x01\x01" "i\x01" "Note: cached bandwidth measurement is being used";
// The literals are split after hex escapes because a following letter from a to f would be read as
// another digit, as with the b of "bps". The positional %lu arguments must be passed as unsigned
// long.
const char c_txtBandwidthSufficient[] =
    "\x01\x01" "i\x01" "Bandwidth to %1$s measured as %2$lu\xC2\xA0" "bps which is sufficient for "
    "Brevant to download packages";
const char c_txtBandwidthTooLow[] =
    "\x01\x01" "e\x01" "Server %1$s has been considered and discarded as a source for downloading "
    "packages because a bandwidth of just %2$lu\xC2\xA0" "bps has been measured to it; this "
    "bandwidth is lower than the current NetworkMinSpeed setting of %3$lu\xC2\xA0" "bps";

StringC sys8(const char* p_Text) { return StringC(p_Text, StringC::CC_SYS8); }

// A truth preference; an empty value takes the built-in default.
BooleanT taskFlag(const char* p_Name, BooleanT p_Default) {
    return env_FunStrToBoolC()(sxk_TaskPrefRaw(p_Name), p_Default);
}

// A number preference; an empty value takes the built-in default.
long long taskNumber(const char* p_Name, long long p_Default) {
    const StringC text = sxk_TaskPrefRaw(p_Name);
    // Empty text is tested first because lki_DecimalPref would turn it into 0, and 0 is a
    // meaningful setting: for NetworkMinSpeed it accepts every speed.
    return text.isEmpty() ? p_Default : lki_DecimalPref(Sys8C(text).value());
}

}  // namespace

lki_NetControlC& lki_NetControlC::Instance() {
    static lki_NetControlC* s_instance = new lki_NetControlC();
    return *s_instance;
}

StringC lki_NetControlC::ConnectionKey(const char* p_URL) {
    const URLC url(p_URL, nullptr);
    const int slashes = *url.Host() != '\0' ? 4 : 6;
    int seen = 0;
    for (const char* at = p_URL; *at != '\0'; ++at) {
        if (*at == '/' && ++seen == slashes) {
            return StringC(p_URL, static_cast<size_t>(at - p_URL), StringC::CC_SYS8);
        }
    }
    return sys8(p_URL);
}

StringC lki_NetControlC::GetConnectionHostFromURL(const char* p_URL, BooleanT& p_IsLocal,
                                                  BooleanT& p_ViaProxy) {
    p_IsLocal = 0;
    p_ViaProxy = 0;
    if (p_URL == nullptr) {
        return StringC();
    }
    const StringC key = ConnectionKey(p_URL);
    const StringMapCIM<ConnectionHostC>::ResultT known = s_mConnectionHosts.get(key);
    if (known.found()) {
        p_IsLocal = known.Value().isLocal;
        p_ViaProxy = known.Value().viaProxy;
        return known.Value().hostName;
    }
    URLC url(p_URL, nullptr);
    ConnectionHostC entry{StringC(), 0, 0};
    // A URL without a standard port is not sent through the proxy lookup; lki_ExtractHostName
    // supplies its host and the local flag.
    if (url.StandardPort() == 0) {
        entry.hostName = lki_ExtractHostName(url, entry.isLocal);
    } else {
        const URLC* target = &url;
        if (const URLC* proxy = URLProxyC::Settings()->GetProxy(&url)) {
            entry.viaProxy = 1;
            // From here the proxy stands in for the server, so its name is what gets measured, and
            // servers reached through the same proxy share one stored speed.
            target = proxy;
        }
        if (*target->Host() != '\0') {
            entry.hostName = sys8(target->Host());
        }
    }
    // An empty host is remembered too, so the lookup is not repeated for this key.
    s_mConnectionHosts.add(key, entry);
    p_IsLocal = entry.isLocal;
    p_ViaProxy = entry.viaProxy;
    return entry.hostName;
}

ErrorT lki_NetControlC::connectionInfo(const char* p_URL, BooleanT& p_Connected, U64BitT& p_Speed,
                                       BooleanT& p_ViaProxy, BooleanT& p_Measured) {
    if (p_URL == nullptr) {
        return c_errBadArgument;
    }
    p_ViaProxy = 0;
    p_Connected = 1;
    p_Speed = 0;
    p_Measured = 1;
    BooleanT local = 0;
    const StringC host = GetConnectionHostFromURL(p_URL, local, p_ViaProxy);
    if (local) {
        p_Speed = c_localSpeed;
    }
    // Without a host there is nothing to measure: a local path keeps c_localSpeed, another URL
    // keeps speed 0 and still counts as measured. IsReachableURL then rejects the latter under the
    // default minimum of 1.
    if (host.isEmpty()) {
        return 0;
    }
    ServerAttributesC& attributes = ServerAttributesC::GetInstance();
    unsigned long stored = 0;
    if (attributes.GetServerBandwidth(host, stored)) {
        p_Speed = stored;
        log_LogManagerC::Instance().Log('N', 1, c_msgNetCachedBandwidth, c_txtCachedBandwidth);
        return 0;
    }
    NetMeasureT outcome = NET_MEASURE_ANSWERED;
    const uint64_t measured = NetAvailabilityC::ConnectionSpeed(Sys8C(host).value(), 1, &outcome);
    if (outcome == NET_MEASURE_IMPOSSIBLE) {
        // No speed is known: storing 0 would make the host look silent for
        // the rest of the process.
        p_Measured = 0;
        return 0;
    }
    p_Speed = measured;
    attributes.AddServerBandwidth(host, measured);
    return 0;
}

ErrorT lki_NetControlC::GetConnectionInfo(const char* p_URL, BooleanT& p_Connected,
                                          U64BitT& p_Speed, BooleanT& p_ViaProxy) {
    BooleanT measured = 1;
    // The measured flag is dropped here, so this caller sees an unmeasurable host as speed 0.
    return connectionInfo(p_URL, p_Connected, p_Speed, p_ViaProxy, measured);
}

ErrorT lki_NetControlC::IsReachableURL(const char* p_URL, BooleanT& p_Reachable, U64BitT& p_Speed) {
    if (p_URL == nullptr) {
        return c_errBadArgument;
    }
    if (!taskFlag("NetworkSense", 1)) {
        p_Reachable = 1;
        p_Speed = 0;
        return 0;
    }
    BooleanT local = 0;
    BooleanT viaProxy = 0;
    const StringC host = GetConnectionHostFromURL(p_URL, local, viaProxy);
    // A local path may have no host name, so the log entries use "localhost" for it.
    const Sys8C name(local ? sys8("localhost") : host);
    BooleanT connected = 0;
    BooleanT measured = 1;
    // Resolves the host a second time, but the call above has already put it in the map.
    const ErrorT rc = connectionInfo(p_URL, connected, p_Speed, viaProxy, measured);
    const long long minSpeed = taskNumber("NetworkMinSpeed", 1);
    if (failed(rc)) {
        p_Reachable = 0;
        p_Speed = 0;
    } else if (!measured) {
        // Without the means to measure, the location is tried as when
        // network sensing is off.
        p_Reachable = 1;
        p_Speed = 0;
    } else {
        // The test for 0 or less must come before the cast, since -1 would become the largest
        // 64-bit number and reject every speed. With a minimum of 1, speed 0 fails and speed 1
        // passes.
        p_Reachable = minSpeed <= 0 || p_Speed >= static_cast<U64BitT>(minSpeed);
        if (p_Reachable) {
            log_LogManagerC::Instance().Log('N', 1, c_msgNetBandwidthSufficient,
                                            c_txtBandwidthSufficient, name.value(),
                                            static_cast<unsigned long>(p_Speed));
        } else {
            log_LogManagerC::Instance().Log('N', 0, c_msgNetBandwidthTooLow, c_txtBandwidthTooLow,
                                            name.value(), static_cast<unsigned long>(p_Speed),
                                            static_cast<unsigned long>(minSpeed));
        }
    }
    return 0;
}
