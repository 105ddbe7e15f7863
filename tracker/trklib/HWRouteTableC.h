// HWRouteTableC: the routing table as netstat -nr prints it, read once per
// class call at the first interface that needs it, and the default gateway
// of an interface in it.
#pragma once

#include "common/string/api/StringArrayC.h"
#include "tracker/trklib/HWClass_Unix.h"

class HWRouteTableC {
public:
    // 0 with the lines; the failure of running netstat (its exit status 1
    // as c_errHWCommandFailed, no netstat at all as 0xE0000002). The first
    // call runs it; later calls give the same answer.
    JexResultT Load();
    const StringArrayC& Lines() const { return m_Lines; }

    // The gateway of the first default route ("default" or "0.0.0.0") of
    // p_Interface: when the header names an interface column (Iface, Netif,
    // Interface) only a route on that interface counts; without one the
    // first default route serves every interface. Empty when there is none
    // or its line has fewer than two words.
    static StringC DefaultGateway(const StringArrayC& p_Lines, const StringC& p_Interface);

private:
    bool m_Loaded = false;
    JexResultT m_Result = 0;
    StringArrayC m_Lines;
};
