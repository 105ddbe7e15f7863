// test-unit: alone (file-local names shared with other tests)
// Folders and files that a setting or the environment names relative to the
// folder the run started in: each is taken there, the copy made there is the
// one sent (over https, with the TLS module of a relative installation
// folder), and a name starting with '~' is refused before anything is made.
// A run started in a folder removed since (a cron line's cd into a folder
// cleaned meanwhile) does its work with absolute folders, and refuses a
// relative one with words.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/testsupport/servers/DaemonC.h"
#include "common/testsupport/servers/NginxC.h"
#include "common/testsupport/servers/TestCaC.h"
#include "tracker/tools/sxtrack/tests/SxtrackChild.h"

namespace {

using sxttest::SxtrackT;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The configuration of the cases: one https location, the upload folder
// p_UploadDirectory (none when empty), nothing to scan.
std::string config(int p_Port, const std::string& p_Ca, const std::string& p_UploadDirectory) {
    return "[Corvane]\nLogModules=default\nLogLevel=A-z\n"
           "[Corvane\\Common]\nNetworkSense=False\nCheckCertificateRevocation=False\nSSLCACertificateFile=" +
           p_Ca +
           "\n[Corvane\\Common\\UploadSettings\\Main]\nProtocol=https\nHost=localhost\nPort=" +
           std::to_string(p_Port) +
           "\nDirectory=/upload\nPriority=10\n"
           "[Corvane\\Tracker\\CurrentVersion]\nUserInteractionLevel=QUIET\nUpload=True\nHardware=False\n"
           "PackageDatabaseTypes=IA\nInventory=$(ServerLocation)/Inventories/$(MachineId).sxi\n"
           "MachineInventoryDirectory=$(CommonAppDataFolder)/inventory\n" +
           (p_UploadDirectory.empty() ? "" : "UploadDirectory=" + p_UploadDirectory + "\n");
}

class RelativeFoldersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        DAEMON_REQUIRED("nginx");
        ASSERT_TRUE(m_ca.Make({"good"})) << m_ca.Log();
        testsupport::NginxOptionsT o;
        o.cert = m_ca.Chain("good");
        o.key = m_ca.Key("good");
        ASSERT_TRUE(m_web.Start(o)) << m_web.Log();
    }
    std::vector<std::string> received() const { return sxttest::filesIn(m_web.Root() + "/upload/Inventories"); }

    testsupport::TestCaC m_ca{1};
    testsupport::NginxC m_web;
};

TEST_F(RelativeFoldersTest, EachRelativeFormIsTakenWhereTheRunStarted) {
    const struct {
        const char* m_case;
        const char* m_setting;  // UploadDirectory in the file
        const char* m_option;   // or on the command line
        bool m_relativeEnvironment;  // CORVANECONFIGINI, CORVANEDATADIR, CORVANEINSTALLDIR
        const char* m_copies;   // where the copy is made, below the start folder
    } cases[] = {
        {"setting", "relup", "", false, "relup/Inventories"},
        {"setting with ./", "./relup/", "", false, "relup/Inventories"},
        {"command line", "", "-oUploadDirectory=relup", false, "relup/Inventories"},
        {"environment", "$(CommonAppDataFolder)/upload", "", true, "data/upload/Inventories"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_case);
        SxtrackT run(config(m_web.Port(), m_ca.CaBundle(), c.m_setting));
        sxttest::installUploadLibraries(run);
        if (*c.m_option != '\0') run.arg(c.m_option);
        if (c.m_relativeEnvironment) run.m_env = {{"CORVANECONFIGINI", "one.ini"}, {"CORVANEDATADIR", "data"},
                                                  {"CORVANEINSTALLDIR", "install"}};
        EXPECT_EQ(0, run.run()) << cmntest::readFile(run.file("out.txt")) << run.log();
        const std::string log = run.log();
        EXPECT_TRUE(contains(log, "Upload successful")) << log;
        EXPECT_TRUE(contains(log, "Upload directory is '" + run.file(c.m_copies) + "'")) << log;
        EXPECT_EQ(1u, received().size()) << log;
        EXPECT_TRUE(std::filesystem::is_directory(run.file(c.m_copies))) << log;
        EXPECT_TRUE(sxttest::filesIn(run.file(c.m_copies)).empty()) << "the copy was sent and removed";
        if (c.m_relativeEnvironment) {
            // What the start-up wrote back is the absolute folder.
            const std::string written = cmntest::readFile(run.file("one.ini"));
            EXPECT_TRUE(contains(written, "CommonAppDataFolder=" + run.file("data") + "\n")) << written;
            EXPECT_TRUE(contains(written, "InstallDir=" + run.file("install") + "\n")) << written;
        }
        for (const std::string& file : received()) std::filesystem::remove(file);
    }
}

