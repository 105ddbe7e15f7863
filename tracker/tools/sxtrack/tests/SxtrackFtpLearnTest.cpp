// test-unit: alone (file-local names shared with other tests)
// Whole runs of sxtrack against FTP servers on what a box teaches: a
// temporary gone after its upload is never a refused rename; a rename
// names exactly the path the STOR wrote; a refusal that may pass changes
// nothing for good, and a refusal that says renames are not allowed is
// kept (said on the terminal), keyed by the login the server took; a
// pick-up job that takes each file as it is closed gets every copy once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "common/testsupport/RunTool.h"
#include "common/testsupport/servers/FtpFaultC.h"
#include "common/testsupport/servers/ProftpdC.h"
#include "common/testsupport/servers/PyFtpC.h"
#include "common/testsupport/servers/VsftpdC.h"
#include "tracker/tools/sxtrack/tests/SxtrackChild.h"
#include "tracker/tools/sxtrack/tests/SxtrackFtpBoxes.h"

// The server, installed, and root (it chroots) or the test is skipped.
#define FTPLEARN_ROOT(server) \
    DAEMON_REQUIRED(server);  \
    if (geteuid() != 0) GTEST_SKIP() << server << " chroots: root only"

namespace {

using sxttest::SxtrackT;
using namespace sxtftp;

// What the run's installation keeps of FTP folders ("" when nothing).
std::string kept(const SxtrackT& p_Run) {
    std::string text = cmntest::readFile(p_Run.file("data/ftp-final-name-folders"));
    const std::string header = "# FTP upload ways 2\n";
    return text.compare(0, header.size(), header) == 0 ? text.substr(header.size()) : text;
}

std::string waitingCopy(const SxtrackT& p_Run) {
    for (const std::string& file : sxttest::filesIn(p_Run.file("data/upload"))) {
        if (file.size() > 3 && file.compare(file.size() - 3, 3, ".gz") == 0) return file;
    }
    return std::string();
}

// The settings file as the runs left it, sending at p_Rate bytes a second
// from now on.
::testing::AssertionResult sendAt(const SxtrackT& p_Run, long p_Rate) {
    std::string ini = cmntest::readFile(p_Run.ini());
    const size_t at = ini.find("\nNetworkMaxRate=");
    if (at == std::string::npos) return ::testing::AssertionFailure() << ini;
    ini.replace(at + 1, ini.find('\n', at + 1) - at - 1, "NetworkMaxRate=" + std::to_string(p_Rate));
    if (!cmntest::writeFile(p_Run.ini(), ini)) return ::testing::AssertionFailure() << "not written";
    return ::testing::AssertionSuccess();
}

// The run's configuration with the terminal at the status level.
std::string talking(std::string p_Ini) {
    const size_t quiet = p_Ini.find("UserInteractionLevel=QUIET");
    return quiet == std::string::npos ? p_Ini : p_Ini.replace(quiet, 26, "UserInteractionLevel=Status");
}

// A pick-up job beside the server, as an inotify IN_CLOSE_WRITE mover or
// an incron line runs one: each file closed in (or renamed into) p_Folder
// is moved to p_PickUp at once. Stopped (SIGKILL) when it goes.
class MoverT {
public:
    MoverT(const std::string& p_Folder, const std::string& p_PickUp, const std::string& p_Ready) {
        m_pid = fork();
        if (m_pid == 0) {
            execl(testsupport::systemPython().c_str(), "python3", "-c", c_script, p_Folder.c_str(),
                  p_PickUp.c_str(), p_Ready.c_str(), static_cast<char*>(nullptr));
            _exit(98);
        }
    }
    ~MoverT() {
        if (m_pid <= 0) return;
        kill(m_pid, SIGKILL);
        int status = 0;
        waitpid(m_pid, &status, 0);
    }
    MoverT(const MoverT&) = delete;
    MoverT& operator=(const MoverT&) = delete;

private:
    pid_t m_pid = -1;
    static constexpr const char* c_script = R"PY(
import ctypes, os, struct, sys
folder, pickup, ready = sys.argv[1:4]
libc = ctypes.CDLL(None, use_errno=True)
fd = libc.inotify_init()
if fd < 0 or libc.inotify_add_watch(fd, folder.encode(), 0x8 | 0x80) < 0:
    sys.exit(1)
open(ready, "w").close()
while True:
    events = os.read(fd, 65536)
    at = 0
    while at + 16 <= len(events):
        _, _, _, length = struct.unpack_from("iIII", events, at)
        name = events[at + 16:at + 16 + length].rstrip(b"\0").decode("utf-8", "replace")
        at += 16 + length
        try:
            os.rename(os.path.join(folder, name), os.path.join(pickup, name))
        except OSError:
            pass
)PY";
};

