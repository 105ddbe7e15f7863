// test-unit: alone (file-local names shared with other tests)
// The installed agent as the README sets it up: cmake --install into a
// prefix that works on its own (the build tree hidden), installed mode (an
// install file naming InstallDir and CommonAppDataFolder, the data file below
// that), and the README's complete configuration delivering to a WebDAV
// server with Basic authentication.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "common/testsupport/MountNamespace.h"
#include "common/testsupport/RunTool.h"
#include "common/testsupport/servers/NginxC.h"
#include "common/testsupport/servers/TestCaC.h"
#include "tracker/tools/sxtrack/tests/SxtrackChild.h"

namespace {

using sxttest::SxtrackT;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The RUNPATH of an ELF file, "" when it has none.
std::string runPath(const std::string& file) {
    const std::string dynamic = testsupport::runTool({"readelf", "-d", file}).m_out;
    const size_t at = dynamic.find("Library runpath: [");
    if (at == std::string::npos) return "";
    const size_t start = at + 18;
    return dynamic.substr(start, dynamic.find(']', start) - start);
}

bool writePrivate(const std::string& path, const std::string& text) {
    return cmntest::writeFile(path, text) && chmod(path.c_str(), 0600) == 0;
}

// This build installed into the run's folder "prefix"; the install's
// output, empty when it worked.
std::string install(const SxtrackT& run) { return sxttest::installInto(run.file("prefix")); }

// Installed mode: the install file names the prefix and the data folder,
// whose etc/config.ini holds p_Config; the program is the installed one.
void installedMode(SxtrackT& run, const std::string& p_Config) {
    std::filesystem::create_directories(run.file("data/etc"));
    ASSERT_TRUE(writePrivate(run.file("corvane.ini"), "[Corvane]\nInstallDir=" + run.file("prefix") +
                                                          "\nCommonAppDataFolder=" + run.file("data") + "\n"));
    ASSERT_TRUE(writePrivate(run.file("data/etc/config.ini"), p_Config));
    run.m_env = {{"CORVANEINI", run.file("corvane.ini")}};
    run.m_program = {run.file("prefix/bin/sxtrack")};
}

std::string dataLog(const SxtrackT& run) { return cmntest::readFile(run.file("data/log/tracker.log")); }

// The files the server received, oldest name first.
std::vector<std::string> received(const testsupport::NginxC& web) {
    std::vector<std::string> files = sxttest::filesIn(web.Root() + "/upload/Inventories");
    std::sort(files.begin(), files.end());
    return files;
}

// The WebDAV server of the tests' configurations: Basic authentication of
// the user agent with the password secret.
bool startWebDav(testsupport::NginxC& web) {
    testsupport::NginxOptionsT o;
    o.user = "agent";
    o.password = "secret";
    return web.Start(o);
}

std::string gunzip(const std::string& path) { return testsupport::runTool({"gzip", "-dc", path}).m_out; }

TEST(SxtrackInstall, ThePrefixRunsWithTheBuildTreeGone) {
    DAEMON_REQUIRED("nginx");
    SxtrackT run;
    const std::string prefix = run.file("prefix");
    ASSERT_EQ("", install(run));
    EXPECT_EQ("$ORIGIN/../lib", runPath(prefix + "/bin/sxtrack"));
    for (const char* lib : {"libtqmcmn.so", "libkestrel.so", "libpathrank.so", "libtqmssl.so"}) {
        const std::string path = prefix + "/lib/" + lib;
        EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
        EXPECT_EQ("$ORIGIN", runPath(path)) << path;
    }
    if (geteuid() != 0) GTEST_SKIP() << "hiding the build tree needs a mount namespace, which only root may make";
    ASSERT_TRUE(testsupport::privateMountNamespace());

    testsupport::NginxC web;
    ASSERT_TRUE(startWebDav(web)) << web.Log();
    installedMode(run, sxttest::withOwnTemp(
                           "[Corvane]\nLogModules=default\nLogLevel=A-z\n"
                           "[Corvane\\Common\\UploadSettings\\Main]\nProtocol=http\nHost=127.0.0.1\nPort=" +
                           std::to_string(web.Port()) +
                           "\nDirectory=/upload\nUser=agent\nPassword=secret\nPriority=10\n"
                           "[Corvane\\Tracker\\CurrentVersion]\nUpload=True\n"
                           "Inventory=$(ServerLocation)/Inventories/$(MachineId).sxi\n"
                           "MachineInventoryDirectory=$(CommonAppDataFolder)/inventory\n"
                           "UploadDirectory=$(CommonAppDataFolder)/upload\nPackageDatabaseTypes=DPKG\n"));
    // The program runs in a mount namespace of its own where an empty file
    // system covers the build tree.
    run.m_program = {"/usr/bin/unshare", "--mount", "/bin/sh", "-c",
                     "mount -t tmpfs -o size=1m,mode=0700 none \"$0\" && exec \"$@\"", SXTRACK_BUILD_DIR,
                     prefix + "/bin/sxtrack"};
    EXPECT_EQ(0, run.run()) << cmntest::readFile(run.file("out.txt")) << dataLog(run);
    EXPECT_TRUE(contains(dataLog(run), "Upload successful")) << dataLog(run);
    const std::vector<std::string> sent = received(web);
    const std::vector<std::string> kept = sxttest::filesIn(run.file("data/inventory"));
    ASSERT_EQ(1u, sent.size()) << dataLog(run);
    ASSERT_EQ(1u, kept.size()) << dataLog(run);
    EXPECT_EQ(cmntest::readFile(kept[0]), gunzip(sent[0]));
    EXPECT_TRUE(sxttest::filesIn(run.file("data/upload")).empty()) << "the sent copy is removed";
    // The start-up wrote the installation's folders into the data file.
    const std::string written = cmntest::readFile(run.file("data/etc/config.ini"));
    EXPECT_TRUE(contains(written, "InstallDir=" + prefix + "\n")) << written;
    EXPECT_TRUE(contains(written, "CommonAppDataFolder=" + run.file("data") + "\n")) << written;
}

// Installed mode with p_Install as the install file: the run's own folders
// stay in the test's folder, nothing is sent, and a run after the first
// makes a delta.
void ownFoldersWithDeltas(SxtrackT& run, const std::string& p_Install) {
    run.m_env = {{"CORVANEINI", p_Install}};
    for (const std::string& setting :
         {"CommonAppDataFolder=" + run.file("data"), "TempDirectory=" + run.file("tmp"),
          std::string("Upload=False"), std::string("Hardware=False"),
          std::string("PackageDatabaseTypes=IA"), std::string("Difference=True"),
          std::string("MachineInventoryDirectory=$(CommonAppDataFolder)/inventory"),
          std::string("UploadDirectory=$(CommonAppDataFolder)/upload")}) {
        run.arg("-o" + setting);
    }
}

// The second run found the Generation the first kept in p_State: it made
// the delta of Generation 1 and kept that.
void expectDeltaFromKeptGeneration(SxtrackT& run, const std::string& p_State) {
    EXPECT_EQ(0, run.run()) << cmntest::readFile(run.file("out.txt")) << dataLog(run);
    EXPECT_TRUE(contains(cmntest::readFile(p_State), "Generation=1\n"))
        << cmntest::readFile(p_State) << dataLog(run);
    bool delta = false;
    for (const std::string& copy : sxttest::filesIn(run.file("data/upload"))) {
        delta = delta || contains(gunzip(copy), "Type=\"Difference\" Generation=\"1\"");
    }
    EXPECT_TRUE(delta) << dataLog(run);
}

// An install file that does not name both folders in its [Corvane] section
// names no data file and is only read: the run goes on with the default
// folders, the log names the file, and the Generation is kept in the data
// folder, where the next run finds it and makes its delta.
TEST(SxtrackInstall, AnInstallFileWithoutItsFoldersIsOnlyRead) {
    const struct {
        const char* m_what;
        const char* m_text;
    } rows[] = {
        {"no [Corvane] section", "[Other]\nInstallDir=/opt/x\nCommonAppDataFolder=/var/x\n"},
        {"no InstallDir", "[Corvane]\nCommonAppDataFolder=/var/x\n"},
        {"no CommonAppDataFolder", "[Corvane]\nInstallDir=/opt/x\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.m_what);
        SxtrackT run;
        const std::string install = run.file("corvane.ini");
        ASSERT_TRUE(writePrivate(install, row.m_text));
        ownFoldersWithDeltas(run, install);
        const std::string state = run.file("data/tracker-state.ini");
        EXPECT_EQ(0, run.run()) << cmntest::readFile(run.file("out.txt")) << dataLog(run);
        EXPECT_TRUE(sxttest::inOrder(dataLog(run),
                                     {"WARNING: The install file '" + install +
                                          "' gives no InstallDir or no CommonAppDataFolder in its "
                                          "[Corvane] section: no data file is read, the default "
                                          "folders are used, and the Generation is kept in '" +
                                          state + "'",
                                      "Program exited successfully"}))
            << dataLog(run);
        EXPECT_TRUE(contains(cmntest::readFile(state), "\nGeneration=Full\n"))
            << cmntest::readFile(state);
        // Where the log lies is no longer where the install file says: the
        // terminal hears the warning too.
        EXPECT_TRUE(contains(cmntest::readFile(run.file("out.txt")),
                             "WARNING: The install file '" + install + "' gives no InstallDir"))
            << cmntest::readFile(run.file("out.txt"));

        expectDeltaFromKeptGeneration(run, state);
        EXPECT_EQ(row.m_text, cmntest::readFile(install)) << "the install file was written";
    }
}

// The state file the Generation would go to is refused (others may write
// it): the run fails with the refusal's words on the terminal and in the
// log, and the install file, only ever read, stays as it was, byte for byte
// and the same file.
TEST(SxtrackInstall, ARefusedStateFileFailsTheRunAndLeavesTheInstallFile) {
    SxtrackT run;
    const std::string install = run.file("corvane.ini");
    const std::string text = "[Corvane]\nInstallDir=/opt/x\n";
    ASSERT_TRUE(writePrivate(install, text));
    struct stat before;
    ASSERT_EQ(0, stat(install.c_str(), &before));
    ownFoldersWithDeltas(run, install);
    std::filesystem::create_directories(run.file("data"));
    const std::string state = run.file("data/tracker-state.ini");
    ASSERT_TRUE(cmntest::writeFile(state, ""));
    ASSERT_EQ(0, chmod(state.c_str(), 0666));
    const std::string refusal = "ERROR: The Generation cannot be kept: Configuration file '" + state +
                                "' not used: file '" + state + "' is writable by its group and by others";
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(112, run.run()) << cmntest::readFile(run.file("out.txt")) << dataLog(run);
        EXPECT_TRUE(contains(cmntest::readFile(run.file("out.txt")), refusal))
            << cmntest::readFile(run.file("out.txt"));
        EXPECT_TRUE(contains(dataLog(run), refusal)) << dataLog(run);
        EXPECT_FALSE(contains(dataLog(run), "the Generation is kept in")) << dataLog(run);
        EXPECT_EQ(text, cmntest::readFile(install));
        EXPECT_EQ("", cmntest::readFile(state));
        struct stat after;
        ASSERT_EQ(0, stat(install.c_str(), &after));
        EXPECT_EQ(before.st_ino, after.st_ino);
        EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
    }
    EXPECT_TRUE(sxttest::filesIn(run.file("data/upload")).empty()) << "no copy was made";
}

// Installed mode without an install file: the file is never made, the log
// says so once, and the Generation is kept in the data folder, where the
// next run finds it and makes its delta. As root the runs see /etc read-only
// (a mount namespace of their own), so that no fault can write there.
TEST(SxtrackInstall, WithoutAnInstallFileTheGenerationIsKeptInTheDataFolder) {
    if (access("/etc/corvane.ini", F_OK) == 0) GTEST_SKIP() << "/etc/corvane.ini exists here";
    SxtrackT run;
    ownFoldersWithDeltas(run, run.file("missing.ini"));
    if (geteuid() == 0) {
        ASSERT_TRUE(testsupport::privateMountNamespace());
        run.m_program = {"/usr/bin/unshare", "--mount", "/bin/sh", "-c",
                         "mount --bind /etc /etc && mount -o remount,bind,ro /etc && exec \"$@\"", "sh",
                         SXTRACK_PROGRAM};
    }
    const std::string state = run.file("data/tracker-state.ini");
    EXPECT_EQ(0, run.run()) << cmntest::readFile(run.file("out.txt")) << dataLog(run);
    const std::string warning = "WARNING: No install file was found at '/etc/corvane.ini': none of its settings "
                                "are read, the default folders are used, and the Generation is kept in '" +
                                state + "'";
    std::string log = dataLog(run);
    EXPECT_TRUE(contains(log, warning)) << log;
    EXPECT_EQ(log.find(warning), log.rfind(warning)) << "said once: " << log;
    EXPECT_TRUE(contains(cmntest::readFile(state), "[Corvane\\Tracker\\CurrentVersion]\n")) << cmntest::readFile(state);
    EXPECT_TRUE(contains(cmntest::readFile(state), "\nGeneration=Full\n")) << cmntest::readFile(state);

    expectDeltaFromKeptGeneration(run, state);
    EXPECT_NE(0, access("/etc/corvane.ini", F_OK)) << "the install file was made";
}

// The README's complete configuration: its first ```ini block.
std::string readmeConfiguration() {
    const std::string readme = cmntest::readFile(SXTRACK_README);
    const size_t fence = readme.find("\n```ini\n");
    if (fence == std::string::npos) return "";
    const size_t start = fence + 8;
    const size_t end = readme.find("\n```", start);
    return end == std::string::npos ? "" : readme.substr(start, end - start + 1);
}

// p_Text with the value of its one line "p_Name=..." replaced.
std::string withValue(const std::string& p_Text, const std::string& p_Name, const std::string& p_Value) {
    const size_t at = p_Text.find("\n" + p_Name + "=");
    if (at == std::string::npos || p_Text.find("\n" + p_Name + "=", at + 1) != std::string::npos) return "";
    const size_t value = at + p_Name.size() + 2;
    return p_Text.substr(0, value) + p_Value + p_Text.substr(p_Text.find('\n', value));
}

// The README's configuration delivers over HTTPS to a WebDAV server whose
// certificate comes from an authority of the test's own, which publishes
// its revocation lists over plain http.
TEST(SxtrackInstall, TheReadmeConfigurationDeliversSealedInventoriesAndDeltas) {
    DAEMON_REQUIRED("nginx");
    testsupport::NginxC crls;
    testsupport::TestCaC ca(crls.Port());
    ASSERT_TRUE(ca.Make({"good"})) << ca.Log();
    ca.ServeCrls(crls.Root(), "current");
    testsupport::NginxOptionsT plain;
    plain.dav = false;
    ASSERT_TRUE(crls.Start(plain)) << crls.Log();
    testsupport::NginxC web;
    testsupport::NginxOptionsT tls;
    tls.user = "agent";
    tls.password = "secret";
    tls.cert = ca.Chain("good");
    tls.key = ca.Key("good");
    ASSERT_TRUE(web.Start(tls)) << web.Log();
    const std::string readme = readmeConfiguration();
    ASSERT_TRUE(contains(readme, "\nHost=inventory.example.org\n")) << readme;
    ASSERT_TRUE(contains(readme, "\nProtocol=https\n")) << readme;
    const std::string config =
        withValue(withValue(withValue(readme, "Host", "127.0.0.1"), "Port", std::to_string(web.Port())),
                  "SSLCACertificateFile", ca.CaBundle());
    ASSERT_FALSE(config.empty()) << "the README's configuration has one Host, Port and SSLCACertificateFile line";
    SxtrackT run;
    ASSERT_EQ("", install(run));
    installedMode(run, config);
    EXPECT_EQ(0, run.run()) << cmntest::readFile(run.file("out.txt")) << dataLog(run);
    const std::string log = dataLog(run);
    EXPECT_TRUE(contains(log, "Failed to decrypt upload password 'Main'")) << "a plain password: " << log;
    EXPECT_FALSE(contains(log, "secret")) << log;

    // The kept inventory: hardware, digests, the seal; the server has it.
    const std::vector<std::string> kept = sxttest::filesIn(run.file("data/inventory"));
    ASSERT_EQ(1u, kept.size()) << log;
    const std::string inventory = cmntest::readFile(kept[0]);
    for (const char* cls : {"TQM_ComputerSystem", "TQM_Processor", "TQM_PhysicalMemory", "TQM_OperatingSystem",
                            "TQM_Process"}) {
        EXPECT_TRUE(contains(inventory, std::string("<Hardware Class=\"") + cls + "\"")) << cls;
    }
    EXPECT_TRUE(contains(inventory, "<Content MD5=\"")) << inventory.substr(0, 2000);
    EXPECT_FALSE(contains(inventory, "NO_MD5"));
    EXPECT_TRUE(std::regex_search(inventory, std::regex("<Content MD5=\"[0-9a-f]{32}\"")));
    EXPECT_TRUE(std::regex_search(inventory, std::regex("</Inventory>\\s*<!--[0-9a-f]{64}-->$")))
        << inventory.substr(inventory.size() > 200 ? inventory.size() - 200 : 0);
    std::vector<std::string> sent = received(web);
    ASSERT_EQ(1u, sent.size()) << log;
    EXPECT_EQ(inventory, gunzip(sent[0]));
    EXPECT_TRUE(contains(inventory, "Type=\"Full\""));

    // The next run sends a delta against it under a name of its own: the
    // server keeps the full inventory beside it.
    EXPECT_EQ(0, run.run()) << cmntest::readFile(run.file("out.txt")) << dataLog(run);
    sent = received(web);
    ASSERT_EQ(2u, sent.size()) << dataLog(run);
    const std::string first = gunzip(sent[0]) == inventory ? sent[0] : sent[1];
    const std::string delta = first == sent[0] ? sent[1] : sent[0];
    EXPECT_EQ(inventory, gunzip(first));
    EXPECT_TRUE(contains(gunzip(delta), "Type=\"Difference\" Generation=\"1\"")) << dataLog(run);
    EXPECT_TRUE(sxttest::filesIn(run.file("data/upload")).empty()) << "the sent copies are removed";
}

}  // namespace
