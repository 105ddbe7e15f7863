#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "common/containr/ThreadSpecificPointerM.h"

static_assert(sizeof(ThreadSpecificPointerM<int>) == sizeof(pthread_key_t), "one key");

namespace {

std::atomic<int> g_cleaned{0};

struct ValueT {
    int n;
    ~ValueT() { ++g_cleaned; }
};

TEST(ThreadSpecificPointerM, EachThreadHasItsOwnValue) {
    ThreadSpecificPointerM<ValueT> tsp(ThreadSpecificPointerM<ValueT>::DefaultCleanupFunc);
    EXPECT_EQ(nullptr, tsp.obj());
    ValueT mine{1};
    tsp = &mine;
    EXPECT_EQ(1, tsp->n);
    int seenInThread = -1;
    bool startedNull = false;
    std::thread t([&] {
        startedNull = tsp.obj() == nullptr;
        tsp = new ValueT{2};
        seenInThread = tsp->n;
    });
    t.join();
    EXPECT_TRUE(startedNull);
    EXPECT_EQ(2, seenInThread);
    EXPECT_EQ(1, g_cleaned.load());  // the ended thread's value went to the cleanup
    EXPECT_EQ(&mine, tsp.obj());
    tsp = nullptr;
}

TEST(ThreadSpecificPointerM, NoCleanupLeavesValuesAlone) {
    ThreadSpecificPointerM<ValueT> tsp;
    ValueT shared{3};
    g_cleaned = 0;
    std::thread t([&] { tsp = &shared; });
    t.join();
    EXPECT_EQ(0, g_cleaned.load());
    EXPECT_EQ(nullptr, tsp.obj());
}

}  // namespace
