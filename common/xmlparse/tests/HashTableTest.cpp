// The name hash table: creation, growth at the 33rd record, probing,
// iteration.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "common/xmlparse/XmlHashTable.h"

namespace {

struct Entry {
    NAMED head;
    int value;
};

uint64_t hashOf(const char* s) {
    uint64_t h = 0;
    for (; *s; ++s) h = h * 33 + static_cast<unsigned char>(*s);
    return h;
}

// Slot of a stored record.
uint64_t slotOf(const HASH_TABLE& t, const NAMED* rec) {
    for (uint64_t i = 0; i < t.size; ++i) {
        if (t.v[i] == rec) return i;
    }
    return UINT64_MAX;
}

TEST(HashTable, LookupWithoutCreationInANewTable) {
    HASH_TABLE t;
    hashTableInit(&t);
    EXPECT_EQ(hashTableLookup(&t, "a", 0), nullptr);
    EXPECT_EQ(t.v, nullptr);
    EXPECT_EQ(t.size, 0u);
    HASH_TABLE_ITER it;
    hashTableIterInit(&it, &t);
    EXPECT_EQ(hashTableIterNext(&it), nullptr);
    hashTableDestroy(&t);
}

TEST(HashTable, GrowsAtThe33rdCreation) {
    std::vector<std::string> keys;
    for (int i = 0; i < 100; ++i) keys.push_back("key" + std::to_string(i));
    HASH_TABLE t;
    hashTableInit(&t);
    for (int i = 0; i < 33; ++i) {
        Entry* e = reinterpret_cast<Entry*>(hashTableLookup(&t, keys[i].c_str(), sizeof(Entry)));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->head.name, keys[i].c_str());
        EXPECT_EQ(e->value, 0);
        e->value = i + 1;
        if (i < 32) {
            EXPECT_EQ(t.size, 64u) << i;
            EXPECT_EQ(t.usedLim, 32u);
        }
    }
    EXPECT_EQ(t.size, 128u);
    EXPECT_EQ(t.usedLim, 64u);
    EXPECT_EQ(t.used, 33u);
    for (int i = 0; i < 33; ++i) {
        Entry* e = reinterpret_cast<Entry*>(hashTableLookup(&t, keys[i].c_str(), 0));
        ASSERT_NE(e, nullptr) << keys[i];
        EXPECT_EQ(e->value, i + 1);
    }
    EXPECT_EQ(hashTableLookup(&t, "absent", 0), nullptr);
    for (int i = 33; i < 100; ++i) {
        ASSERT_NE(hashTableLookup(&t, keys[i].c_str(), sizeof(Entry)), nullptr);
    }
    EXPECT_EQ(t.size, 256u);
    EXPECT_LE(t.used * 2, t.size);
    hashTableDestroy(&t);
}

TEST(HashTable, SameKeyReturnsTheFirstRecord) {
    HASH_TABLE t;
    hashTableInit(&t);
    std::string a1 = "name", a2 = "name";  // equal text, different pointers
    NAMED* first = hashTableLookup(&t, a1.c_str(), sizeof(Entry));
    NAMED* again = hashTableLookup(&t, a2.c_str(), sizeof(Entry));
    EXPECT_EQ(first, again);
    EXPECT_EQ(again->name, a1.c_str());
    EXPECT_EQ(t.used, 1u);
    EXPECT_EQ(hashTableLookup(&t, "name", 0), first);
    hashTableDestroy(&t);
}

// "a" and "a" + 64 zero-hash steps: pick two keys whose hashes agree in the
// low six bits; the second lands in the slot below, wrapping from 0.
TEST(HashTable, CollisionsProbeDownwardsAndWrap) {
    std::vector<std::string> pool;
    for (int i = 0; i < 5000; ++i) pool.push_back("k" + std::to_string(i));
    const std::string* atZero[2] = {nullptr, nullptr};
    int found = 0;
    for (const std::string& k : pool) {
        if ((hashOf(k.c_str()) & 63) == 0 && found < 2) atZero[found++] = &k;
    }
    ASSERT_EQ(found, 2);
    HASH_TABLE t;
    hashTableInit(&t);
    NAMED* r1 = hashTableLookup(&t, atZero[0]->c_str(), sizeof(Entry));
    NAMED* r2 = hashTableLookup(&t, atZero[1]->c_str(), sizeof(Entry));
    ASSERT_NE(r1, nullptr);
    ASSERT_NE(r2, nullptr);
    EXPECT_EQ(slotOf(t, r1), 0u);
    EXPECT_EQ(slotOf(t, r2), 63u);
    EXPECT_EQ(hashTableLookup(&t, atZero[1]->c_str(), 0), r2);
    EXPECT_EQ(hashTableLookup(&t, atZero[0]->c_str(), 0), r1);
    hashTableDestroy(&t);
}

TEST(HashTable, IterationReturnsEveryRecordOnce) {
    std::vector<std::string> keys;
    for (int i = 0; i < 40; ++i) keys.push_back("n" + std::to_string(i));
    HASH_TABLE t;
    hashTableInit(&t);
    for (const std::string& k : keys)
        ASSERT_NE(hashTableLookup(&t, k.c_str(), sizeof(NAMED)), nullptr);
    HASH_TABLE_ITER it;
    hashTableIterInit(&it, &t);
    std::set<std::string> seen;
    size_t n = 0;
    while (NAMED* rec = hashTableIterNext(&it)) {
        seen.insert(rec->name);
        ++n;
    }
    EXPECT_EQ(n, keys.size());
    EXPECT_EQ(seen.size(), keys.size());
    EXPECT_EQ(hashTableIterNext(&it), nullptr);
    hashTableDestroy(&t);
    // After destruction the table is set up again before use.
    hashTableInit(&t);
    EXPECT_EQ(hashTableLookup(&t, "n1", 0), nullptr);
    hashTableDestroy(&t);
}

TEST(HashTable, RecordTooSmallForItsNameIsRefused) {
    HASH_TABLE t;
    hashTableInit(&t);
    EXPECT_EQ(hashTableLookup(&t, "a", 1), nullptr);
    EXPECT_EQ(t.used, 0u);
    hashTableDestroy(&t);
}

}  // namespace
