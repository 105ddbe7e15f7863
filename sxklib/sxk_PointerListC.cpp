#include "sxklib/sxk_PointerListC.h"

#include <functional>

sxk_PointerListC::~sxk_PointerListC() = default;

int sxk_PointerListC::Compare(void* p_poItem1, void* p_poItem2) const {
    // std::less gives a total order over unrelated pointers.
    if (std::less<void*>()(p_poItem1, p_poItem2)) return -1;
    return std::less<void*>()(p_poItem2, p_poItem1) ? 1 : 0;
}
