/*
 * Keeps pairs of copied texts in a list that holds them by pointer: Add allocates each pair and
 * the destructor frees it.
 */
#include "sxklib/sxk_RStringListC.h"

#include "common/cmnlib/CmnString.h"

sxk_RSLelementT::sxk_RSLelementT(const char* p_s1, const char* p_s2)
    : m_s1(StrDup(p_s1)), m_s2(StrDup(p_s2)) {}

sxk_RSLelementT::~sxk_RSLelementT() {
    delete[] m_s1;
    delete[] m_s2;
}

sxk_RStringListC::sxk_RStringListC() : sxk_ListC(false, false) {}

sxk_RStringListC::~sxk_RStringListC() {
    while (!IsEmpty()) {
        auto* pair = static_cast<sxk_RSLelementT*>(Head()->poItem);
        // Must shorten the list, or the next round would meet the freed pair at the head.
        Delete(pair);
        delete pair;
    }
}

void sxk_RStringListC::Add(const char* p_s1, const char* p_s2) {
    sxk_ListC::Add(new sxk_RSLelementT(p_s1, p_s2));
}
