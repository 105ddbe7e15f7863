// JexSXTTrackerI: the tracker component as main and plug-ins see it. Run
// performs one inventory; it calls every step on the current tracker, so a
// plug-in's tracker that wraps this one gets each step first.
#pragma once

#include "common/comlib/IUnknown.h"
#include "common/comlib/JexTypes.h"

class ComRegistryI;
class JexSXContextI;
class JexSXTInventoryEntityI;
class JexSXTInventoryI;

// Our own identifier for the tracker interface.
// {4C1E5F0A-7B3D-4E2A-9D61-2F8A0C5B7E13}
inline constexpr JEXGUID IID_JexSXTTracker = {
    0x4C1E5F0A, 0x7B3D, 0x4E2A, {0x9D, 0x61, 0x2F, 0x8A, 0x0C, 0x5B, 0x7E, 0x13}};

// Fifteen slots in this order (a binary interface with plug-ins).
class JexSXTTrackerI : public IUnknown {
public:
    // The answer of TrackContent for one entity of the file scan.
    enum TrkResultE { TRK_TRACK = 0, TRK_IGNORE = 1, TRK_NO_RESULT = 2 };

    virtual JexResultT Run(JexSXContextI* context, int* exitCode) = 0;
    virtual JexResultT PostLoadPreferences(JexSXContextI* context) = 0;
    virtual JexResultT TrackHardware(JexSXTInventoryI* inventory, JexSXContextI* context) = 0;
    virtual JexResultT TrackKeys(JexSXTInventoryI* inventory, JexSXContextI* context) = 0;
    virtual JexResultT TrackPackages(JexSXTInventoryI* inventory, JexSXContextI* context) = 0;
    virtual JexResultT TrackContents(JexSXTInventoryI* inventory, JexSXContextI* context) = 0;
    virtual JexResultT TrackContent(JexSXTInventoryEntityI* entity, JexSXContextI* context,
                                    TrkResultE* result) = 0;
    virtual JexResultT GenerateInventory(JexSXTInventoryI* inventory, char* fileName,
                                         JexSXContextI* context) = 0;
    virtual JexResultT UploadInventory(char* fileName, JexSXContextI* context) = 0;
    virtual JexResultT UploadInventoryCurl(char* filePath, char* fileName) = 0;
    virtual JexResultT SetOuter(JexSXTTrackerI* outer) = 0;
    virtual JexResultT Register(ComRegistryI* registry) = 0;

protected:
    ~JexSXTTrackerI() = default;
};

typedef JexSXTTrackerI::TrkResultE TrkResultE;
