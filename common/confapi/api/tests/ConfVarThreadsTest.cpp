// Eight threads read and set shared and separate variables at once (also
// built alone under ThreadSanitizer).
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/confapi/api/ConfVarBooleanC.h"
#include "common/confapi/api/ConfVarInt32C.h"
#include "common/confapi/api/ConfVarStringArrayC.h"
#include "common/confapi/api/ConfVarStringC.h"
#include "common/confapi/api/ConfigurationI.h"
#include "common/string/api/StringArrayC.h"

namespace {

StringC text(const std::string& s) { return StringC(s.c_str(), StringC::CC_UTF8); }

TEST(ConfVarThreadsTest, ReadersAndWritersShareTheCache) {
    cmntest::TempDirT dir;
    ConfRegistryI* store = getConfiguration(1)->registry();
    ASSERT_TRUE(cmntest::writeFile(dir.file("m.ini"), "[Corvane\\Threads]\nShared=start\n"));
    ASSERT_TRUE(cmntest::writeFile(dir.file("u.ini"), ""));
    ASSERT_EQ(store->AddIniFile(text(dir.file("m.ini")), text("HKLM"), text("Software\\Corvane Corp")), 0);
    ASSERT_EQ(store->AddIniFile(text(dir.file("u.ini")), text("HKCU"), text("Software\\Corvane Corp")), 0);

    ConfVarC company(nullptr, "SOFTWARE\\Corvane Corp", nullptr, nullptr, 0xD8, true);
    ConfVarC product(&company, "Corvane", nullptr, nullptr, 0xD8, true);
    ConfVarC key(&product, "Threads", nullptr, nullptr, 0xD8, false);
    ConfVarStringC shared(&key, nullptr, "Shared", nullptr, 0xDA, false, nullptr, nullptr, text("d"));
    ConfVarInt32C counter(&key, nullptr, "Counter", nullptr, 0xDA, false, nullptr, nullptr, 1, 0, 50);
    ConfVarStringArrayC list(&key, nullptr, "List", nullptr, 0xDA, false, nullptr, nullptr, nullptr);
    std::vector<std::unique_ptr<ConfVarBooleanC>> own;
    for (int t = 0; t < 8; ++t) {
        own.emplace_back(new ConfVarBooleanC(&key, nullptr, ("Own" + std::to_string(t)).c_str(),
                                             nullptr, 0xDA, false, nullptr, nullptr, false));
    }

    std::atomic<int> bad{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 300; ++i) {
                if (shared.get().isEmpty()) ++bad;
                const int n = counter.get();
                if (n < 0 || n > 50) ++bad;
                if (i % 30 == 0) {
                    (void)counter.set(t * 10 + i % 7);
                    (void)own[t]->set(i % 60 == 0);
                    (void)shared.set(text("from " + std::to_string(t)));
                }
                (void)own[t]->get();
                delete list.get();
            }
        });
    }
    for (std::thread& th : threads) th.join();
    EXPECT_EQ(bad.load(), 0);
    EXPECT_FALSE(shared.get().isEmpty());
}

}  // namespace
