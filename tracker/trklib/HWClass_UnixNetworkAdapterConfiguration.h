// HWClass_UnixNetworkAdapterConfiguration: the network interfaces of a Unix
// machine whose ifconfig starts each interface at the left margin with its
// name and a ':' and continues it on tab-led lines (BSD, Solaris, AIX),
// with the default gateway of each addressed interface from netstat.
#pragma once

#include "tracker/trklib/HWClass_Unix.h"
#include "tracker/trklib/HWRouteTableC.h"

class HWClass_UnixNetworkAdapterConfiguration : public HWClass_Unix {
public:
    // ifconfig -a cut into adapters, each handed to AddAdapter once. The
    // command's failure (a non-zero exit as c_errHWCommandFailed); an
    // adapter's failure stops the walk; netstat's failure leaves the
    // gateways out and is returned after the walk.
    JexResultT GetInventory(HWInstanceArray& p_Inventory, StringC p_Class,
                            const PropertyMap& p_Params) override;
    // "Name" and "Caption".
    JexResultT PopulateInstance(HWInstanceRef p_Instance) override;
    // One instance of an adapter's lines unless one of them holds LOOPBACK.
    virtual JexResultT AddAdapter(HWInstanceArray& p_Inventory, StringC p_Class, StringC p_Name,
                                  StringArrayC& p_Lines);

    // The walk over ifconfig's lines (GetInventory after running it).
    JexResultT AddAdapters(HWInstanceArray& p_Inventory, const StringC& p_Class,
                           const StringArrayC& p_Output);
    // A netmask word (hexadecimal, with or without 0x) as a dotted quad.
    static StringC DottedMask(const StringC& p_Hex);
    // A MAC address with each one-character part given a leading 0.
    static StringC PaddedMac(const StringC& p_Mac);

    // The routing table of the current call.
    HWRouteTableC m_Routes;
    JexResultT m_RouteFailure = 0;
};
