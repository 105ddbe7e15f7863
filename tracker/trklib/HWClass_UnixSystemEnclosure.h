// HWClass_UnixSystemEnclosure: the machine's case as one instance "sysenc"
// of chassis type 2; PopulateSMBios adds the SMBIOS chassis facts, which
// HWClass_LinuxSystemEnclosure always does.
#pragma once

#include "tracker/trklib/HWClass_Unix.h"

class SMBiosInfoC;

class HWClass_UnixSystemEnclosure : public HWClass_Unix {
public:
    // One instance, appended whatever PopulateInstance answers.
    JexResultT GetInventory(HWInstanceArray& p_Inventory, StringC p_Class,
                            const PropertyMap& p_Params) override;
    // "Name" and "ChassisTypes" "2"; 0.
    JexResultT PopulateInstance(HWInstanceRef p_Instance) override;
    // This class's PopulateInstance (never a derived one), then the facts
    // of the first chassis structure of the process's reader.
    virtual JexResultT PopulateSMBios(HWInstanceRef p_Instance);

    // The same over a given reader.
    JexResultT PopulateSMBios(HWInstanceRef p_Instance, const SMBiosInfoC& p_Reader);
};

class HWClass_LinuxSystemEnclosure : public HWClass_UnixSystemEnclosure {
public:
    // PopulateSMBios; the reader's failure when it has no data (the
    // instance keeps the Unix facts).
    JexResultT PopulateInstance(HWInstanceRef p_Instance) override;
};