// A leading '~' names no home folder: the setting or variable is refused
// with words, the run ends with 116, and no folder "~" is made.
TEST(SxtrackRelativeFolders, ATildeIsRefused) {
    const struct {
        const char* m_case;
        const char* m_setting;
        const char* m_variable;
        const char* m_words;
    } cases[] = {
        {"setting", "UploadDirectory=~/inv-upload", "",
         "Preference 'UploadDirectory' is not used: '~/inv-upload' starts with '~', which names no home folder "
         "here (nothing expands it): give the full path"},
        {"log file", "LogFile=~/tracker.log", "",
         "Preference 'LogFile' is not used: '~/tracker.log' starts with '~'"},
        {"data folder", "", "CORVANEDATADIR",
         "CORVANEDATADIR not used: '~/data' starts with '~', which names no home folder here"},
        {"configuration file", "", "CORVANECONFIGINI", "CORVANECONFIGINI not used: '~/data' starts with '~'"},
        {"installation folder", "", "CORVANEINSTALLDIR", "CORVANEINSTALLDIR not used: '~/data' starts with '~'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_case);
        SxtrackT run(sxttest::baseIni("", "Hardware=False\nPackageDatabaseTypes=IA\n" + std::string(c.m_setting) + "\n"));
        if (*c.m_variable != '\0') run.set(c.m_variable, "~/data");
        EXPECT_EQ(116, run.run()) << run.log();
        const std::string said = cmntest::readFile(run.file("out.txt")) + run.log();
        EXPECT_TRUE(contains(said, c.m_words)) << said;
        EXPECT_FALSE(std::filesystem::exists(run.file("~"))) << "a folder named '~' was made";
    }
}

// The run's program started in a folder of the test's that is removed
// before the program starts.
void fromARemovedFolder(SxtrackT& p_Run) {
    p_Run.m_program = {"/bin/sh", "-c", "mkdir gone && cd gone && rmdir ../gone && exec \"$0\" \"$@\"",
                       SXTRACK_PROGRAM};
}

TEST(SxtrackRelativeFolders, ARemovedStartFolderIsNoAssertion) {
    const struct {
        const char* m_case;
        const char* m_option;
        const char* m_variable;  // CORVANEDATADIR, relative
        int m_status;
        const char* m_words;
    } cases[] = {
        {"absolute folders", "", "", 0,
         "WARNING: The current folder cannot be had: No such file or directory; the run uses only absolute "
         "folders"},
        {"a relative setting", "-oMachineInventoryDirectory=inventory", "", 116,
         "Preference 'MachineInventoryDirectory' is not used: 'inventory' is relative, and the working folder "
         "is unknown"},
        {"a relative data folder", "", "data", 116,
         "CORVANEDATADIR not used: 'data' is relative, and the working folder is unknown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_case);
        SxtrackT run(sxttest::baseIni("", "Hardware=False\nPackageDatabaseTypes=IA\n"));
        fromARemovedFolder(run);
        if (*c.m_option != '\0') run.arg(c.m_option);
        if (*c.m_variable != '\0') run.set("CORVANEDATADIR", c.m_variable);
        EXPECT_EQ(c.m_status, run.run()) << run.log();
        const std::string said = cmntest::readFile(run.file("out.txt")) + run.log();
        EXPECT_TRUE(contains(said, c.m_words)) << said;
        EXPECT_FALSE(contains(said, "Assertion")) << said;
        EXPECT_EQ(c.m_status == 0 ? 1U : 0U, sxttest::filesIn(run.file("data/inventory")).size()) << said;
    }
}

}  // namespace
