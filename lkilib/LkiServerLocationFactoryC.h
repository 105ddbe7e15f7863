// The factory of server locations; nothing registers it.
#pragma once

#include "lkilib/LkiFactoryBaseC.h"

class LkiServerLocationFactoryC : public LkiFactoryBaseC {
public:
    LkiServerLocationFactoryC(const StringC& p_Name, const StringC& p_Description)
        : LkiFactoryBaseC(p_Name, p_Description) {}
    // A new factory "LkiServerLocation", "Jex.Sx.LkiServerLocation.1",
    // with its one reference.
    static ComFactoryC* Clone();
    // A new LkiServerLocationC with one reference.
    IUnknown* CreateObject() override;
};
