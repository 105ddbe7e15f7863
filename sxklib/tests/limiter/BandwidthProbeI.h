// The test limiter module's second interface: what the tests tell the
// limiter to answer and what it was given.
#pragma once

#include "common/comlib/IUnknown.h"
#include "common/string/api/BasicTypes.h"

// {5D1C2B30-7A41-4E2B-9F10-3B6A0C7E1D01}
inline constexpr JEXGUID IID_BandwidthProbe = {
    0x5D1C2B30, 0x7A41, 0x4E2B, {0x9F, 0x10, 0x3B, 0x6A, 0x0C, 0x7E, 0x1D, 0x01}};

class BandwidthProbeI : public IUnknown {
public:
    // GetCurrentRate answers p_Answer, writing p_Rate when p_Answer is 0.
    virtual void SetAnswer(U32BitT p_Answer, U64BitT p_Rate) = 0;
    // The last pool name in UTF-8 ("" before any), owned by the limiter.
    virtual const char* PoolName() = 0;
    // How often each setter was called, and the last values.
    virtual int PoolNameSets() = 0;
    virtual int PrioritySets() = 0;
    virtual U64BitT Priority() = 0;
    virtual int MaxRateSets() = 0;
    virtual U64BitT MaxRate() = 0;
    // The value *p_Rate held when GetCurrentRate was last called.
    virtual U64BitT RateOffered() = 0;

protected:
    ~BandwidthProbeI() = default;
};