// Ten runs to a box whose pick-up job takes each file as the server closes
// it: every run ends 0 and the job gets each copy once, whole, as with
// curl -T; no folder is taken for one that cannot rename.
void aPickUpJobGetsEveryCopyOnce(const DropBoxT& p_Box, const std::string& p_PickUp) {
    SCOPED_TRACE(p_Box.m_what);
    const std::string ready = p_PickUp + ".ready";
    ASSERT_TRUE(std::filesystem::create_directories(p_PickUp));
    MoverT mover(p_Box.m_folder + "/Inventories", p_PickUp, ready);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!std::filesystem::exists(ready) && std::chrono::steady_clock::now() < until) usleep(20000);
    ASSERT_TRUE(std::filesystem::exists(ready)) << "the mover did not start";
    SxtrackT run(configuration(p_Box.m_port, p_Box.m_directory, p_Box.m_user, "", false));
    sxttest::installUploadLibraries(run);
    for (size_t i = 1; i <= 10; ++i) {
        SCOPED_TRACE("run " + std::to_string(i));
        if (i > 1) usleep(1100000);  // a copy name of its own
        ASSERT_EQ(0, run.run()) << run.log();
        EXPECT_EQ("", waitingCopy(run));
        // The job may take a renamed copy a moment later.
        const auto moved = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (sxttest::filesIn(p_PickUp).size() < i && std::chrono::steady_clock::now() < moved) usleep(20000);
        std::vector<std::string> got = sxttest::filesIn(p_PickUp);
        ASSERT_EQ(i, got.size()) << run.log();
        std::sort(got.begin(), got.end(), [](const std::string& a, const std::string& b) {
            return std::filesystem::last_write_time(a) < std::filesystem::last_write_time(b);
        });
        EXPECT_EQ(sxttest::keptInventory(run).m_text, gunzip(got.back())) << got.back();
    }
    EXPECT_EQ("", kept(run));
    EXPECT_FALSE(contains(run.log(), "up under their final names")) << run.log();
}

TEST(SxtrackFtpLearn, APickUpJobBesideVsftpdGetsEveryCopyOnce) {
    FTPLEARN_ROOT("vsftpd");
    testsupport::VsftpdC ftp;
    ASSERT_TRUE(makeInventories(ftp.Upload() + "/in", "ftp"));
    ASSERT_TRUE(ftp.Start()) << ftp.Log() << ftp.ErrorLog();
    aPickUpJobGetsEveryCopyOnce({"vsftpd anonymous", ftp.Port(), "anonymous", "/upload/in", ftp.Upload() + "/in", true},
                                ftp.Dir() + "/picked");
}

TEST(SxtrackFtpLearn, APickUpJobBesideProftpdGetsEveryCopyOnce) {
    FTPLEARN_ROOT("proftpd");
    testsupport::ProftpdC ftp;
    ASSERT_TRUE(makeInventories(ftp.Home() + "/in", "nobody"));
    ASSERT_TRUE(ftp.Start()) << ftp.Log() << ftp.ErrorLog();
    aPickUpJobGetsEveryCopyOnce({"proftpd", ftp.Port(), "agent", "/in", ftp.Home() + "/in", true},
                                ftp.Dir() + "/picked");
}

