// SxkNetPrefsC: the network preferences of one transfer facade: the proxy
// given to it, the TLS settings of the task, the inactivity time-out and the
// rate limit set through the facade's options, and the kit's trace.
#pragma once

#include <cstdarg>

#include "common/netlib/NetIfC.h"
#include "common/netlib/NetTypes.h"
#include "common/string/api/BasicTypes.h"
#include "common/string/api/StringC.h"
#include "common/string/api/Sys8C.h"

class BandwidthLimitI;
class TraceC;

// Slot order (that of NetIfC): destructor, GetUserTrace, VaOutput, PrefStr,
// Timeout, MaxRate. Field order as declared (pinned by the tests).
class SxkNetPrefsC : public NetIfC {
public:
    // p_Proxy is copied (null stays null); a bandwidth limiter is asked for
    // from the component registry (none: null, nothing recorded).
    explicit SxkNetPrefsC(const char* p_Proxy);
    // Releases the limiter.
    ~SxkNetPrefsC() override;
    SxkNetPrefsC(const SxkNetPrefsC&) = delete;
    SxkNetPrefsC& operator=(const SxkNetPrefsC&) = delete;

    // The current task's kit trace flags.
    TraceC* GetUserTrace() override;
    // The developer trace output (TrcOutVA).
    void VaOutput(const char* fmt, va_list args) override;
    // Name ignoring case: "Proxy" the proxy unless it begins with "http";
    // "http_proxy"/"https_proxy" the proxy when it does; the two certificate
    // checks and "NetworkMinRate" from the task environment unexpanded; "SSL..." through the
    // preference reader, expanded; any other name "SX" + NAME. The text
    // stays valid until the next question of the same row.
    const char* PrefStr(const char* name) override;
    StreamTimeT Timeout() override { return timeout; }
    // The limiter's answer over maxrate, or maxrate without one.
    U64BitT MaxRate() override;

    void SetTimeout(StreamTimeT p_Seconds) { timeout = p_Seconds; }
    // Passed to the limiter too.
    void SetMaxRate(U64BitT p_Rate);
    // Only with a limiter; nothing without one.
    void SetPoolName(const StringC& p_Name);
    void SetPriority(U64BitT p_Priority);

    StreamTimeT timeout;
    U64BitT maxrate;
    char* proxy;  // owned copy, may be null
    BandwidthLimitI* limiter;  // one reference, may be null
    Sys8C ccr_tmp;
    Sys8C csc_tmp;
    Sys8C ssl_tmp;
    Sys8C nmr_tmp;
};
