// The Linux classes of system calls and tools: physical memory (sysinfo),
// video controllers (lspci) and the process list (ps).
#pragma once

#include "tracker/trklib/HWClass_Unix.h"

class HWClass_LinuxPhysicalMemory : public HWClass_Unix {
public:
    // One instance "Physical Memory" with "Capacity" in bytes; a failing
    // sysinfo leaves it out and gives 0x80000001.
    JexResultT GetInventory(HWInstanceArray& p_Inventory, StringC p_Class,
                            const PropertyMap& p_Params) override;
};

class HWClass_LinuxVideoController : public HWClass_Unix {
public:
    // One instance per VGA controller line of lspci. 0x80000001 without
    // lspci; lspci's failure (a non-zero exit as c_errHWCommandFailed).
    JexResultT GetInventory(HWInstanceArray& p_Inventory, StringC p_Class,
                            const PropertyMap& p_Params) override;
    // The first existing lspci of the tool table, or "" when none exists.
    static StringC Lspci();
    // The instances of lspci's lines.
    JexResultT AddControllers(HWInstanceArray& p_Inventory, const StringC& p_Class,
                              const StringArrayC& p_Lines);
};

class HWClass_LinuxProcess : public HWClass_Unix {
public:
    // One instance per process line of "ps -eo user:50,cmd", each line cut
    // to a fixed width (the command to its first 256 characters), named by
    // the first word of the command, with its "User". 0x80000001 without
    // ps; ps's failure (a non-zero exit as c_errHWCommandFailed).
    JexResultT GetInventory(HWInstanceArray& p_Inventory, StringC p_Class,
                            const PropertyMap& p_Params) override;
    static void AddProcesses(HWInstanceArray& p_Inventory, const StringC& p_Class,
                             const StringArrayC& p_Lines);
};
