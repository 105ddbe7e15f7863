// One bucket of a HashTableC.
#pragma once

#include "common/containr/ListLWC.h"

class HashTableC;

// The closure is the owning table. Buckets live in raw array storage and
// are moved by byte copy, which the marked-table end marker allows.
class HashListC : public ListLWC {
public:
    explicit HashListC(HashTableC* table) : ListLWC(table) {}
};
