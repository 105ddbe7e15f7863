// JexSXTProviderI: an inventory provider, asked to add its kind of
// inventory to the document.
#pragma once

#include "common/comlib/IUnknown.h"
#include "common/comlib/JexTypes.h"

class JexSXContextI;
class JexSXTInventoryI;
class JexSXTTrackerI;

inline constexpr JEXGUID IID_JexSXTProvider = {
    0x7592AB2B, 0x4E75, 0x4B5A, {0xB0, 0xCC, 0x6D, 0xDC, 0xCD, 0xD4, 0xB6, 0x03}};

// Slot order (a binary interface): QueryInterface, AddRef, Release, Track.
class JexSXTProviderI : public IUnknown {
public:
    virtual JexResultT Track(JexSXTInventoryI* inventory, JexSXTTrackerI* tracker,
                             JexSXContextI* context) = 0;

protected:
    ~JexSXTProviderI() = default;
};
