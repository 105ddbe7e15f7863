// The 5-second cache of the scalar variables: freshness at its edges, store
// changes unseen inside the window, one refresh for many reads, and the
// values set, restored and removed.
#include <gtest/gtest.h>

#include "common/confapi/api/ConfVarBooleanC.h"
#include "common/confapi/api/ConfVarInt32C.h"
#include "common/confapi/api/ConfVarStringC.h"
#include "common/confapi/api/tests/ConfVarTestSupport.h"

using namespace confvartest;

namespace {

class ConfVarCacheTest : public ConfVarFixture {
protected:
    ConfVarStringC m_name{&tree().common, nullptr, "CacheName", nullptr, 0xDA, false,
                          nullptr, nullptr, s("default")};
};

TEST_F(ConfVarCacheTest, RecentAtExactlyFiveSecondsStaleJustAfter) {
    put(HKEY_LOCAL_MACHINE, "CacheName", "one");
    EXPECT_EQ(str(m_name.get()), "one");
    put(HKEY_LOCAL_MACHINE, "CacheName", "two");
    advanceSeconds(5);
    EXPECT_EQ(str(m_name.get()), "one");  // exactly 5 s: still recent
    EXPECT_EQ(refreshes(), 1);
    advance(1);  // one tick more
    EXPECT_EQ(str(m_name.get()), "two");
    EXPECT_EQ(refreshes(), 2);
}

TEST_F(ConfVarCacheTest, ThousandReadsInTheWindowMakeOneRefresh) {
    ConfVarInt32C number{&tree().common, nullptr, "CacheCount", nullptr, 0xDA, false,
                         nullptr, nullptr, 7, 0, 100};
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(number.get(), 7);
        advance(c_ticksPerSecond / 1000);  // 1,000 reads over 1 s
    }
    EXPECT_EQ(refreshes(), 1);
}

TEST_F(ConfVarCacheTest, SetThenGetSeesTheNewValueWithoutRefresh) {
    EXPECT_EQ(m_name.set(s("written")), 0);
    EXPECT_EQ(str(m_name.get()), "written");
    EXPECT_EQ(refreshes(), 0);
    EXPECT_NE(userText().find("CacheName=written"), std::string::npos) << userText();
}

TEST_F(ConfVarCacheTest, SetRefusedByTheStoreStillCachesTheValue) {
    breakFile(m_user);
    EXPECT_NE(m_name.set(s("refused")), 0);
    EXPECT_EQ(str(m_name.get()), "refused");
    ASSERT_EQ(linesWith("Failed to write registry").size(), 1u);
    EXPECT_NE(linesWith("Failed to write registry")[0].find(
                  "\"CacheName=refused\" to \"HKEY_CURRENT_USER\\SOFTWARE\\Corvane Corp\\Corvane\\Common\"."),
              std::string::npos);
    advanceSeconds(6);
    EXPECT_EQ(str(m_name.get()), "default");
}

TEST_F(ConfVarCacheTest, RestoreAndRemoveKeepFreshness) {
    put(HKEY_CURRENT_USER, "CacheName", "user");
    EXPECT_EQ(str(m_name.get()), "user");
    EXPECT_EQ(m_name.restore(), 0);
    // Fresh still: the default stands in for the cached value until stale.
    EXPECT_EQ(str(m_name.get()), "default");
    EXPECT_EQ(refreshes(), 1);

    put(HKEY_CURRENT_USER, "CacheName", "again");
    put(HKEY_LOCAL_MACHINE, "CacheName", "machine");
    advanceSeconds(6);
    EXPECT_EQ(str(m_name.get()), "again");
    EXPECT_EQ(m_name.remove(), 0);
    EXPECT_EQ(str(m_name.get()), "default");
    EXPECT_EQ(refreshes(), 2);
    advanceSeconds(6);
    EXPECT_EQ(str(m_name.get()), "default");  // gone from both hives
}

TEST_F(ConfVarCacheTest, ClockSetBackCountsAsStale) {
    ConfVarBooleanC flag{&tree().common, nullptr, "CacheFlag", nullptr, 0xDA, false,
                         nullptr, nullptr, false};
    EXPECT_FALSE(flag.get());
    put(HKEY_LOCAL_MACHINE, "CacheFlag", "True");
    advanceSeconds(-3600);
    EXPECT_TRUE(flag.get());
    EXPECT_EQ(refreshes(), 2);
    advanceSeconds(1);
    EXPECT_TRUE(flag.get());
    EXPECT_EQ(refreshes(), 2);
}

}  // namespace
