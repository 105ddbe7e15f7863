#include "sxklib/SxkNetPrefsC.h"

#include <strings.h>

#include <cstring>

#include "common/trclib/DevTrace.h"
#include "sxklib/BandwidthLimitI.h"
#include "sxklib/sxk_TaskPref.h"
#include "sxklib/sxk_TraceC.h"

namespace {

char* copyText(const char* p_Text) {
    if (p_Text == nullptr) {
        return nullptr;
    }
    const size_t n = strlen(p_Text);
    char* copy = new char[n + 1];
    memcpy(copy, p_Text, n + 1);
    return copy;
}

BooleanT isHttpProxy(const char* p_Proxy) { return strncasecmp(p_Proxy, "http", 4) == 0; }

}  // namespace

SxkNetPrefsC::SxkNetPrefsC(const char* p_Proxy)
    : NetIfC(1),
      timeout(0),
      maxrate(RateUnlimited),
      proxy(copyText(p_Proxy)),
      limiter(sxk_CreateBandwidthLimit()) {}

SxkNetPrefsC::~SxkNetPrefsC() {
    if (limiter != nullptr) {
        limiter->Release();
    }
    delete[] proxy;
}

TraceC* SxkNetPrefsC::GetUserTrace() { return sxk_TraceC::GetTrace(); }

void SxkNetPrefsC::VaOutput(const char* fmt, va_list args) {
    if (fmt != nullptr && *fmt != '\0') {
        TrcOutVA(fmt, args);
    }
}

const char* SxkNetPrefsC::PrefStr(const char* name) {
    if (name == nullptr) {
        return nullptr;
    }
    if (strcasecmp(name, "Proxy") == 0) {
        return proxy != nullptr && !isHttpProxy(proxy) ? proxy : nullptr;
    }
    if (strcasecmp(name, "http_proxy") == 0 || strcasecmp(name, "https_proxy") == 0) {
        return proxy != nullptr && isHttpProxy(proxy) ? proxy : nullptr;
    }
    if (strcasecmp(name, "CheckCertificateRevocation") == 0) {
        ccr_tmp = sxk_TaskPrefRaw("CheckCertificateRevocation");
        return ccr_tmp.value();
    }
    if (strcasecmp(name, "CheckServerCertificate") == 0) {
        csc_tmp = sxk_TaskPrefRaw("CheckServerCertificate");
        return csc_tmp.value();
    }
    if (strcasecmp(name, "NetworkMinRate") == 0) {
        nmr_tmp = sxk_TaskPrefRaw("NetworkMinRate");
        return nmr_tmp.value();
    }
    if (strncasecmp(name, "SSL", 3) == 0) {
        ssl_tmp = sxk_TaskPrefResolved(name);
        return ssl_tmp.value();
    }
    return sxk_TraceC::GetVar(name);
}

U64BitT SxkNetPrefsC::MaxRate() { return sxk_LimitedRate(limiter, maxrate); }

void SxkNetPrefsC::SetMaxRate(U64BitT p_Rate) {
    if (limiter != nullptr) {
        limiter->SetMaxRate(p_Rate);
    }
    maxrate = p_Rate;
}

void SxkNetPrefsC::SetPoolName(const StringC& p_Name) {
    if (limiter != nullptr) {
        limiter->SetPoolName(p_Name);
    }
}

void SxkNetPrefsC::SetPriority(U64BitT p_Priority) {
    if (limiter != nullptr) {
        limiter->SetPriority(p_Priority);
    }
}
