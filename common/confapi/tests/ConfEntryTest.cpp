// getConfiguration of libtqmcmn, and the installation's message catalogue
// that the error library finds through it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "common/cmnlib/tests/ExpectAssert.h"
#include "common/confapi/api/ConfigurationI.h"
#include "common/confapi/tests/ConfTestUtil.h"
#include "common/error/api/ErrBufI.h"
#include "common/error/api/ErrModuleCat.h"
#include "common/error/api/Error.h"
#include "common/error/impl/ErrCatSwitchC.h"
#include "common/error/tests/tools/CatalogWriter.h"

using conftest::s;
using conftest::str;

namespace {

constexpr ErrorT c_code = 0xE06B035C;  // set 107, number 860

TEST(ConfEntryTest, OneObjectForBothVersions) {
    ConfigurationI* first = getConfiguration(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(getConfiguration(2), first);
    ASSERT_NE(first->registry(), nullptr);
    EXPECT_EQ(first->registry()->StringToHKEY(s("HKLM")), HKEY_LOCAL_MACHINE);
    EXPECT_TRUE(first->getRemoteServer().isEmpty());
}

TEST(ConfEntryTest, OtherVersionsBreakThePrecondition) {
    cmntest::AssertRunT run =
        cmntest::runContinuingAssert([] { return getConfiguration(3) == nullptr ? 7 : 8; });
    EXPECT_TRUE(run.m_exited);
    EXPECT_EQ(run.m_answer, 7);
    EXPECT_NE(run.m_log.find("Assertion ((version >= 1) && (version <= 2)) failed"),
              std::string::npos)
        << run.m_log;
}

// The module catalogue is opened once per process: each case starts it
// afresh in a child process and reports by exit code.
class ModuleCatalogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ::testing::FLAGS_gtest_death_test_style = "threadsafe"; }
};

// The text the chain gives for the code, as it stands after opening.
std::string catalogText() {
    ErrSevT sev;
    return str(ErrGetCat()->getMessage(sev, c_code, "\x01\x01" "e\x01" "Default text", nullptr));
}

// An installation with lib/allcat.cat under dir, named by InstallDir in
// the process's configuration; installDir overrides what is written.
int configure(const cmntest::TempDirT& dir, const std::string& installDir) {
    const std::string lib = dir.file("lib");
    if (mkdir(lib.c_str(), 0700) != 0) return 10;
    if (!errtest::writeCatalog(lib + "/allcat.cat", {{107, 860, "From the installation"}}))
        return 11;
    const std::string ini = dir.file("config.ini");
    const std::string text = "[Corvane]\nInstallDir=" + installDir + "\n";
    if (!cmntest::writeFile(ini, text)) return 12;
    ConfRegistryI* store = getConfiguration(1)->registry();
    if (store->AddIniFile(s(ini), s("HKEY_LOCAL_MACHINE"), s("SOFTWARE\\Corvane Corp")) != 0)
        return 13;
    return 0;
}

int installationCatalogue() {
    cmntest::TempDirT dir;
    if (int rc = configure(dir, dir.path())) return rc;
    if (catalogText() != "From the installation") return 2;
    // Replaced by a catalogue without file, the installation's text is gone.
    if (ErrDisableModuleCat() != 0) return 3;
    if (catalogText() != "Default text") return 4;
    return ErrSetModuleCat("/elsewhere/libkestrel") == 0 && catalogText() == "Default text" ? 0
                                                                                             : 5;
}

TEST_F(ModuleCatalogTest, FoundInTheLibFolderBelowInstallDir) {
    EXPECT_EXIT(exit(installationCatalogue()), ::testing::ExitedWithCode(0), "");
}

int relativeInstallDir() {
    cmntest::TempDirT dir;
    if (int rc = configure(dir, "lib/..")) return rc;
    // A relative InstallDir would name a folder below the working directory.
    if (chdir(dir.path().c_str()) != 0) return 20;
    const std::string text = catalogText();
    if (chdir("/") != 0) return 23;
    if (text != "Default text") {
        fprintf(stderr, "text: %s\n", text.c_str());
        return 2;
    }
    return 0;
}

TEST_F(ModuleCatalogTest, RelativeInstallDirIsNotUsed) {
    EXPECT_EXIT(exit(relativeInstallDir()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
