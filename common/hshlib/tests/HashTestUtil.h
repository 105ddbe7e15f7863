// Elements keyed by an int inside them, and a table of them.
#pragma once

#include "common/hshlib/HashTblC.h"

namespace hashtest {

// Counts destructions; unlinks itself like a well-behaved element.
class IntElemC : public HashElementC {
public:
    explicit IntElemC(int k, int t = 0) : key(k), tag(t) {}
    ~IntElemC() override {
        HeDeleteElement();
        ++s_destroyed;
    }
    int key;
    int tag;
    static int s_destroyed;
};

inline size_t intKeyOffset() {
    static const size_t offset = [] {
        IntElemC sample(0);
        return static_cast<size_t>(
            reinterpret_cast<const char*>(&sample.key) -
            reinterpret_cast<const char*>(static_cast<HashElementC*>(&sample)));
    }();
    return offset;
}

class IntTblC : public HashTblC {
public:
    explicit IntTblC(BooleanT owning, const UIntT* sizes = nullptr, UIntT rungs = MaxSizeIndex)
        : HashTblC(intKeyOffset(), owning, sizes, rungs) {}
    ~IntTblC() override {}
    UIntT HtHash(UIntT size, const void* key) override {
        return static_cast<UIntT>(*static_cast<const int*>(key)) % size;
    }
    BooleanT HtHashMatch(const void* a, const void* b) override {
        return *static_cast<const int*>(a) == *static_cast<const int*>(b);
    }
    UIntT chains() const { return *size_p; }
    void* find(int key) { return HtFind(&key); }
    BooleanT erase(int key, HashElementC** out = nullptr) { return HtDelete(&key, out); }
};

inline IntElemC* asInt(void* p) { return static_cast<IntElemC*>(static_cast<HashElementC*>(p)); }

}  // namespace hashtest
