// The first store lookup made on several threads at once publishes one
// store to all of them (built alone under ThreadSanitizer). The store itself
// serves one thread at a time, so keys are opened only after the race.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "common/confapi/api/ConfigurationI.h"
#include "common/reglib/RegKeyC.h"

TEST(RegKeyThreads, FirstLookupRaces) {
    constexpr int c_threads = 8;
    for (int round = 0; round < 20; ++round) {
        // Forget the lookup, so that the threads race to make it again.
        RegKeyC::m_TriedReg.zero();
        std::atomic<int> ready{0};
        std::vector<ConfRegistryI*> seen(c_threads, nullptr);
        std::vector<std::thread> threads;
        for (int t = 0; t < c_threads; ++t) {
            threads.emplace_back([t, &ready, &seen] {
                ready.fetch_add(1);
                while (ready.load() < c_threads) {
                }
                seen[t] = RegKeyC::GetRegistry();
            });
        }
        for (std::thread& t : threads) t.join();
        for (ConfRegistryI* reg : seen) EXPECT_EQ(reg, getConfiguration(1)->registry());
        RegKeyC key(HKEY_LOCAL_MACHINE, "Software\\Nowhere");
        EXPECT_EQ(getConfiguration(1)->registry(), RegKeyC::GetRegistry());
    }
}
