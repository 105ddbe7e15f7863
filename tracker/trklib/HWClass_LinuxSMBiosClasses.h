// The Linux classes of the SMBIOS system and BIOS structures: the BIOS, the
// computer system product, and the Linux computer system (the Unix one with
// the system's maker and model).
#pragma once

#include "tracker/trklib/HWClass_UnixComputerSystem.h"

class SMBiosInfoC;

class HWClass_LinuxBIOS : public HWClass_Unix {
public:
    // At most one instance, of the first type 0 structure. The reader's
    // failure without SMBIOS data; 0 without a BIOS structure.
    JexResultT GetInventory(HWInstanceArray& p_Inventory, StringC p_Class,
                            const PropertyMap& p_Params) override;
    JexResultT AddBios(HWInstanceArray& p_Inventory, const StringC& p_Class, const SMBiosInfoC& p_Reader);
};

class HWClass_LinuxComputerSystemProduct : public HWClass_Unix {
public:
    // At most one instance, of the first type 1 structure; failures as the BIOS's.
    JexResultT GetInventory(HWInstanceArray& p_Inventory, StringC p_Class,
                            const PropertyMap& p_Params) override;
    JexResultT AddProduct(HWInstanceArray& p_Inventory, const StringC& p_Class,
                          const SMBiosInfoC& p_Reader);
};

class HWClass_LinuxComputerSystem : public HWClass_UnixComputerSystem {
public:
    // The Unix facts, then "Manufacturer" and "Model" of the first type 1
    // structure when there is one (never a failure, so the totals follow).
    JexResultT PopulateInstance(HWInstanceRef p_Instance) override;
};
