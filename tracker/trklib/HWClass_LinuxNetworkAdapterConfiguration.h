// HWClass_LinuxNetworkAdapterConfiguration: the IPv4 interfaces of a Linux
// machine from the kernel's interface requests, with the default gateway
// of each up interface from netstat's routing table.
#pragma once

#include "tracker/trklib/HWClass_Unix.h"

class HWClass_LinuxNetworkAdapterConfiguration : public HWClass_Unix {
public:
    // One instance per listed interface but "lo", last listed first.
    // 0x80000001 without a socket or an interface list; netstat's failure
    // (the adapters are still reported, without gateways); else the last
    // PopulateInstance result.
    JexResultT GetInventory(HWInstanceArray& p_Inventory, StringC p_Class,
                            const PropertyMap& p_Params) override;
};
