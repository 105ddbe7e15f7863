// NetAvailabilityC: whether the network is usable, and the speed of the
// link to a host estimated from ICMP echo round trips of several sizes.
#pragma once

#include <cstdint>

#include "common/netlib/InetAddressC.h"
#include "common/netlib/NetPing.h"
#include "common/string/api/BasicTypes.h"

// One host's probes as the estimate sees them: a round of one echo
// request of a data size, accumulating into the results until cleared.
class NetPingProbeI {
public:
    virtual void Clear() = 0;
    // False when nothing could be sent (no raw socket).
    virtual BooleanT Ping(unsigned long p_TimeOut, unsigned long p_DataLength) = 0;
    virtual PingResultT Results() = 0;

protected:
    ~NetPingProbeI() = default;
};

// How a speed measurement ended.
enum NetMeasureT {
    NET_MEASURE_ANSWERED = 0,   // replies came: the speed stands (at least 1)
    NET_MEASURE_NO_ANSWER = 1,  // requests went out, nothing came back: 0
    NET_MEASURE_IMPOSSIBLE = 2  // nothing could be sent (no raw socket): no speed known
};

class NetAvailabilityC {
public:
    // Always true on this platform.
    static BooleanT IsConnected();
    // Always true; 3 stored in *p_nFlags when given.
    static BooleanT IsAlive(unsigned long* p_nFlags = nullptr);
    // Always 0xFFFFFFFF.
    static InetAddrT GetNetMask(const char* p_Adapter);
    // Bits per second to the host (a name or dotted address); 0 when p_Ping
    // is false, the host is null or does not answer, at least 1 when any
    // reply came. Without the right to open raw sockets: 0. p_Outcome (may
    // be null) tells a 0 without an answer from a 0 that was not measured
    // (p_Ping false, or nothing could be sent).
    static uint64_t ConnectionSpeed(const char* p_Host, BooleanT p_Ping,
                                    NetMeasureT* p_Outcome = nullptr);
    // The measurement over a probe: the 16-byte round trip, then the
    // largest of 1450, 950, 450 and 250 bytes that answers.
    static uint64_t EstimateSpeed(NetPingProbeI& p_Probe, NetMeasureT* p_Outcome = nullptr);

    // Test seam: when set, ConnectionSpeed measures over this probe (not
    // owned) instead of a raw-socket ping group.
    static NetPingProbeI* s_TestProbe;
};
