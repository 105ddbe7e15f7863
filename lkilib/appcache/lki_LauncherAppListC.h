// lki_LauncherAppListC: launcher applications sorted by name, then store,
// both ignoring case; a second record of the same name and store is not
// added. The list never owns its records.
#pragma once

#include "sxklib/sxk_ListC.h"

class lki_LauncherAppListC : public sxk_ListC {
public:
    lki_LauncherAppListC() : sxk_ListC(1, 1) {}
    int Compare(void* p_poItem1, void* p_poItem2) const override;
};
