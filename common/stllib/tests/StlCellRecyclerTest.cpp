// The recycled cells of the list nodes and bit-set flags.
#include <cstdint>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/stllib/stl_BitsetC.h"
#include "common/stllib/stl_CellRecycler.h"
#include "common/stllib/stl_ListC.h"

#if !defined(__SANITIZE_THREAD__)
TEST(StlCellRecyclerTest, AFreedCellIsHandedOutAgain) {
    void* first = stl_CellAllocate();
    stl_CellFree(first);
    void* second = stl_CellAllocate();
    EXPECT_EQ(first, second);
    stl_CellFree(second);
    stl_CellFree(nullptr);
}
#endif

#if defined(__SANITIZE_ADDRESS__)
TEST(StlCellRecyclerTest, AKeptCellStaysPoisoned) {
    char* cell = static_cast<char*>(stl_CellAllocate());
    stl_CellFree(cell);
    EXPECT_DEATH(cell[c_StlCellSize - 1] = 'x', "use-after-poison");
}
#endif

TEST(StlCellRecyclerTest, ListsAndBitSetsBuiltOnManyThreadsReleaseEverything) {
    // Each thread builds and tears down lists whose cells it then keeps; a
    // thread's cells go back when it ends (the leak checker sees any that do
    // not), cells freed on another thread than made them included.
    std::vector<stl_BitsetC*> handedOver;
    for (int i = 0; i < 64; ++i) handedOver.push_back(new stl_BitsetC());
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &handedOver] {
            for (int round = 0; round < 50; ++round) {
                stl_ListC list;
                for (int i = 0; i < 100; ++i) list.insert(reinterpret_cast<void*>(uintptr_t(i + 1)));
                stl_BitsetC bits;
                stl_BitsetC copy(bits);
                copy |= bits;
                EXPECT_EQ(0u, copy.to_ulong());
            }
            for (int i = t; i < 64; i += 4) delete handedOver[i];
        });
    }
    for (std::thread& thread : threads) thread.join();
}
