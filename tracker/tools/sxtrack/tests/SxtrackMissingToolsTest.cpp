// A machine without one of the tools the hardware classes run (a minimal
// Debian without net-tools, say): the run still makes its inventory, and
// the class left out is said on the terminal and in the log with the
// system's reason and the package that brings the tool. Whole runs in a
// mount namespace of their own where the tool's file is covered by one
// that is no program.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <string>
#include <vector>

#include "common/testsupport/MountNamespace.h"
#include "tracker/tools/sxtrack/tests/SxtrackChild.h"

namespace {

using sxttest::SxtrackT;

TEST(SxtrackMissingTools, EachMissingToolIsSaidWithItsPackage) {
    if (geteuid() != 0) GTEST_SKIP() << "covering a tool in a mount namespace of the test's own needs root";
    ASSERT_TRUE(testsupport::privateMountNamespace());
    const struct {
        const char* m_Path;      // the one place the tool lies on this machine
        const char* m_Class;     // the class that runs it
        const char* m_Provider;  // and its provider
        const char* m_Said;      // on the terminal and in the log
    } cases[] = {
        {"/usr/bin/ps", "TQM_Process", "LinuxProcess",
         "WARNING: The TQM_Process class is not in the inventory: 'ps' is not installed (/bin/ps: No such file or "
         "directory); Debian's package procps brings it"},
        {"/usr/bin/lspci", "TQM_VideoController", "LinuxVideoController",
         "WARNING: The TQM_VideoController class is not in the inventory: 'lspci' is not installed (/sbin/lspci, "
         "/usr/sbin/lspci, /usr/bin/lspci, /bin/lspci: No such file or directory); Debian's package pciutils "
         "brings it"},
        {"/usr/bin/netstat", "TQM_NetworkAdapterConfiguration", "LinuxNetworkAdapterConfiguration",
         "WARNING: The TQM_NetworkAdapterConfiguration class is in the inventory without its default gateways: "
         "'netstat' is not installed (/sbin/netstat, /usr/sbin/netstat, /bin/netstat, /usr/bin/netstat: No such "
         "file or directory); Debian's package net-tools brings it"},
        {"/usr/sbin/dmidecode", "TQM_BIOS", "LinuxBIOS",
         "WARNING: The TQM_BIOS class is not in the inventory: 'dmidecode' is not installed (/usr/sbin/dmidecode, "
         "/opt/corvane/libexec/tqmdmidecode: "
         "No such file or directory); Debian's package dmidecode brings it"},
        {"/usr/sbin/dmidecode", "TQM_SystemEnclosure", "LinuxSystemEnclosure",
         "WARNING: The TQM_SystemEnclosure class is in the inventory without its tool's findings: 'dmidecode' is "
         "not installed (/usr/sbin/dmidecode, /opt/corvane/libexec/tqmdmidecode: No such file or directory); "
         "Debian's package dmidecode brings it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_Path);
        if (access(c.m_Path, X_OK) != 0) {
            ADD_FAILURE() << c.m_Path << " is not installed here (scripts/bootstrap installs it)";
            continue;
        }
        // The one class that runs the tool, so that a run stays short.
        SxtrackT run(sxttest::baseIni() + "[Corvane\\Tracker\\CurrentVersion\\Linux\\Hardware]\n" +
                     "[Corvane\\Tracker\\CurrentVersion\\Linux\\Hardware\\" + c.m_Class + "]\nprovider=" +
                     c.m_Provider + "\n");
        run.m_program = {"/usr/bin/unshare", "--mount", "/bin/sh", "-c",
                         "set -e; : > \"$0/empty\"; mount --bind \"$0/empty\" " + std::string(c.m_Path) +
                             "; exec \"$@\"",
                         run.file(""), SXTRACK_PROGRAM};
        EXPECT_EQ(0, run.run()) << cmntest::readFile(run.file("out.txt")) << run.log();
        const std::string out = cmntest::readFile(run.file("out.txt"));
        EXPECT_NE(std::string::npos, out.find(std::string(c.m_Said) + "\n")) << out;
        EXPECT_NE(std::string::npos, run.log().find(c.m_Said)) << run.log();
        EXPECT_FALSE(sxttest::keptInventory(run).m_text.empty()) << run.log();
    }
}

// Under a process limit that leaves the run no child (a unit's TasksMax=,
// a container's pids limit) every tool is refused: the classes are said
// with the system's reason, and the package step that fails the run says
// why on the terminal. As uid 65534, whose limit binds (root's does not).
TEST(SxtrackMissingTools, ARefusedChildIsSaidWithTheSystemsReason) {
    if (geteuid() != 0) GTEST_SKIP() << "the run becomes uid 65534 under a process limit, which needs root";
    SxtrackT run(sxttest::baseIni() + "[Corvane\\Tracker\\CurrentVersion\\Linux\\Hardware]\n" +
                 "[Corvane\\Tracker\\CurrentVersion\\Linux\\Hardware\\TQM_Process]\nprovider=LinuxProcess\n");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(run.file(""))) {
        ASSERT_EQ(0, lchown(entry.path().c_str(), 65534, 65534));
    }
    ASSERT_EQ(0, chown(run.file("").c_str(), 65534, 65534));
    // From an installed copy that uid 65534 may reach wherever the build
    // tree lies (a clone below a 0700 folder).
    sxttest::InstalledCopyT installed;
    ASSERT_EQ("", installed.failed());
    run.m_program = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                     "/usr/bin/prlimit",  "--nproc=1",     "--",           installed.program()};
    // The leak check at the end would need a thread of its own.
    run.set("ASAN_OPTIONS", "detect_leaks=0");
    EXPECT_EQ(11, run.run()) << cmntest::readFile(run.file("out.txt")) << run.log();
    const std::string out = cmntest::readFile(run.file("out.txt"));
    for (const std::string& said :
         {std::string("WARNING: The TQM_Process class is not in the inventory: '/bin/ps' could not be started: "
                      "Resource temporarily unavailable (error 0xe000000b)\n"),
          std::string("ERROR: The packages of the machine could not be listed: ")}) {
        EXPECT_NE(std::string::npos, out.find(said)) << said << "\n" << out;
        EXPECT_NE(std::string::npos, run.log().find(said.substr(0, said.size() - 1))) << run.log();
    }
    EXPECT_NE(std::string::npos, out.find("' could not be started: Resource temporarily unavailable\n")) << out;
}

}  // namespace
