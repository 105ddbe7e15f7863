// JexSXTCIMProviderI: a hardware provider that writes its elements into the
// inventory document itself, told its class name before it tracks.
#pragma once

#include "tracker/trklib/JexSXTProviderI.h"

// {B24FF551-01EB-42F7-BFC9-1497501DB422}
inline constexpr JEXGUID IID_JexSXTCIMProvider = {
    0xB24FF551, 0x01EB, 0x42F7, {0xBF, 0xC9, 0x14, 0x97, 0x50, 0x1D, 0xB4, 0x22}};

// Slot order (a binary interface): QueryInterface, AddRef, Release, Track,
// SetClassName.
class JexSXTCIMProviderI : public JexSXTProviderI {
public:
    // The class key being handled, as 8-bit text; called before Track.
    virtual JexResultT SetClassName(char* p_Class) = 0;

protected:
    ~JexSXTCIMProviderI() = default;
};