// Two data folders of one machine send a copy of one name (the fixed
// $(MachineId) name) at overlapping times, slowly: each installation's
// temporary is its own, so neither STOR writes under the other's. Both runs
// deliver their own copy by the rename, no folder is taken for one that
// cannot rename, no temporary is left, and what the final name holds is one
// run's copy whole (the later rename's).
TEST(SxtrackFtpLearn, OverlappingUploadsOfOneNameRememberNothing) {
    DAEMON_REQUIRED("pyftpdlib");
    testsupport::PyFtpC py;
    ASSERT_TRUE(py.Start("agent", "secret")) << py.Log();
    const std::string folder = py.Root() + "/in/Inventories";
    SxtrackT first(configuration(py.Port(), "/in", "agent", "NetworkMaxRate=2048\n"));
    SxtrackT second(configuration(py.Port(), "/in", "agent", "NetworkMaxRate=2048\n"));
    for (SxtrackT* run : {&first, &second}) sxttest::installUploadLibraries(*run);
    ASSERT_TRUE(std::filesystem::create_directories(folder));
    first.start();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (sxttest::filesIn(folder).empty() && std::chrono::steady_clock::now() < until) usleep(20000);
    second.start();
    const int statuses[2] = {first.wait(), second.wait()};
    std::vector<std::string> dots, copies;
    namesBelow(py.Root() + "/in", dots, copies);
    EXPECT_TRUE(dots.empty()) << dots.size();
    ASSERT_EQ(1u, copies.size());
    const std::string there = gunzip(copies[0]);
    size_t own = 0;
    int i = 0;
    for (SxtrackT* run : {&first, &second}) {
        SCOPED_TRACE(i == 0 ? "first" : "second");
        const std::string log = run->log();
        EXPECT_EQ(0, statuses[i++]) << log;
        EXPECT_EQ("", kept(*run)) << log;
        EXPECT_TRUE(contains(log, "takes copies under their own temporary names")) << log;
        EXPECT_FALSE(contains(log, "up under their final names")) << log;
        EXPECT_EQ("", waitingCopy(*run)) << log;
        if (there == sxttest::keptInventory(*run).m_text) ++own;
    }
    EXPECT_NE(cmntest::readFile(first.file("data/ftp-temporary-mark")),
              cmntest::readFile(second.file("data/ftp-temporary-mark")));
    // Byte for byte one run's copy (two runs in one second may make the same).
    EXPECT_LE(1u, own) << "the final name holds one run's copy whole";
}

// A location's absolute folder (Directory=//inv) on a server whose login
// folder is not its root: STOR, SIZE, RNFR, RNTO name the one path the
// copy went up under, each copy takes its final name by the rename, and no
// folder is remembered.
TEST(SxtrackFtpLearn, AnAbsoluteFolderIsRenamedWhereTheLoginFolderIsNotTheRoot) {
    DAEMON_REQUIRED("pyftpdlib");
    testsupport::PyFtpC py;
    py.SetLoginFolder("/home");
    ASSERT_TRUE(std::filesystem::create_directories(py.Root() + "/home"));
    ASSERT_TRUE(std::filesystem::create_directories(py.Root() + "/inv/Inventories"));
    ASSERT_TRUE(py.Start("agent", "secret")) << py.Log();
    threeRunsDeliver({"pyftpdlib, login folder /home", py.Port(), "agent", "//inv", py.Root() + "/inv", true});
    const std::string commands = py.Commands();
    for (const char* verb : {"STOR ", "SIZE ", "RNFR "}) {
        EXPECT_TRUE(contains(commands, verb + std::string("/inv/Inventories/."))) << commands;
    }
    EXPECT_TRUE(contains(commands, "RNTO /inv/Inventories/")) << commands;
    EXPECT_TRUE(sxttest::filesIn(py.Root() + "/home").empty());
}

