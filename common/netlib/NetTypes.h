// Types, event codes and result codes shared by the streams of the network
// base layer.
#pragma once

#include <sys/types.h>

#include <cstdint>

#include "common/error/api/ErrorTypes.h"
#include "common/string/api/BasicTypes.h"

typedef off_t sxoff_t;        // byte counts and offsets of streams
typedef U64BitT StreamTimeT;  // whole seconds on the stream clock (StreamClock.h)
typedef U16BitT PortT;        // a TCP or UDP port, host order

static_assert(sizeof(sxoff_t) == 8, "stream offsets are 64-bit");

// Stream events: one event, or a mask of wanted events.
enum StrNotifyT {
    SN_None = 0,
    SN_Connect = 0x1,     // connection events (raised by the transfer library)
    SN_Read = 0x2,        // readable; also a finished name look-up
    SN_Write = 0x4,       // writable
    SN_Event = 0x8,       // an exceptional condition on the descriptor
    SN_Error = 0x10,      // an error was recorded; the parameter is its code
    SN_Close = 0x20,      // the peer closed the connection
    SN_Report = 0x40,     // report events (raised by the transfer library)
    SN_Destroy = 0x80,    // the stream is being destroyed
    SN_ReadLater = 0x100  // raised by the transfer library
};

inline constexpr StrNotifyT operator|(StrNotifyT a, StrNotifyT b) {
    return static_cast<StrNotifyT>(static_cast<int>(a) | static_cast<int>(b));
}
inline constexpr StrNotifyT operator&(StrNotifyT a, StrNotifyT b) {
    return static_cast<StrNotifyT>(static_cast<int>(a) & static_cast<int>(b));
}
inline StrNotifyT& operator|=(StrNotifyT& a, StrNotifyT b) { return a = a | b; }

// Report parameters a stream may carry; the base classes understand only
// SR_UseTimeout.
enum StreamReportT {
    SR_ProxyConnect,
    SR_HostConnect,
    SR_Connection,
    SR_ProxyConnection,
    SR_ContentLength,
    SR_ContentType,
    SR_ContentEncoding,
    SR_NeedAuthorisation,
    SR_NeedProxyAuthorisation,
    SR_Authorisation,
    SR_Location,
    SR_Transparent,
    SR_AboutToRequest,
    SR_Tail,
    SR_Expires,
    SR_UseTimeout,
    SR_Allow,
    SR_Host,
    SR_ProxySupport,
    SR_Date,
    SR_LastModified,
    SR_Maximum  // the count
};
static_assert(SR_UseTimeout == 15 && SR_Maximum == 21, "report parameter numbering");

// Transfer rates in bytes per second (bandwidth control of the transfer library).
constexpr U64BitT RateStop = 0;
constexpr U64BitT RatePause = 1;
constexpr U64BitT RateTrickle = 2;
constexpr U64BitT RateUnlimited = ~static_cast<U64BitT>(0);

// Result codes of the network base layer (set 0x050).
constexpr ErrorT c_errNetResolve = 0xE0500005;     // name not resolved or answer unreadable
constexpr ErrorT c_errNetOnlyIPv6 = 0xE0500029;    // an IPv6 address, or a name with only IPv6 addresses
constexpr ErrorT c_errNetShortValue = 0xE050000A;  // read16/read32 got no full value
constexpr ErrorT c_errNetIdle = 0xE0500013;        // socket idle beyond the time-out
constexpr ErrorT c_errNetRateStop = 0xE050001B;    // transfer stopped by the rate limit
constexpr ErrorT c_errNetLookupSlow = 0xE0500014;  // asynchronous look-up beyond the time-out
constexpr ErrorT c_errNetNoErrno = 0xE05003E9;     // a failure left errno at 0
constexpr ErrorT c_errNetTlsSendEnded = 0xE0500024; // a TLS connection ended under a write after its handshake
