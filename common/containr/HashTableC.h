// Intrusive chained hash table growing by linear hashing.
#pragma once

#include <cstddef>
#include <cstdint>

typedef uint32_t HashValT;  // hash value
typedef const void* HashKeyCP;  // key, interpreted only by hashOf and matches

class HashTableC {
public:
    // Byte hashes of a NUL-terminated string and of a block (0 when empty).
    // They order the bytes of a word oppositely, so they differ for one text.
    static HashValT hashString(const char* s);
    static HashValT hashBlock(const char* p, size_t len);
};
