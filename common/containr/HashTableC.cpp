#include "common/containr/HashTableC.h"

namespace {

inline HashValT rotr(HashValT v, unsigned n) { return (v >> n) | (v << (32u - n)); }

inline HashValT mixWord(HashValT h, HashValT w) {
    h ^= w;
    h = h * 1103515245u + 12345u;
    return rotr(h, 26) ^ w;
}

}  // namespace

HashValT HashTableC::hashString(const char* s) {
    HashValT h = 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
    while (*p != 0) {
        HashValT w = 0;
        for (unsigned shift = 0; shift < 32 && *p != 0; shift += 8) {
            w |= static_cast<HashValT>(*p++) << shift;
        }
        h = mixWord(h, w);
    }
    return h;
}

HashValT HashTableC::hashBlock(const char* p, size_t len) {
    HashValT h = 0;
    const unsigned char* b = reinterpret_cast<const unsigned char*>(p);
    while (len > 0) {
        size_t chunk = len < 4 ? len : 4;
        HashValT w = 0;
        for (size_t i = 0; i < chunk; ++i) {
            w = (w << 8) | b[i];
        }
        h = mixWord(h, w);
        b += chunk;
        len -= chunk;
    }
    return h;
}
