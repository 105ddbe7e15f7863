/*
 * Chooses the chain for a pooled connection and decides whether a stored one can serve a wanted
 * key. Protocol and user stay out of the hash, so HtHashMatch has to tell them apart within a
 * chain.
 */
#include "common/netlib/PersistHashTblC.h"

#include <cctype>

#include "common/netlib/PersistC.h"

PersistHashTblC::PersistHashTblC() : HashTblC(PersistC::KeyOffset(), false, nullptr, MaxSizeIndex) {}

PersistHashTblC::~PersistHashTblC() {}

UIntT PersistHashTblC::HtHash(UIntT size, const void* key) {
    const PersistFindT* k = static_cast<const PersistFindT*>(key);
    if (k == nullptr || size == 0) return 0;
    U32BitT h = 0;
    for (const char* p = k->Domain(); *p != '\0'; ++p) {
        const char c = static_cast<char>(tolower(static_cast<unsigned char>(*p)));
        // For "ab", h goes from 0 to 97 and then to 97 * 32 + 98 = 3202; port 80 makes it 3282,
        // which is slot 82 of 100.
        h = ((h << 5) | (h >> 27)) +
            static_cast<U32BitT>(static_cast<S32BitT>(static_cast<signed char>(c)));
    }
    h += k->Port();
    return h % size;
}

BooleanT PersistHashTblC::HtHashMatch(const void* wanted, const void* stored) {
    const PersistFindT* w = static_cast<const PersistFindT*>(wanted);
    const PersistFindT* s = static_cast<const PersistFindT*>(stored);
    if (w == nullptr || s == nullptr || !(*w == *s)) return false;
    if (s->user.empty()) return true;
    if (w->user == s->user) return true;
    // A connection logged in under one name is not given to a request that names another.
    if (!w->user.empty()) return false;
    return s->user == "anonymous";
}
