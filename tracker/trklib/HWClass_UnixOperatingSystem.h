// HWClass_UnixOperatingSystem: the running operating system as one
// instance named by uname's system name; HWClass_LinuxOperatingSystem adds
// the distribution, kernel, memory sizes and boot time.
#pragma once

#include "tracker/trklib/HWClass_Unix.h"

class OSInfoC;

class HWClass_UnixOperatingSystem : public HWClass_Unix {
public:
    // One instance, appended whatever PopulateInstance answers.
    JexResultT GetInventory(HWInstanceArray& p_Inventory, StringC p_Class,
                            const PropertyMap& p_Params) override;
    // "Name", "CSName", "OSType", "Version" (kernel major.minor), "Caption".
    JexResultT PopulateInstance(HWInstanceRef p_Instance) override;

    // The same facts of a given information object and machine name.
    static void AddUnixFacts(HWInstance& p_Instance, const OSInfoC& p_Info,
                             const StringC& p_MachineName);
};

class HWClass_LinuxOperatingSystem : public HWClass_UnixOperatingSystem {
public:
    // The Unix facts, then the distribution's, uname's and sysinfo's; a
    // failing sysinfo leaves out the sizes and the boot time and gives
    // 0x80000001.
    JexResultT PopulateInstance(HWInstanceRef p_Instance) override;

    // "Manufacturer" of a distribution description.
    static StringC ManufacturerOf(const StringC& p_Description);
    // "64-bit" for machines with 64-bit words (also s390x and alpha), else
    // "32-bit".
    static StringC ArchitectureOf(const StringC& p_Machine);
    // "%llu" of value × unit / 1024.
    static StringC KiB(unsigned long long p_Value, unsigned long long p_Unit);
};
