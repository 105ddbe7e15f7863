// A kit list ordered by item address.
#pragma once

#include "sxklib/sxk_ListC.h"

class sxk_PointerListC : public sxk_ListC {
public:
    sxk_PointerListC(BooleanT p_bSorted, BooleanT p_bUnique) : sxk_ListC(p_bSorted, p_bUnique) {}
    ~sxk_PointerListC() override;
    // -1, 0 or 1 by address.
    int Compare(void* p_poItem1, void* p_poItem2) const override;
};
