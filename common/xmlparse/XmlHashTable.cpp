#include "common/xmlparse/XmlHashTable.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr uint64_t c_InitialSize = 64;

// One malloc of count * size bytes, zero-filled; null on overflow or failure.
void* correct_calloc(size_t count, size_t size) {
    if (size != 0 && count > SIZE_MAX / size) return nullptr;
    void* p = std::malloc(count * size);
    if (p) std::memset(p, 0, count * size);
    return p;
}

uint64_t hash(KEY s) {
    uint64_t h = 0;
    for (; *s; ++s) h = h * 33 + static_cast<unsigned char>(*s);
    return h;
}

bool keyeq(KEY s1, KEY s2) { return std::strcmp(s1, s2) == 0; }

// The slot holding name, or the empty slot where the downward probe from its
// hash stops.
uint64_t probe(NAMED* const* v, uint64_t size, KEY name, uint64_t h) {
    uint64_t i = h & (size - 1);
    while (v[i] && !keyeq(name, v[i]->name)) i = (i == 0 ? size : i) - 1;
    return i;
}

// Doubles the slot array; false (table unchanged) when it cannot be had.
bool grow(HASH_TABLE* table) {
    if (table->size > SIZE_MAX / 2 / sizeof(NAMED*)) return false;
    uint64_t newSize = table->size * 2;
    NAMED** v = static_cast<NAMED**>(correct_calloc(static_cast<size_t>(newSize), sizeof(NAMED*)));
    if (!v) return false;
    for (uint64_t i = 0; i < table->size; ++i) {
        NAMED* rec = table->v[i];
        if (rec) v[probe(v, newSize, rec->name, hash(rec->name))] = rec;
    }
    std::free(table->v);
    table->v = v;
    table->size = newSize;
    table->usedLim = newSize / 2;
    return true;
}

}  // namespace

void hashTableInit(HASH_TABLE* table) {
    table->v = nullptr;
    table->size = 0;
    table->used = 0;
    table->usedLim = 0;
}

NAMED* hashTableLookup(HASH_TABLE* table, KEY name, size_t createSize) {
    uint64_t h = hash(name);
    uint64_t i = 0;
    // A record must at least hold its name.
    bool canCreate = createSize >= sizeof(NAMED);
    if (table->size == 0) {
        if (!canCreate) return nullptr;
        NAMED** v = static_cast<NAMED**>(correct_calloc(c_InitialSize, sizeof(NAMED*)));
        if (!v) return nullptr;
        table->v = v;
        table->size = c_InitialSize;
        table->usedLim = c_InitialSize / 2;
        i = h & (c_InitialSize - 1);
    } else {
        i = probe(table->v, table->size, name, h);
        if (table->v[i]) return table->v[i];
        if (!canCreate) return nullptr;
        if (table->used == table->usedLim) {
            if (!grow(table)) return nullptr;
            i = probe(table->v, table->size, name, h);
        }
    }
    NAMED* rec = static_cast<NAMED*>(correct_calloc(1, createSize));
    if (!rec) return nullptr;
    rec->name = name;
    table->v[i] = rec;
    ++table->used;
    return rec;
}

void hashTableDestroy(HASH_TABLE* table) {
    for (uint64_t i = 0; i < table->size; ++i) std::free(table->v[i]);
    std::free(table->v);
}

void hashTableIterInit(HASH_TABLE_ITER* iter, const HASH_TABLE* table) {
    iter->p = table->v;
    iter->end = table->v ? table->v + table->size : nullptr;
}

NAMED* hashTableIterNext(HASH_TABLE_ITER* iter) {
    while (iter->p != iter->end) {
        NAMED* rec = *iter->p++;
        if (rec) return rec;
    }
    return nullptr;
}
