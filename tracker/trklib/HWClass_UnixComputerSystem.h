// HWClass_UnixComputerSystem: the computer itself, named by MachineName,
// with its domain, the user and the totals of the processor and memory
// instances the classes before it appended. HWClass_UnixComputerSystemFixup
// reports nothing.
#pragma once

#include "tracker/trklib/HWClass_Unix.h"

class HWClass_UnixComputerSystem : public HWClass_Unix {
public:
    // Makes the instance, fills it (Fixup unless PopulateInstance failed)
    // and puts it first in the array.
    JexResultT GetInventory(HWInstanceArray& p_Inventory, StringC p_Class,
                            const PropertyMap& p_Params) override;
    // "Name", "Domain" (when ComputerDomain is set), "UserName".
    JexResultT PopulateInstance(HWInstanceRef p_Instance) override;
    // "NumberOfProcessors", "NumberOfLogicalProcessors" and
    // "TotalPhysicalMemory" over the instances already in p_Inventory.
    virtual JexResultT Fixup(HWInstanceRef p_Instance, const HWInstanceArray& p_Inventory);

    // "DOMAIN\user", or the user alone without a domain.
    static StringC UserText(const StringC& p_UserDomain, const StringC& p_UserName);
};

class HWClass_UnixComputerSystemFixup : public HWClass_Unix {
public:
    JexResultT GetInventory(HWInstanceArray&, StringC, const PropertyMap&) override { return 0; }
};
