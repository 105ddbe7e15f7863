#include "tracker/trklib/TrkFingerprintElemC.h"

#include <atomic>
#include <cstdint>
#include <new>

#include "common/string/impl/StringImplC.h"
#include "tracker/trklib/TrkInventoryEntityC.h"
#include "tracker/trklib/TrkPoison.h"

namespace {

constexpr size_t c_Digits = TrkFingerprintElemC::c_Digits;

// The key's body, behind the entry in its block, with the digits and a zero
// behind its fields.
class KeyBodyC final : public StringImplC {
public:
    explicit KeyBodyC(const char* digits)
        : StringImplC(reinterpret_cast<const U8BitT*>(digits), c_Digits,
                      static_cast<long>(c_Digits), TextRoomT{c_Digits + 1}) {}

    static void* operator new(size_t, void* at) { return at; }
    // The last reference gone: the whole block.
    static void operator delete(void* p);
};

// Where the body starts in the block, and the block's size.
constexpr size_t c_BodyAt =
    (sizeof(TrkFingerprintElemC) + alignof(KeyBodyC) - 1) / alignof(KeyBodyC) * alignof(KeyBodyC);
// Then the maker's word.
constexpr size_t c_TagAt = (c_BodyAt + sizeof(KeyBodyC) + c_Digits + 1 + 3) / 4 * 4;
constexpr size_t c_BlockBytes = c_TagAt + sizeof(uint32_t);
static_assert(sizeof(KeyBodyC) == sizeof(StringImplC), "the digits lie where the body's inline text does");

// Slabs are aligned to their size, so that a block finds its slab's head.
// The head counts the slab's blocks not yet gone, and one for the source
// while it cuts the slab.
constexpr size_t c_SlabBytes = 64 * 1024;
constexpr size_t c_HeadBytes = 64;
constexpr size_t c_BlockStep = (c_BlockBytes + 15) / 16 * 16;
struct SlabHeadT {
    std::atomic<size_t> m_Held;
};
static_assert(sizeof(SlabHeadT) <= c_HeadBytes, "the head fits before the first block");

SlabHeadT* headOf(const void* inSlab) {
    return reinterpret_cast<SlabHeadT*>(reinterpret_cast<uintptr_t>(inSlab) & ~uintptr_t{c_SlabBytes - 1});
}

void drop(SlabHeadT* head) {
    if (head->m_Held.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    head->~SlabHeadT();
    TRK_UNPOISON(head, c_SlabBytes);
    ::operator delete(static_cast<void*>(head), std::align_val_t{c_SlabBytes});
}

char* cut(char*& slab, char*& next, char*& end) {
    if (static_cast<size_t>(end - next) < c_BlockStep) {
        if (slab != nullptr) drop(headOf(slab));
        slab = static_cast<char*>(::operator new(c_SlabBytes, std::align_val_t{c_SlabBytes}));
        new (slab) SlabHeadT{{1}};
        next = slab + c_HeadBytes;
        end = slab + c_SlabBytes;
        TRK_POISON(next, static_cast<size_t>(end - next));
    }
    char* block = next;
    next += c_BlockStep;
    headOf(slab)->m_Held.fetch_add(1, std::memory_order_relaxed);
    TRK_UNPOISON(block, c_BlockStep);
    return block;
}

void KeyBodyC::operator delete(void* p) {
    char* block = static_cast<char*>(p) - c_BodyAt;
    TRK_POISON(block, c_BlockStep);
    drop(headOf(block));
}

KeyBodyC* bodyOf(void* entry) {
    return std::launder(reinterpret_cast<KeyBodyC*>(static_cast<char*>(entry) + c_BodyAt));
}

}  // namespace

TrkFingerprintElemC::SourceT::~SourceT() {
    if (m_Slab != nullptr) drop(headOf(m_Slab));
}

TrkFingerprintElemC* TrkFingerprintElemC::Make(const char* digits, TrkInventoryEntityC* entity,
                                               bool adopt, SourceT& source) {
    char* block = cut(source.m_Slab, source.m_Next, source.m_End);
    KeyBodyC* body = new (block + c_BodyAt) KeyBodyC(digits);
    body->AddRef();  // the entry's own, for its storage
    if (!adopt) entity->AddRef();
    new (block + c_TagAt) uint32_t(0);
    return new (block) TrkFingerprintElemC(StringC(*body), entity);
}

uint32_t& TrkFingerprintElemC::Tag() {
    return *std::launder(reinterpret_cast<uint32_t*>(reinterpret_cast<char*>(this) + c_TagAt));
}

void TrkFingerprintElemC::operator delete(void* p) {
    if (p != nullptr) bodyOf(p)->Release();
}
