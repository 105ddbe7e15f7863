// lki_NetPrefsC: the network preferences the file retriever hands the stream
// registry: proxies, certificate checks and files, the idle time-out and the
// rate limit from the current task's preferences, and the kit's trace.
#pragma once

#include <cstdarg>

#include "common/netlib/NetIfC.h"
#include "common/netlib/NetTypes.h"
#include "common/string/api/BasicTypes.h"

class BandwidthLimitI;
class TraceC;

// Slot order (that of NetIfC): destructor, GetUserTrace, VaOutput, PrefStr,
// Timeout, MaxRate. Field order as declared (pinned by the tests).
class lki_NetPrefsC : public NetIfC {
public:
    // Reads NetworkTimeout (TimeoutWait when it is not above 0, and
    // NetDefaultTimeout() when neither is: no stream waits for ever) and
    // NetworkMaxDownloadSize, asks the component registry for a bandwidth
    // limiter (pool "ReplicationParent", the preference Priority when not
    // 0), then SetMaxRate().
    lki_NetPrefsC();
    // Releases the limiter.
    ~lki_NetPrefsC() override;
    lki_NetPrefsC(const lki_NetPrefsC&) = delete;
    lki_NetPrefsC& operator=(const lki_NetPrefsC&) = delete;

    // The current task's kit trace flags.
    TraceC* GetUserTrace() override;
    // The kit trace file (nothing without one).
    void VaOutput(const char* fmt, va_list args) override;
    // Name ignoring case: "Proxy" reads PROXY; http_proxy, https_proxy,
    // no_proxy, the two certificate checks and every "SSL..." name read the
    // preference of that name, expanded; any other name "SX" + NAME. One
    // process-wide buffer per row: the text stays valid until the next
    // question of the same row.
    const char* PrefStr(const char* name) override;
    StreamTimeT Timeout() override { return timeslice; }
    // The limiter's answer over maxrate, or maxrate without one.
    U64BitT MaxRate() override;

    // Re-reads NetworkMaxRate: 0 or -1 is no limit, else bytes per second.
    void SetMaxRate();
    // The most bytes a download may bring.
    U64BitT MaxDownloadSize() const { return maxdownload; }

    static constexpr U64BitT c_nDefaultMaxDownload = 16 * 1024 * 1024;

    StreamTimeT timeslice;
    unsigned long maxrate;
    BandwidthLimitI* limiter;  // one reference, may be null
    // NetworkMaxDownloadSize in bytes; c_nDefaultMaxDownload when it is
    // not above 0.
    U64BitT maxdownload;
};

// The text as a decimal number: leading white space and a sign, up to the
// first other character; 0 without digits; clamped to the signed 64-bit
// range.
long long lki_DecimalPref(const char* p_Text);
