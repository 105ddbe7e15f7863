// The factory of user-dialog components. No class table lists it.
#pragma once

#include "common/comlib/ComFactoryC.h"

class SxlUserDialogFactoryC : public ComFactoryC {
public:
    SxlUserDialogFactoryC(const StringC& p_Name, const StringC& p_Description)
        : ComFactoryC(p_Name, p_Description) {}
    // A new factory named "SxlUserDialog", "JexSX.SxlUserDialog.1", with its
    // one reference.
    static ComFactoryC* Clone();
    // A new SxlUserDialogC with a count of 0.
    IUnknown* CreateObject() override;
};
