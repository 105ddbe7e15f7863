#include "tracker/trklib/TrkFingerprintElemC.h"

#include <new>

#include "common/string/impl/StringImplC.h"
#include "tracker/trklib/TrkInventoryEntityC.h"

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
constexpr size_t c_BlockBytes = c_BodyAt + sizeof(KeyBodyC) + c_Digits + 1;
static_assert(sizeof(KeyBodyC) == sizeof(StringImplC), "the digits lie where the body's inline text does");

void KeyBodyC::operator delete(void* p) { ::operator delete(static_cast<char*>(p) - c_BodyAt); }

KeyBodyC* bodyOf(void* entry) {
    return std::launder(reinterpret_cast<KeyBodyC*>(static_cast<char*>(entry) + c_BodyAt));
}

}  // namespace

TrkFingerprintElemC* TrkFingerprintElemC::Make(const char* digits, TrkInventoryEntityC* entity,
                                               bool adopt) {
    char* block = static_cast<char*>(::operator new(c_BlockBytes));
    KeyBodyC* body = new (block + c_BodyAt) KeyBodyC(digits);
    body->AddRef();  // the entry's own, for its storage
    if (!adopt) entity->AddRef();
    return new (block) TrkFingerprintElemC(StringC(*body), entity);
}

void TrkFingerprintElemC::operator delete(void* p) {
    if (p != nullptr) bodyOf(p)->Release();
}
