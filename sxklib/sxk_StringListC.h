// A kit list of NUL-terminated strings compared without regard to case.
#pragma once

#include "sxklib/sxk_ListC.h"

class sxk_StringListC : public sxk_ListC {
public:
    // With p_bDeleteMemory the list owns its strings (new[] arrays) and frees
    // them when it is destroyed; strings it refuses stay the caller's.
    sxk_StringListC(BooleanT p_bSorted, BooleanT p_bUnique, BooleanT p_bDeleteMemory);
    ~sxk_StringListC() override;
    // StrICmp of the two strings.
    int Compare(void* p_poItem1, void* p_poItem2) const override;

private:
    BooleanT m_bDeleteMemory;
};
