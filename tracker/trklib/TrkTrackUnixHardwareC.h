// TrkTrackUnixHardwareC: the hardware step on Unix and Linux. The
// configuration lists the classes to collect under the Hardware key of the
// operating system; each class key names the provider that collects it.
#pragma once

#include "tracker/trklib/HWClassI.h"
#include "tracker/trklib/TrkTrackHardwareC.h"

class ComNameRegistryI;

class TrkTrackUnixHardwareC : public TrkTrackHardwareC {
public:
    // Runs every configured class with LC_ALL "C" and writes the instances
    // gathered from HWClassI providers after the last class. A class that
    // fails is logged as a warning and keeps what it appended. 0 without a
    // Hardware key; the name registry's failure; else AddInventory's
    // result (0 with no instances). LC_ALL and PATH are set back on every
    // way out.
    JexResultT Track(JexSXTInventoryI* p_Inventory, JexSXTTrackerI* p_CurrentTracker,
                     JexSXContextI* p_Preferences) override;
    ~TrkTrackUnixHardwareC() override;

    // "<product subkey>\<uname system name>\Hardware".
    StringC PlatformRegistryKey();
    // Hardware elements, properties sorted by name, empty values left out.
    // The root's failure, else the first instance's failure (0x80000001
    // when its element could not be made), else 0.
    JexResultT AddInventory(JexSXTInventoryI* p_Parent, const HWInstanceArray& p_Inventory);

private:
    // One class key: creates its provider and lets it collect.
    void RunClass(ComNameRegistryI* names, const StringC& className,
                  HWInstanceArray& instances, JexSXTInventoryI* p_Inventory,
                  JexSXTTrackerI* p_CurrentTracker, JexSXContextI* p_Preferences);
};
