#include "common/stllib/stl_BitsetC.h"

#include <cstdint>

#include "common/stllib/stl_CellRecycler.h"

namespace {

unsigned char* newCell(unsigned char value) {
    unsigned char* cell = static_cast<unsigned char*>(stl_CellAllocate());
    *cell = value;
    return cell;
}

// The bits' cells belong to the set: copies get cells of their own and
// destruction frees them.
class BitCellManagerC : public stl_ObjectMemoryManagerI {
  public:
    void* Allocate(void* object) override {
        return object != nullptr ? newCell(*static_cast<unsigned char*>(object)) : nullptr;
    }
    void Deallocate(void* object) override { stl_CellFree(object); }
    stl_ObjectMemoryManagerI* Clone() override { return new BitCellManagerC(); }
};

unsigned char& cell(const stl_ListItemS* node) { return *static_cast<unsigned char*>(node->pItem); }

}  // namespace

stl_BitsetC::stl_BitsetC() : stl_ListC(new BitCellManagerC(), nullptr, 0, 0) { addBits(32); }

stl_BitsetC::stl_BitsetC(int n) : stl_ListC(new BitCellManagerC(), nullptr, 0, 0) { addBits(n); }

void stl_BitsetC::addBits(int n) {
    for (int i = 0; i < n; ++i) insert(newCell(0));
}

stl_BitsetC& stl_BitsetC::operator=(const stl_BitsetC& other) {
    if (this == &other || m_pHead == nullptr || other.m_pHead == nullptr) return *this;
    const stl_ListItemS* from = other.m_pHead;
    for (stl_ListItemS* to = m_pHead; to != nullptr; to = to->pNext) {
        cell(to) = from != nullptr ? cell(from) : 0;
        if (from != nullptr) from = from->pNext;
    }
    return *this;
}

stl_BitsetC& stl_BitsetC::operator|=(const stl_BitsetC& other) {
    const stl_ListItemS* from = other.m_pHead;
    for (stl_ListItemS* to = m_pHead; to != nullptr && from != nullptr;
         to = to->pNext, from = from->pNext) {
        if (cell(from) != 0) cell(to) = 1;
    }
    return *this;
}

unsigned long stl_BitsetC::to_ulong() const {
    unsigned long sum = 0;
    int i = 0;
    for (const stl_ListItemS* p = m_pHead; p != nullptr; p = p->pNext, ++i) {
        // Shifted unsigned, then taken as signed 32-bit and widened: the
        // shift never reaches the sign bit of a signed number.
        uint32_t shifted = static_cast<uint32_t>(cell(p) != 0 ? 1 : 0) << (i % 32);
        sum += static_cast<unsigned long>(static_cast<long>(static_cast<int32_t>(shifted)));
    }
    return sum;
}
