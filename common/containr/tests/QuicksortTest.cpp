#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "common/containr/quicksort.h"

namespace {

struct RecordT {
    int key;
    int tag;  // original position, to see where equal keys went
};

struct CounterT {
    size_t calls = 0;
};

int byKey(void* closure, const void* a, const void* b) {
    ++static_cast<CounterT*>(closure)->calls;
    int x = static_cast<const RecordT*>(a)->key;
    int y = static_cast<const RecordT*>(b)->key;
    return x < y ? -1 : (y < x ? 1 : 0);
}

std::vector<RecordT> records(const std::vector<int>& keys) {
    std::vector<RecordT> v;
    for (size_t i = 0; i < keys.size(); ++i) v.push_back({keys[i], static_cast<int>(i)});
    return v;
}

std::vector<int> tags(const std::vector<RecordT>& v) {
    std::vector<int> t;
    for (const auto& r : v) t.push_back(r.tag);
    return t;
}

void sortRecords(std::vector<RecordT>& v, CounterT& counter) {
    quicksort(v.data(), v.size(), sizeof(RecordT), byKey, &counter);
}

TEST(quicksort, ZeroAndOneElementAreLeftAlone) {
    CounterT counter;
    quicksort(nullptr, 0, sizeof(RecordT), byKey, &counter);
    std::vector<RecordT> one = records({7});
    sortRecords(one, counter);
    EXPECT_EQ(7, one[0].key);
    EXPECT_EQ(0u, counter.calls);
}

TEST(quicksort, EqualElementsFollowTheDocumentedSteps) {
    struct CaseT {
        size_t count;
        std::vector<int> expected_tags;
    };
    const CaseT cases[] = {
        {2, {0, 1}},
        {4, {0, 1, 2, 3}},
        {5, {0, 3, 2, 1, 4}},  // second and fourth exchanged: not stable
    };
    for (const auto& c : cases) {
        std::vector<RecordT> v = records(std::vector<int>(c.count, 1));
        CounterT counter;
        sortRecords(v, counter);
        EXPECT_EQ(c.expected_tags, tags(v)) << c.count;
    }
}

TEST(quicksort, SortsLikeTheStandardLibrary) {
    std::mt19937 rng(12345);
    for (size_t n : {2u, 3u, 5u, 6u, 7u, 31u, 100u, 1000u, 4097u}) {
        for (int range : {2, 10, 1000000}) {
            std::uniform_int_distribution<int> dist(0, range);
            std::vector<int> keys(n);
            for (int& k : keys) k = dist(rng);
            std::vector<RecordT> v = records(keys);
            CounterT counter;
            sortRecords(v, counter);
            std::sort(keys.begin(), keys.end());
            for (size_t i = 0; i < n; ++i) ASSERT_EQ(keys[i], v[i].key) << n << "/" << range;
            std::vector<int> t = tags(v);
            std::sort(t.begin(), t.end());
            for (size_t i = 0; i < n; ++i) ASSERT_EQ(static_cast<int>(i), t[i]);  // a permutation
        }
    }
}

TEST(quicksort, ManyEqualAndOrderedInputsStayNearNLogN) {
    const size_t n = 100000;
    const size_t bound = 4 * n * 17;  // a few comparisons per element per level
    std::vector<std::vector<int>> inputs(4, std::vector<int>(n));
    for (size_t i = 0; i < n; ++i) {
        inputs[0][i] = 1;                            // all equal
        inputs[1][i] = static_cast<int>(i % 3);      // few distinct keys
        inputs[2][i] = static_cast<int>(i);          // ascending
        inputs[3][i] = static_cast<int>(n - i);      // descending
    }
    for (size_t k = 0; k < inputs.size(); ++k) {
        std::vector<RecordT> v = records(inputs[k]);
        CounterT counter;
        sortRecords(v, counter);
        EXPECT_LT(counter.calls, bound) << "input " << k;
        EXPECT_TRUE(std::is_sorted(v.begin(), v.end(),
                                   [](const RecordT& a, const RecordT& b) { return a.key < b.key; }))
            << "input " << k;
    }
}

// A comparison that answers at random must not make the sort read or write
// outside the array (the sanitizer build checks every access).
TEST(quicksort, InconsistentComparisonStaysInBounds) {
    std::mt19937 rng(7);
    for (size_t n : {5u, 6u, 17u, 500u}) {
        std::vector<RecordT> v = records(std::vector<int>(n, 0));
        quicksort(
            v.data(), v.size(), sizeof(RecordT),
            [](void* closure, const void*, const void*) {
                return static_cast<int>((*static_cast<std::mt19937*>(closure))() % 3) - 1;
            },
            &rng);
        std::vector<int> t = tags(v);
        std::sort(t.begin(), t.end());
        for (size_t i = 0; i < n; ++i) ASSERT_EQ(static_cast<int>(i), t[i]);
    }
}

TEST(quicksort, OddElementSizes) {
    struct Rec3T {
        unsigned char b[3];
    };
    std::vector<Rec3T> v;
    for (int i = 0; i < 50; ++i) {
        unsigned char k = static_cast<unsigned char>((i * 37) % 50);
        v.push_back({{k, static_cast<unsigned char>(k + 1), static_cast<unsigned char>(k + 2)}});
    }
    quicksort(
        v.data(), v.size(), sizeof(Rec3T),
        [](void*, const void* a, const void* b) { return std::memcmp(a, b, 3); }, nullptr);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(i, v[i].b[0]);
        EXPECT_EQ(i + 2, v[i].b[2]);
    }
}

}  // namespace
