// The generated schema: every row read with no hive holding it, the rows'
// names and sources as constructed, and the edge cases of single rows.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>

#include "common/confapi/api/ConfVarCmdline.h"
#include "common/confapi/api/tests/ConfVarTestSupport.h"
#include "common/string/api/StringArrayC.h"
#include "sxconfig/ConfSchema.h"

using namespace confvartest;

namespace {

class ConfSchemaTest : public ConfVarFixture {
protected:
    static void putAt(ConfRegKeyT hive, ConfVarC& var, const std::string& value) {
        ASSERT_EQ(store()->CreateString(hive, var.getFullRegKey(), var.getVarName(), s(value)), 0);
    }
};

bool sameText(const char* a, const char* b) {
    return (a == nullptr || b == nullptr) ? a == b : strcmp(a, b) == 0;
}

TEST_F(ConfSchemaTest, EveryRowReadsItsDefaultAndKeepsItsNames) {
    std::map<ConfSchemaKindE, int> kinds;
    std::map<int, int> sources;
    for (const ConfSchemaRowT& row : c_confSchemaRows) {
        SCOPED_TRACE(row.m_object);
        ConfVarC* var = row.m_var;
        ++kinds[row.m_kind];
        ++sources[row.m_sources];
        EXPECT_EQ(var->getParent(), row.m_parent);
        EXPECT_EQ(var->getSources(), row.m_sources & ~0x80);
        EXPECT_EQ(str(var->getVarName()), row.m_regName);
        EXPECT_TRUE(sameText(var->getCmdlineName(), row.m_cmdlineName));
        EXPECT_TRUE(sameText(var->getEnvName(), row.m_envName));
        EXPECT_TRUE(sameText(var->getMigrateFrom(), row.m_legacyName));
        EXPECT_TRUE(sameText(var->getMigrateRule(), row.m_rule));
        EXPECT_EQ(var->isRelocatable() != 0, row.m_relocatable);
        if (row.m_cmdlineName != nullptr && ConfVarGetCmdline(s(row.m_cmdlineName), nullptr) == 0) {
            continue;  // another test gave it a command-line value
        }
        switch (row.m_kind) {
        case CONF_KIND_KEY:
            EXPECT_EQ(var->getType(), ConfVarC::TYPE_NONE);
            break;
        case CONF_KIND_STRING:
            EXPECT_EQ(str(static_cast<ConfVarStringC*>(var)->get()), row.m_stringDefault);
            break;
        case CONF_KIND_BOOLEAN:
            EXPECT_EQ(static_cast<ConfVarBooleanC*>(var)->get() != 0, row.m_boolDefault);
            break;
        case CONF_KIND_INT32: {
            ConfVarInt32C* number = static_cast<ConfVarInt32C*>(var);
            EXPECT_EQ(number->get(), row.m_intDefault);
            EXPECT_GE(row.m_intDefault, row.m_min);
            EXPECT_LE(row.m_intDefault, row.m_max);
            EXPECT_EQ(number->min_value, row.m_min);
            EXPECT_EQ(number->max_value, row.m_max);
            break;
        }
        case CONF_KIND_STRING_LIST:
            EXPECT_EQ(std::unique_ptr<StringArrayC>(static_cast<ConfVarStringArrayC*>(var)->get()),
                      nullptr);
            break;
        }
    }
    EXPECT_EQ(kinds[CONF_KIND_KEY], 27);
    EXPECT_EQ(kinds[CONF_KIND_STRING], 227);
    EXPECT_EQ(kinds[CONF_KIND_BOOLEAN], 179);
    EXPECT_EQ(kinds[CONF_KIND_INT32], 103);
    EXPECT_EQ(kinds[CONF_KIND_STRING_LIST], 3);
    EXPECT_EQ(sources[0xD8], 27 + 66);
    EXPECT_EQ(sources[0xFA], 35);
}

TEST_F(ConfSchemaTest, DefaultsStandAsWritten) {
    const std::pair<ConfVarStringC*, const char*> cases[] = {
        {&ConfCCommonUserInteractionLevel, "Status"},
        {&ConfCCommonMachineId, "$(MachineName)"},
        {&ConfCPathRankSelectorAlgorithm, "TqmPing;TqmSubnetMatch"},
        {&ConfCCommonScriptDir, "$(CommonAppDataFolder)\\\\Corvane Corp\\\\Corvane\\\\Scripts"},
        {&ConfCCommonPackageDatabasePath, "$(CommonAppDataFolder)\\\\Cache\\\\packagedb.cdb"},
        {&ConfCLauncherMBSA2CmdLine,
         "\"$(ProgramPath)\\TQMSecurityAnalyzer.exe\" \"$(WSUSSCANPATH)\" \"$(SecurityUpdatePath)\""},
        {&ConfCLauncherAltRegSetting, ""},
        {&ConfCCommonMachineGUID, ""},  // no SRC_DEFAULT, still the empty text
    };
    for (const auto& c : cases) {
        EXPECT_EQ(str(c.first->get()), c.second) << str(c.first->getVarName());
    }
    EXPECT_EQ(ConfCCommonNetworkTimeout.get(), 30);
    EXPECT_EQ(ConfCDownloaderPeerSearchPort.get(), 6087);
    EXPECT_EQ(ConfCDownloaderWANMaxRate.get(), 0x40000);
}

TEST_F(ConfSchemaTest, StoredNumbersAreBounded) {
    const struct {
        ConfVarInt32C* var;
        const char* stored;
        int expected;
    } cases[] = {
        {&ConfCDownloaderPeerSearchPort, "80", 1024},
        {&ConfCDownloaderPeerPullPort, "70000", 65535},
        {&ConfCTrackerProgressDepth, "0", 1},
        {&ConfCCommonNetworkTimeout, "2147483648", 0},  // 0x80000000, negative as int32
    };
    for (const auto& c : cases) {
        putAt(HKEY_LOCAL_MACHINE, *c.var, c.stored);
        EXPECT_EQ(c.var->get(), c.expected) << str(c.var->getVarName());
    }
}

TEST_F(ConfSchemaTest, SourcesOfSingleRows) {
    // Machine hive only: the user hive's value is ignored.
    putAt(HKEY_CURRENT_USER, ConfCPolClntDisablePackageFiltering, "True");
    EXPECT_FALSE(ConfCPolClntDisablePackageFiltering.get());
    putAt(HKEY_LOCAL_MACHINE, ConfCPolClntDisablePackageFiltering, "True");
    advanceSeconds(6);
    EXPECT_TRUE(ConfCPolClntDisablePackageFiltering.get());

    putAt(HKEY_CURRENT_USER, ConfCCommonIgnoreConnectionWindows, "False");
    ASSERT_EQ(ConfVarSetCmdline(s("IgnoreConnectionWindows"), s("True")), 0);
    EXPECT_TRUE(ConfCCommonIgnoreConnectionWindows.get());
    EXPECT_EQ(ConfCCommonIgnoreConnectionWindows.LastSource(), ConfVarC::SRC_CMDLINE);

    // Two objects over one store value, with different sources.
    EXPECT_EQ(ConfCLauncherPromptOnUninstallCompletion.getSources(), 0x58);
    EXPECT_EQ(ConfCLauncherPromptOnUnInstallCompletion.getSources(), 0x5A);
    EXPECT_STREQ(ConfCDownloaderPipeName.getEnvName(), "TQMDL_PIPE_NAME");
    EXPECT_STREQ(ConfCSecurityAgentPipeName.getEnvName(), "TQMSECSVC_PIPE_NAME");
}

TEST_F(ConfSchemaTest, PathsOfTheMachineId) {
    EXPECT_EQ(str(ConfCCommonMachineId.getFullRegKey()), "SOFTWARE\\Corvane Corp\\Corvane\\Common");
    EXPECT_EQ(str(ConfCCommonMachineId.getFullRegMigKey()), "SOFTWARE\\Jexwell\\Sarnix\\Common");
    EXPECT_EQ(str(ConfCLauncherCommonGlobalConfigSource.getFullRegKey()),
              "SOFTWARE\\Corvane Corp\\Corvane\\Launcher\\CurrentVersion\\Common");
    EXPECT_EQ(str(ConfCPathRankHighestPriority.getFullRegMigKey()),
              "SOFTWARE\\Jexwell\\Sarnix\\PathRank\\5.0");
    putAt(HKEY_LOCAL_MACHINE, ConfCCommonMachineId, "host-1");
    EXPECT_EQ(str(ConfCCommonMachineId.get()), "host-1");
    EXPECT_NE(machineText().find("[Corvane\\Common]"), std::string::npos);
}

}  // namespace
