#include "sxklib/BandwidthLimitI.h"

#include "common/comlib/ComRegistryC.h"
#include "common/error/api/ResultCodes.h"
#include "common/netlib/NetTypes.h"

U64BitT sxk_LimitedRate(BandwidthLimitI* p_Limiter, U64BitT p_Own) {
    if (p_Limiter == nullptr) {
        return p_Own;
    }
    U64BitT rate = p_Own;
    switch (static_cast<U32BitT>(p_Limiter->GetCurrentRate(&rate))) {
        case c_bwRateWritten:
            return rate;
        case c_bwRateUnlimited:
            return RateUnlimited;
        default:
            return p_Own;
    }
}

BandwidthLimitI* sxk_CreateBandwidthLimit() {
    IUnknown* created = nullptr;
    const JexResultT rc =
        ComRegistryC::Instance()->GetInstance(CLSID_BandwidthLimit, IID_BandwidthLimit, &created);
    if (failed(rc)) {
        return nullptr;
    }
    return static_cast<BandwidthLimitI*>(created);
}
