// test-unit: alone (file-local names shared with other tests)
// Whole runs of sxtrack against FTP servers where each copy must keep its
// own identity: two machines of one host name uploading at once each get
// their own copy under its name; a size limit that ends the transfer leaves
// nothing under the final name; a copy the server refuses for good holds
// back none of the copies after it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/testsupport/RunTool.h"
#include "common/testsupport/servers/ProftpdC.h"
#include "common/testsupport/servers/PureFtpdC.h"
#include "common/testsupport/servers/PyFtpC.h"
#include "common/testsupport/servers/VsftpdC.h"
#include "tracker/tools/sxtrack/tests/SxtrackChild.h"
#include "tracker/tools/sxtrack/tests/SxtrackFtpBoxes.h"

namespace {

using sxttest::SxtrackT;
using namespace sxtftp;

// The copy in the run's upload folder (one), or "".
std::string waitingCopy(const SxtrackT& p_Run) {
    const std::vector<std::string> waiting = sxttest::filesIn(p_Run.file("data/upload"));
    for (const std::string& file : waiting) {
        if (file.size() > 3 && file.compare(file.size() - 3, 3, ".gz") == 0) return file;
    }
    return std::string();
}

// Two runs of one host name (or of host names that reduce to the same
// letters), each with its own data folder, upload to one folder at
// overlapping times (slowly): each final name holds its own run's copy byte
// for byte, both runs end 0, and no temporary is left where the server
// renames.
TEST(SxtrackFtpCopies, TwoMachinesOfOneHostNameEachDeliverTheirOwnCopy) {
    DAEMON_REQUIRED("pyftpdlib");
    DAEMON_REQUIRED("vsftpd");
    if (geteuid() != 0) GTEST_SKIP() << "host-name namespaces and vsftpd: root only";
    const std::vector<std::pair<std::string, std::string>> hosts = {{"debian", "debian"},
                                                                    {"web 1", "web_1"}};
    for (const std::string server : {"pyftpdlib elradfmw", "vsftpd anonymous"}) {
        for (const auto& pair : hosts) {
            SCOPED_TRACE(server + ": " + pair.first + " and " + pair.second);
            testsupport::PyFtpC py;
            testsupport::VsftpdC vs;
            std::string root, user = "agent", directory = "/in";
            int port = 0;
            if (server == "vsftpd anonymous") {
                ASSERT_TRUE(vs.Start()) << vs.Log();
                root = vs.Upload() + "/in";
                port = vs.Port();
                user = "anonymous";
                directory = "/upload/in";
            } else {
                ASSERT_TRUE(py.Start("agent", "secret")) << py.Log();
                root = py.Root() + "/in";
                port = py.Port();
            }
            twoMachinesDeliver({server, port, user, directory, root, true}, pair.first, pair.second);
        }
    }
}

// proftpd's MaxStoreFileSize below the copy's size: the server takes the
// STOR with 150 and ends it with 552 once the limit is passed. That is a
// failed transfer, not a refused name: nothing stands under the final name,
// the temporary is removed, the copy waits and the run ends 7, saying the
// server's words (and blaming no network).
TEST(SxtrackFtpCopies, ASizeLimitFailsTheCopyWhichWaits) {
    DAEMON_REQUIRED("proftpd");
    if (geteuid() != 0) GTEST_SKIP() << "proftpd chroots: root only";
    testsupport::ProftpdC ftp;
    ftp.AddConfiguration("MaxStoreFileSize 2 Kb\n");
    ASSERT_TRUE(makeInventories(ftp.Home() + "/in", "nobody"));
    ASSERT_TRUE(ftp.Start()) << ftp.Log() << ftp.ErrorLog();
    SxtrackT run(configuration(ftp.Port(), "/in", "agent", "", false));
    sxttest::installUploadLibraries(run);
    for (int i = 1; i <= 2; ++i) {
        SCOPED_TRACE("run " + std::to_string(i));
        if (i > 1) usleep(1100000);
        EXPECT_EQ(7, run.run()) << cmntest::readFile(run.file("out.txt")) << run.log();
        EXPECT_TRUE(sxttest::filesIn(ftp.Home() + "/in").empty()) << "no file under a final name";
        EXPECT_TRUE(contains(run.log(), "552")) << run.log();
        EXPECT_FALSE(contains(run.log(), "Network error?")) << "the server said why";
        EXPECT_FALSE(contains(run.log(), "up under their final names")) << run.log();
        EXPECT_EQ(size_t(i), sxttest::filesIn(run.file("data/upload")).size()) << "the copies wait";
    }
}

// A run killed while its copy goes up under its final name to a drop box
// where that name may then not be overwritten (Debian's anonymous vsftpd,
// pure-ftpd's anonymous upload), or a copy the server already holds sent
// again where it may not be overwritten (proftpd's incoming folder with
// AllowOverwrite off): the server refuses that copy (a full inventory) for
// good. The next run's delta, made against it, waits behind it, so that
// run makes a full inventory in its place, which supersedes both: it is
// delivered, the refused copy is named with the server's words and goes,
// and the run ends 0. The runs after it make deltas again.
struct RefusingBoxT {
    const char* m_Name;     // the case's name
    const char* m_what;     // the box
    const char* m_refusal;  // the server's words for the refused copy
};

const RefusingBoxT c_refusingBoxes[] = {
    {"VsftpdAnonymous", "vsftpd anonymous", "553 Could not create file."},
    {"PureFtpdAnonymous", "pure-ftpd anonymous", "550 "},
    {"ProftpdWithoutOverwrite", "proftpd AllowOverwrite off", "550 "},
};

class SxtrackFtpRefusingBox : public ::testing::TestWithParam<RefusingBoxT> {};

TEST_P(SxtrackFtpRefusingBox, ACopyRefusedForGoodIsSupersededInTheSameRun) {
    DAEMON_REQUIRED("vsftpd");
    DAEMON_REQUIRED("pure-ftpd");
    DAEMON_REQUIRED("proftpd");
    if (geteuid() != 0) GTEST_SKIP() << "the servers chroot: root only";
    const RefusingBoxT& box = GetParam();
    const std::string what = box.m_what;
    testsupport::VsftpdC vs;
    testsupport::PureFtpdC pure(testsupport::PureFtpdC::Anonymous);
    testsupport::ProftpdC pro;
    std::string root, user = "anonymous", directory = "/in";
    int port = 0;
    if (what == "vsftpd anonymous") {
        vs.DebianAnonymous();
        ASSERT_TRUE(makeInventories(vs.Upload() + "/in", "ftp"));
        ASSERT_TRUE(vs.Start()) << vs.Log();
        root = vs.Upload() + "/in";
        port = vs.Port();
        directory = "/upload/in";
    } else if (what == "pure-ftpd anonymous") {
        ASSERT_TRUE(makeInventories(pure.Home() + "/in", "nobody"));
        ASSERT_TRUE(pure.Start()) << pure.Log();
        root = pure.Home() + "/in";
        port = pure.Port();
    } else {
        pro.RefuseOverwrite();
        ASSERT_TRUE(makeInventories(pro.Incoming(), "nobody"));
        ASSERT_TRUE(pro.Start()) << pro.Log() << pro.ErrorLog();
        root = pro.Incoming();
        port = pro.Port();
        user = "agent";
        directory = "/incoming";
    }
    SxtrackT run(configuration(port, directory, user, "NetworkMaxRate=256\n", false));
    sxttest::installUploadLibraries(run);
    const std::string ini = cmntest::readFile(run.ini());
    const size_t slow = ini.find("NetworkMaxRate=256");
    ASSERT_NE(std::string::npos, slow);
    // The runs after the refusal ask for deltas: while the refused copy
    // waits, each makes a full.
    std::string fast = std::string(ini).replace(slow, 18, "NetworkMaxRate=0");
    // The terminal as a run by hand shows it.
    const size_t quiet = fast.find("UserInteractionLevel=QUIET");
    ASSERT_NE(std::string::npos, quiet);
    fast.replace(quiet, 26, "UserInteractionLevel=Status");
    const std::string tracker = "[Corvane\\Tracker\\CurrentVersion]\n";
    ASSERT_NE(std::string::npos, fast.find(tracker));
    fast.insert(fast.find(tracker) + tracker.size(), "Difference=True\n");
    ASSERT_TRUE(cmntest::writeFile(run.ini(), fast));
    // The first run delivers; it finds the folder's way.
    ASSERT_EQ(0, run.run()) << run.log();
    std::string refused;
    if (what == "proftpd AllowOverwrite off") {
        // Delivered, and yet sent again (a run killed before it removed
        // its copy): the server holds that name.
        std::vector<std::string> dots, copies;
        namesBelow(root, dots, copies);
        ASSERT_EQ(1u, copies.size());
        refused = run.file("data/upload/Inventories/") +
                  std::filesystem::path(copies[0]).filename().string();
        std::filesystem::copy_file(copies[0], refused);
    } else {
        ASSERT_TRUE(cmntest::writeFile(run.ini(), ini));
        usleep(1100000);
        ASSERT_TRUE(killWhileSending(run, root, sxttest::filesIn(root).size())) << run.log();
        refused = waitingCopy(run);
        ASSERT_FALSE(refused.empty()) << run.log();
        ASSERT_TRUE(cmntest::writeFile(run.ini(), fast));
    }
    const std::string name = std::filesystem::path(refused).filename().string();
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE("run " + std::to_string(i) + " after");
        usleep(1100000);
        const size_t before = run.log().size();
        EXPECT_EQ(0, run.run()) << cmntest::readFile(run.file("out.txt")) << run.log();
        const std::string log = run.log().substr(before);
        // Only the first run after meets the refusal, as it sends.
        EXPECT_EQ(i == 1, contains(log, "ERROR: The server refused file '" + name + "' for good: ")) << log;
        EXPECT_EQ(i == 1, contains(log, box.m_refusal)) << log;
        EXPECT_EQ(i == 1, contains(log, "a full inventory is made and sent in its place")) << log;
        EXPECT_FALSE(contains(log, "Network error?")) << log;
        // The refused copy went with the delta it held, superseded.
        EXPECT_TRUE(waitingCopy(run).empty()) << log;
        EXPECT_FALSE(std::filesystem::exists(refused)) << log;
        EXPECT_FALSE(std::filesystem::exists(refused + ".refused")) << log;
        std::vector<std::string> dots, copies;
        namesBelow(root, dots, copies);
        std::sort(copies.begin(), copies.end(), [](const std::string& a, const std::string& b) {
            return std::filesystem::last_write_time(a) < std::filesystem::last_write_time(b);
        });
        ASSERT_FALSE(copies.empty());
        // This run's copy is whole on the server: the full inventory in
        // the first run after (the kept inventory), deltas later.
        const std::string newest = gunzip(copies.back());
        EXPECT_TRUE(contains(newest, "</Inventory>")) << copies.back();
        EXPECT_EQ(i == 1, contains(newest, "Type=\"Full\"")) << copies.back();
        if (i == 1) {
            EXPECT_TRUE(sxttest::keptInventory(run).m_text == newest) << copies.back();
        }
        EXPECT_LE(dots.size(), 1u) << log;
    }
}

INSTANTIATE_TEST_SUITE_P(Boxes, SxtrackFtpRefusingBox, ::testing::ValuesIn(c_refusingBoxes),
                         [](const ::testing::TestParamInfo<RefusingBoxT>& p_Info) {
                             return std::string(p_Info.param.m_Name);
                         });

}  // namespace
