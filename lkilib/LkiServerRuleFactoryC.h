// The factory of rule objects; nothing registers it.
#pragma once

#include "lkilib/LkiFactoryBaseC.h"

class LkiServerRuleFactoryC : public LkiFactoryBaseC {
public:
    LkiServerRuleFactoryC(const StringC& p_Name, const StringC& p_Description)
        : LkiFactoryBaseC(p_Name, p_Description) {}
    // A new factory "LkiServerRule", "Jex.Sx.LkiServerRule.1", with its one
    // reference.
    static ComFactoryC* Clone();
    // A new LkiServerRuleC with one reference.
    IUnknown* CreateObject() override;
};
