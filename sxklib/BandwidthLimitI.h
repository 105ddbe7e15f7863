// BandwidthLimitI: the optional bandwidth-limit component that both network
// preference classes ask for the rate in force. No module of this system
// registers it; without it the configured rate applies unchanged.
#pragma once

#include "common/comlib/IUnknown.h"
#include "common/comlib/JexTypes.h"
#include "common/string/api/BasicTypes.h"
#include "common/string/api/StringC.h"

// {2F9459D8-F0B0-11D3-9A00-004005E12D13}
inline constexpr JEXGUID CLSID_BandwidthLimit = {
    0x2F9459D8, 0xF0B0, 0x11D3, {0x9A, 0x00, 0x00, 0x40, 0x05, 0xE1, 0x2D, 0x13}};
// {2F9459D7-F0B0-11D3-9A00-004005E12D13}
inline constexpr JEXGUID IID_BandwidthLimit = {
    0x2F9459D7, 0xF0B0, 0x11D3, {0x9A, 0x00, 0x00, 0x40, 0x05, 0xE1, 0x2D, 0x13}};

// What GetCurrentRate answers (the low 32 bits of its result).
constexpr U32BitT c_bwRateWritten = 0;    // *p_Rate holds the rate
constexpr U32BitT c_bwRateUnlimited = 1;  // no limit now
// Any other answer: no rate to give; the caller keeps its own.

// Slots: the three of IUnknown, then SetPoolName, SetPriority, SetMaxRate,
// GetCurrentRate in this order. Modules built apart call through this table.
class BandwidthLimitI : public IUnknown {
public:
    // The pool whose members share the bandwidth.
    virtual JexResultT SetPoolName(const StringC& p_Name) = 0;
    virtual JexResultT SetPriority(U64BitT p_Priority) = 0;
    // Bytes per second.
    virtual JexResultT SetMaxRate(U64BitT p_Rate) = 0;
    // *p_Rate comes in as the caller's rate; see the answers above.
    virtual JexResultT GetCurrentRate(U64BitT* p_Rate) = 0;

protected:
    ~BandwidthLimitI() = default;
};

// The rate in force given the limiter's answer: the written rate, no limit,
// or p_Own. A null limiter gives p_Own.
U64BitT sxk_LimitedRate(BandwidthLimitI* p_Limiter, U64BitT p_Own);
// A new limiter from the component registry, or null when no module
// registers one (nothing is recorded). The caller holds one reference.
BandwidthLimitI* sxk_CreateBandwidthLimit();
