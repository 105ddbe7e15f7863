// TrkHWFactoryM: the class factory of one built-in hardware provider, made
// from the provider class, its provider name and its class id text.
#pragma once

#include "common/comlib/ComFactoryC.h"

// Slots: the five of ComFactoryC, the destructors, CreateObject. A new
// factory holds one reference; the objects it makes start at count 0.
template <class ProviderT, const char* Name, const char* Description>
class TrkHWFactoryM : public ComFactoryC {
public:
    TrkHWFactoryM()
        : ComFactoryC(StringC(Name, StringC::CC_ASCII), StringC(Description, StringC::CC_ASCII)) {}
    ~TrkHWFactoryM() override {}

    // The creation function of the class table.
    static ComFactoryC* Clone() { return new TrkHWFactoryM; }
    IUnknown* CreateObject() override { return new ProviderT; }
};