// A refusal of the rename: one that may pass ("550 File is busy") sends
// that copy under its final name and is only noted; the next run uses the
// temporary again, so a run killed while sending leaves its cut copy under
// the temporary name only. A refusal that says renames are not allowed
// keeps the folder as one of final names only, said once as a WARNING on
// the terminal with how to undo it.
TEST(SxtrackFtpLearn, OnlyAProofMakesAFolderOneOfFinalNames) {
    {
        SCOPED_TRACE("a refusal that may pass");
        testsupport::FtpFaultC ftp;
        ASSERT_TRUE(ftp.Start("rename=rnfr-busy")) << ftp.Log();
        SxtrackT run(talking(configuration(ftp.Port(), "/in", "agent", "NetworkMaxRate=0\n", false)));
        sxttest::installUploadLibraries(run);
        ASSERT_EQ(0, run.run()) << run.log();
        const std::string out = cmntest::readFile(run.file("out.txt"));
        EXPECT_TRUE(contains(run.log(), "(550 File is busy, try again later): this copy goes up under its final name"))
            << run.log();
        EXPECT_FALSE(contains(out, "WARNING")) << out;
        EXPECT_TRUE(contains(kept(run), "once 550 agent@127.0.0.1:")) << kept(run);

        // The next run goes by the temporary again: killed while sending,
        // it sent no STOR under a final name.
        usleep(1100000);
        ASSERT_TRUE(sendAt(run, 256));
        const size_t before = ftp.Commands().size();
        run.start();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        while (!contains(ftp.Commands().substr(before), "STOR ") && std::chrono::steady_clock::now() < until) {
            usleep(20000);
        }
        usleep(500000);
        ASSERT_NE(-1, run.killWith(SIGKILL));
        std::string sent = ftp.Commands().substr(before);
        EXPECT_TRUE(contains(sent, "STOR in/Inventories/.")) << sent;
        EXPECT_FALSE(contains(sent, "RNFR")) << "killed while sending: " << sent;

        // And the one after renames, and forgets the refusal.
        ASSERT_TRUE(sendAt(run, 0));
        const size_t third = ftp.Commands().size();
        ASSERT_EQ(0, run.run()) << run.log();
        sent = ftp.Commands().substr(third);
        EXPECT_TRUE(contains(sent, "RNTO in/Inventories/")) << sent;
        EXPECT_EQ("", kept(run));
    }
    {
        SCOPED_TRACE("a refusal that says renames are not allowed");
        testsupport::FtpFaultC ftp;
        ASSERT_TRUE(ftp.Start("rename=rnfr")) << ftp.Log();
        SxtrackT run(talking(configuration(ftp.Port(), "/in", "agent", "", false)));
        sxttest::installUploadLibraries(run);
        for (int i = 1; i <= 2; ++i) {
            SCOPED_TRACE("run " + std::to_string(i));
            if (i > 1) usleep(1100000);
            ASSERT_EQ(0, run.run()) << run.log();
            const std::string out = cmntest::readFile(run.file("out.txt"));
            const std::string warning = "WARNING: The FTP server 127.0.0.1:" + std::to_string(ftp.Port()) +
                                        " (folder in/Inventories) refused to rename";
            EXPECT_EQ(i == 1, contains(out, warning)) << out;
            if (i == 1) {
                EXPECT_TRUE(contains(out, "(550 Permission denied.): copies there go up under their final names"))
                    << out;
                EXPECT_TRUE(contains(out, "remove the folder's line from '" +
                                              run.file("data/ftp-final-name-folders") + "'"))
                    << out;
            }
            EXPECT_TRUE(contains(kept(run), "final " + std::to_string(i == 1 ? 10 : 9) + " agent@127.0.0.1:" +
                                                std::to_string(ftp.Port()) + " in/Inventories\n"))
                << kept(run);
        }
    }
}

// Two logins of one installation to proftpd, each given by User=, each
// with a folder of the same name in its own home: agent's may not rename
// (a <Limit RNFR RNTO DELE> DenyAll), other's may. The memory is keyed by
// the login the server took, so other's copies still take their final
// names by the rename.
TEST(SxtrackFtpLearn, WhatALoginTaughtHoldsForThatLoginOnly) {
    FTPLEARN_ROOT("proftpd");
    testsupport::ProftpdC ftp;
    const std::string otherHome = ftp.SecondUser();
    ASSERT_TRUE(makeInventories(ftp.NoRename(), "nobody"));
    ASSERT_TRUE(makeInventories(otherHome + "/norename", "nobody"));
    ASSERT_TRUE(ftp.Start()) << ftp.Log() << ftp.ErrorLog();
    SxtrackT run(configuration(ftp.Port(), "/norename", "agent", "", false));
    sxttest::installUploadLibraries(run);
    ASSERT_EQ(0, run.run()) << run.log();
    const std::string key = "agent@127.0.0.1:" + std::to_string(ftp.Port()) + " norename/Inventories";
    EXPECT_EQ("final 10 " + key + "\n", kept(run)) << run.log();

    std::string ini = cmntest::readFile(run.ini());
    const size_t user = ini.find("\nUser=agent\n");
    ASSERT_NE(std::string::npos, user);
    ASSERT_TRUE(cmntest::writeFile(run.ini(), ini.replace(user, 12, "\nUser=other\n")));
    usleep(1100000);
    const size_t before = run.log().size();
    ASSERT_EQ(0, run.run()) << run.log();
    const std::string log = run.log().substr(before);
    EXPECT_TRUE(contains(log, "takes copies under their own temporary names")) << log;
    EXPECT_FALSE(contains(log, "up under their final names")) << log;
    std::vector<std::string> dots, copies;
    namesBelow(otherHome + "/norename", dots, copies);
    EXPECT_EQ(1u, copies.size());
    EXPECT_TRUE(dots.empty());
    EXPECT_EQ("final 10 " + key + "\n", kept(run)) << "agent's folder is still known, untouched";
}

}  // namespace
