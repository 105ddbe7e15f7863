// The factory of context objects. No class table lists it: a program makes
// its context object directly.
#pragma once

#include "common/comlib/ComFactoryC.h"

class SxlContextFactoryC : public ComFactoryC {
public:
    SxlContextFactoryC(const StringC& p_Name, const StringC& p_Description)
        : ComFactoryC(p_Name, p_Description) {}
    // A new factory named "Jex.Sx.Launcher.Context",
    // "Jex.Sx.Launcher.Context.1", with its one reference.
    static ComFactoryC* Clone();
    // A new SxlContextC with a count of 0.
    IUnknown* CreateObject() override;
};
