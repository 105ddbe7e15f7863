#include "common/hshlib/StringHashTblC.h"

#include <cstring>
#include <vector>

namespace {

// The elements the table makes itself, told apart from the caller's.
class OwnStringElementC : public StringHashElementC {
public:
    explicit OwnStringElementC(const char* text) : StringHashElementC(text) {}
};

bool madeByTable(const HashElementC* element) {
    return dynamic_cast<const OwnStringElementC*>(element) != nullptr;
}

const StringHashElementC* elementAt(const void* key) {
    return static_cast<const StringHashElementC*>(static_cast<const HashElementC*>(key));
}

}  // namespace

StringHashTblC::StringHashTblC() : HashTblC(0, false, nullptr, MaxSizeIndex) {}

StringHashTblC::~StringHashTblC() { dropOwnElements(); }

UIntT StringHashTblC::HtHash(UIntT size, const void* key) {
    U32BitT h = 0;
    for (const char* p = elementAt(key)->GetString(); *p != '\0'; ++p) {
        h = ((h << 5) | (h >> 27)) +
            static_cast<U32BitT>(static_cast<S32BitT>(static_cast<int8_t>(*p)));
    }
    return h % size;
}

BooleanT StringHashTblC::HtHashMatch(const void* a, const void* b) {
    return strcmp(elementAt(a)->GetString(), elementAt(b)->GetString()) == 0;
}

BooleanT StringHashTblC::HtAdd(const char* text) {
    return HtAdd(new OwnStringElementC(text), nullptr);
}

void* StringHashTblC::HtFind(const char* text) {
    StringHashElementC probe(text);
    return HashTblC::HtFind(static_cast<const HashElementC*>(&probe));
}

BooleanT StringHashTblC::HtAdd(HashElementC* body_p, HashElementC** old_body_pp) {
    HashElementC* old_p = nullptr;
    const BooleanT done = HashTblC::HtAdd(body_p, &old_p);
    if (old_body_pp != nullptr) {
        *old_body_pp = old_p;
    } else if (old_p != nullptr && madeByTable(old_p)) {
        delete old_p;
    }
    return done;
}

BooleanT StringHashTblC::HtDelete(const void* key_p, HashElementC** del_body_pp) {
    HashElementC* removed_p = nullptr;
    const BooleanT done = HashTblC::HtDelete(key_p, &removed_p);
    if (del_body_pp != nullptr) {
        *del_body_pp = removed_p;
    } else if (removed_p != nullptr && madeByTable(removed_p)) {
        delete removed_p;
    }
    return done;
}

BooleanT StringHashTblC::HtDeleteByAddress(const HashElementC* item_p) {
    const bool own = item_p != nullptr && item_p->ToTable() == this && madeByTable(item_p);
    const BooleanT done = HashTblC::HtDeleteByAddress(item_p);
    if (own && item_p->he_link_p == nullptr) delete item_p;
    return done;
}

void StringHashTblC::HtClear(BooleanT can_delete) {
    dropOwnElements();
    HashTblC::HtClear(can_delete);
}

void StringHashTblC::dropOwnElements() {
    std::vector<HashElementC*> own;
    ResetIterator();
    while (void* element = (*this)()) {
        HashElementC* element_p = static_cast<HashElementC*>(element);
        if (madeByTable(element_p)) own.push_back(element_p);
    }
    for (HashElementC* element_p : own) {
        HtDeleteElement(element_p);
        delete element_p;
    }
}
