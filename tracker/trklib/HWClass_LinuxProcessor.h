// HWClass_LinuxProcessor: the processors of a Linux machine from
// /proc/cpuinfo: one instance per physical package when the file names
// packages, else one per block (logical processor).
#pragma once

#include "tracker/trklib/HWClass_Unix.h"

class HWClass_LinuxProcessor : public HWClass_Unix {
public:
    // One block of the file: the lines from one "processor" line to the next.
    struct cpuinfo {
        int processor = -1;
        int physical_id = -1;
        PropertyMap propMap;
    };

    // 0x80000001 when the file cannot be read; else the last
    // PopulateInstance result, 0 without instances.
    JexResultT GetInventory(HWInstanceArray& p_Inventory, StringC p_Class,
                            const PropertyMap& p_Params) override;

    static StringC CpuInfoFile();
    // The instances of the file's lines, packages in ascending physical id.
    JexResultT AddProcessors(HWInstanceArray& p_Inventory, const StringC& p_Class,
                             const StringArrayC& p_Lines);
};
