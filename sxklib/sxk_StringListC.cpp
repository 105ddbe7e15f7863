/*
 * Orders strings by StrICmp and, when told to own them, frees them at destruction.
 */
#include "sxklib/sxk_StringListC.h"

#include "common/cmnlib/CmnString.h"

sxk_StringListC::sxk_StringListC(BooleanT p_bSorted, BooleanT p_bUnique, BooleanT p_bDeleteMemory)
    : sxk_ListC(p_bSorted, p_bUnique), m_bDeleteMemory(p_bDeleteMemory) {}

sxk_StringListC::~sxk_StringListC() {
    if (!m_bDeleteMemory) return;
    while (!IsEmpty()) {
        char* item = static_cast<char*>(Head()->poItem);
        // Taken out before its bytes are freed, so the list never holds a dangling string.
        Delete(item);
        delete[] item;
    }
}

int sxk_StringListC::Compare(void* p_poItem1, void* p_poItem2) const {
    return StrICmp(static_cast<const char*>(p_poItem1), static_cast<const char*>(p_poItem2));
}
