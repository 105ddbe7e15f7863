// Where a variable's value comes from: the command line, the user hive, the
// machine hive or the default, by the sources it allows.
#include <gtest/gtest.h>

#include "common/confapi/api/ConfVarCmdline.h"
#include "common/confapi/api/ConfVarStringC.h"
#include "common/confapi/api/tests/ConfVarTestSupport.h"

using namespace confvartest;

namespace {

class ConfVarSourcesTest : public ConfVarFixture {};

TEST_F(ConfVarSourcesTest, FirstSourceThatHoldsTheValueWins) {
    struct CaseT {
        int sources;
        bool cmdline, user, machine;
        const char* expected;
        ConfVarC::SourceT source;
    };
    const CaseT cases[] = {
        {0xFA, true, true, true, "cmd", ConfVarC::SRC_CMDLINE},
        {0xDA, false, true, true, "user", ConfVarC::SRC_HKCU},
        {0xDA, false, false, true, "machine", ConfVarC::SRC_HKLM},
        {0xDA, false, false, false, "default", ConfVarC::SRC_DEFAULT},
        {0xD8, false, false, false, "default", ConfVarC::SRC_DEFAULT},  // no SRC_DEFAULT
        {0xCA, false, true, true, "machine", ConfVarC::SRC_HKLM},       // no SRC_HKCU
        {0xCA, false, true, false, "default", ConfVarC::SRC_DEFAULT},
        {0xC0 | 0x02, false, true, true, "machine", ConfVarC::SRC_HKLM},  // SRC_REMOTE_HKLM alone
        {0x80 | 0x12, false, true, true, "user", ConfVarC::SRC_HKCU},     // user hive only
        {0x80 | 0x12, false, false, true, "default", ConfVarC::SRC_DEFAULT},
    };
    int n = 0;
    for (const CaseT& c : cases) {
        const std::string name = "Source" + std::to_string(++n);
        if (c.cmdline) {
            ASSERT_EQ(ConfVarSetCmdline(s(name), s("cmd")), 0);
        }
        if (c.user) put(HKEY_CURRENT_USER, name, "user");
        if (c.machine) put(HKEY_LOCAL_MACHINE, name, "machine");
        ConfVarStringC var{&tree().common, name.c_str(), name.c_str(), nullptr, c.sources, false,
                           nullptr, nullptr, s("default")};
        EXPECT_EQ(str(var.get()), c.expected) << name;
        EXPECT_EQ(var.LastSource(), c.source) << name;
    }
}

TEST_F(ConfVarSourcesTest, RestoreLetsTheMachineHiveShowThrough) {
    put(HKEY_CURRENT_USER, "Both", "user");
    put(HKEY_LOCAL_MACHINE, "Both", "machine");
    ConfVarStringC var{&tree().common, nullptr, "Both", nullptr, 0xDA, false, nullptr, nullptr,
                       s("default")};
    EXPECT_EQ(str(var.get()), "user");
    EXPECT_EQ(var.restore(), 0);
    EXPECT_EQ(userText().find("Both="), std::string::npos) << userText();
    EXPECT_NE(machineText().find("Both=machine"), std::string::npos);
    advanceSeconds(6);
    EXPECT_EQ(str(var.get()), "machine");
    EXPECT_EQ(var.getLastRegRoot(), HKEY_LOCAL_MACHINE);
    EXPECT_EQ(str(var.getLastRegKey()), c_commonKey);
    // Not found counts as success.
    EXPECT_EQ(var.restore(), 0);
}

TEST_F(ConfVarSourcesTest, RemoveStopsAtAFailingHive) {
    put(HKEY_CURRENT_USER, "Stuck", "user");
    put(HKEY_LOCAL_MACHINE, "Stuck", "machine");
    ConfVarStringC var{&tree().common, nullptr, "Stuck", nullptr, 0xDA, false, nullptr, nullptr,
                       s("default")};
    EXPECT_EQ(str(var.get()), "user");
    breakFile(m_user);
    EXPECT_NE(var.remove(), 0);
    EXPECT_EQ(str(var.get()), "user");  // the cached value is not reset
    EXPECT_NE(machineText().find("Stuck=machine"), std::string::npos);  // not tried
    EXPECT_EQ(linesWith("Failed to delete \"HKEY_CURRENT_USER\\").size(), 1u);
}

TEST_F(ConfVarSourcesTest, NoRegistryNameOrNoHiveDoesNotApply) {
    ConfVarStringC nameless{&tree().common, nullptr, nullptr, nullptr, 0xDA, false, nullptr,
                            nullptr, s("d")};
    EXPECT_EQ(nameless.set(s("x")), -1);
    EXPECT_EQ(nameless.remove(), -1);
    EXPECT_EQ(nameless.restore(), -1);
    EXPECT_EQ(str(nameless.get()), "x");
    // Neither hive may take it: nothing reaches the store.
    ConfVarStringC defaultOnly{&tree().common, nullptr, "Nowhere", nullptr, 0x82, false, nullptr,
                               nullptr, s("d")};
    EXPECT_EQ(defaultOnly.set(s("x")), -1);
    EXPECT_EQ(defaultOnly.restore(), -1);
    EXPECT_TRUE(linesWith("write registry").empty());
    EXPECT_EQ(userText(), "");
    EXPECT_EQ(machineText(), "");
}

TEST_F(ConfVarSourcesTest, WriteGoesToTheUserHiveWhenAllowed) {
    ConfVarStringC both{&tree().common, nullptr, "Written", nullptr, 0xDA, false, nullptr, nullptr,
                        s("")};
    ConfVarStringC machineOnly{&tree().common, nullptr, "WrittenM", nullptr, 0xCA, false, nullptr,
                               nullptr, s("")};
    EXPECT_EQ(both.set(s("u")), 0);
    EXPECT_EQ(machineOnly.set(s("m")), 0);
    EXPECT_EQ(userText(), "\n[Corvane\\Common]\n\nWritten=u\n");
    EXPECT_EQ(machineText(), "\n[Corvane\\Common]\n\nWrittenM=m\n");
}

}  // namespace
