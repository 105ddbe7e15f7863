// test-unit: alone (file-local names shared with other tests)
// The real sxtrack delivering over FTP through the build's upload library:
// a server that ends the upload without taking its data leaves the run
// failed and the copy waiting; a location's folder reaches the server with
// the name it is written with; drop boxes set up as their servers'
// documentation shows them (vsftpd, proftpd, pure-ftpd, pyftpdlib) get
// every copy, under a temporary name where they rename and under the final
// name where they do not, and keep at most one temporary of this machine.
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "common/testsupport/RunTool.h"
#include "common/testsupport/servers/FtpFaultC.h"
#include "common/testsupport/servers/ProftpdC.h"
#include "common/testsupport/servers/PureFtpdC.h"
#include "common/testsupport/servers/PyFtpC.h"
#include "common/testsupport/servers/VsftpdC.h"
#include "tracker/tools/sxtrack/tests/SxtrackChild.h"
#include "tracker/tools/sxtrack/tests/SxtrackFtpBoxes.h"

namespace {

using sxttest::SxtrackT;
using namespace sxtftp;

// The files below p_Root, as paths relative to it.
std::vector<std::string> filesBelow(const std::string& p_Root) {
    std::vector<std::string> out;
    for (const std::string& file : sxttest::filesIn(p_Root)) {
        out.push_back(std::filesystem::relative(file, p_Root).string());
    }
    return out;
}

// STOR answered with 150 and 226 at once, the data connection closed
// unread or after 2,000 bytes: the server has nothing, so the run fails
// and the copy waits for the next one. So does a transfer whose second
// preliminary reply is never followed by its final one: the run ends
// within a few TimeoutWait.
TEST(SxtrackFtpUpload, AnUploadTheServerDidNotTakeFailsAndTheCopyWaits) {
    for (const char* fault : {"stor-unread", "stor-unread=2000", "prelim2=never"}) {
        SCOPED_TRACE(fault);
        testsupport::FtpFaultC ftp;
        ASSERT_TRUE(ftp.Start(fault)) << ftp.Log();
        SxtrackT run(configuration(ftp.Port(), "/in"));
        sxttest::installUploadLibraries(run);
        EXPECT_EQ(7, run.run()) << cmntest::readFile(run.file("out.txt")) << run.log();
        const std::string log = run.log();
        EXPECT_TRUE(contains(ftp.Commands(), "STOR in/Inventories/.")) << ftp.Commands();
        EXPECT_FALSE(contains(ftp.Commands(), "RNFR")) << ftp.Commands();
        EXPECT_FALSE(contains(log, "Upload successful")) << log;
        EXPECT_TRUE(contains(log, "Failed to write remote file in/Inventories/")) << log;
        const std::vector<std::string> waiting = sxttest::filesIn(run.file("data/upload"));
        ASSERT_EQ(1u, waiting.size()) << log;
        EXPECT_EQ(sxttest::keptInventory(run).m_text, gunzip(waiting[0]));
    }
}

// Each refusal in the words the administrator reads, in the log and on the
// terminal: a refused rename, then a refused final STOR, each in order and
// the three-line reply whole (no "Network error?" after the server's
// words); a temporary that SIZE finds gone or holding other bytes than
// were sent, which fails the copy; a folder name with a line break,
// refused before it is sent, with words of its own.
TEST(SxtrackFtpUpload, EveryRefusalIsSaidInItsOwnWords) {
    const struct {
        const char* m_fault;
        const char* m_location;  // UploadLocation's path, or the location section's /in
        std::vector<std::string> m_log;  // in this order
        const char* m_terminal;
    } cases[] = {
        {"refuse-final",
         "",
         {") refused to rename in/Inventories/.",
          "(550 Permission denied.): the copy goes up under its final name, as curl -T sends it",
          "Error 0xE050045A: The FTP server 127.0.0.1:", "refused to take in/Inventories/",
          "'553-Could not create file. / 553-The name is taken / 553 end'",
          "ERROR: The server refused file '"},
         "553-Could not create file. / 553-The name is taken / 553 end"},
        {"size=gone",
         "",
         {"Error 0xE050045B: The temporary in/Inventories/.",
          "is gone after its upload ('550 x: No such file or directory'): it is not renamed, and the copy waits"},
         "is gone after its upload"},
        {"size=7",
         "",
         {"Error 0xE050045B: The temporary in/Inventories/.",
          "holds 7 bytes, not the ", "another upload wrote under its name; it is not renamed, and the copy waits"},
         "holds 7 bytes, not the "},
        // A rename that may pass: the server's words, the copy waits.
        {"rename=rnto-450",
         "",
         {"The FTP server refused to rename in/Inventories/.", "450 Busy, try later."},
         "450 Busy, try later."},
        // A folder whose escapes decode to a control character is no
        // location: never cut at the NUL, never sent; the log says why.
        {"",
         "/in%0Dx/",
         {"ERROR: Upload location 'ftp://agent@127.0.0.1:", "/in%0Dx/' is not used: its folder '/in?x/' holds a control character"},
         "could not upload the inventory"},
        {"",
         "/up%00load/",
         {"ERROR: Upload location 'ftp://agent@127.0.0.1:", "/up%00load/' is not used: its folder '/up?load/' holds a control character"},
         "could not upload the inventory"},
        {"",
         "/in/%0d%0aDELE%20x/",
         {"is not used: its folder '/in/??DELE x/' holds a control character"},
         "could not upload the inventory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_fault + std::string(" ") + c.m_location);
        testsupport::FtpFaultC ftp;
        ASSERT_TRUE(ftp.Start(c.m_fault)) << ftp.Log();
        const std::string location =
            *c.m_location == '\0' ? std::string()
                                   : "UploadLocation=ftp://agent:secret@127.0.0.1:" +
                                         std::to_string(ftp.Port()) + c.m_location + "\n";
        std::string ini = configuration(ftp.Port(), "/in", "agent", location, false);
        const size_t quiet = ini.find("UserInteractionLevel=QUIET");
        ASSERT_NE(std::string::npos, quiet);
        SxtrackT run(ini.replace(quiet, 26, "UserInteractionLevel=Status"));
        sxttest::installUploadLibraries(run);
        EXPECT_EQ(7, run.run()) << cmntest::readFile(run.file("out.txt")) << run.log();
        const std::string log = run.log();
        EXPECT_TRUE(sxttest::inOrder(log, c.m_log)) << log;
        EXPECT_FALSE(contains(log, "Network error?")) << log;
        EXPECT_FALSE(contains(log, ": \n")) << "an entry without words";
        EXPECT_FALSE(contains(log, "\r")) << "a log line is one line";
        const std::string out = cmntest::readFile(run.file("out.txt"));
        EXPECT_TRUE(contains(out, c.m_terminal)) << out;
        size_t copies = 0;
        for (const std::string& file : sxttest::filesIn(run.file("data/upload"))) {
            if (file.compare(file.size() - 3, 3, ".gz") == 0) ++copies;
        }
        EXPECT_EQ(1u, copies) << "the copy waits";
        if (*c.m_location != '\0') {
            EXPECT_FALSE(contains(ftp.Commands(), "STOR")) << ftp.Commands();
        }
    }
}

// A run killed while its copy goes out (slowly: NetworkMaxRate) leaves the
// server no file under the copy's final name, only its temporary, and no
// file the server logged as a complete upload but that temporary on
// pyftpdlib (which takes a reset as the end of an upload): the data
// connection is reset, never ended in order. The next run (at full speed)
// delivers the copy under its name; the temporary is gone where the server
// renames, and stays, the only one, on Debian's anonymous vsftpd, which may
// neither rename, overwrite nor remove it.
TEST(SxtrackFtpUpload, ARunKilledWhileSendingLeavesNoCutFileUnderTheFinalName) {
    DAEMON_REQUIRED("pyftpdlib");
    DAEMON_REQUIRED("vsftpd");
    const char c_slow[] = "NetworkMaxRate=256\n";
    for (const std::string server : {"pyftpdlib", "vsftpd", "vsftpd anonymous"}) {
        SCOPED_TRACE(server);
        testsupport::PyFtpC py;
        testsupport::VsftpdC vs;
        std::string root;
        std::string user = "agent";
        int port = 0;
        const bool renames = server != "vsftpd anonymous";
        if (server == "pyftpdlib") {
            ASSERT_TRUE(py.Start("agent", "secret")) << py.Log();
            root = py.Root() + "/in";
            port = py.Port();
        } else {
            if (geteuid() != 0) continue;  // vsftpd chroots
            if (!renames) {
                vs.DebianAnonymous();
                ASSERT_TRUE(makeInventories(vs.Upload() + "/in", "ftp"));
            }
            ASSERT_TRUE(vs.Start()) << vs.Log();
            root = vs.Upload() + "/in";
            port = vs.Port();
            user = "anonymous";
        }
        // Upload lines of the server's log that name a complete upload.
        auto completeUploads = [&]() {
            std::vector<std::string> out;
            std::istringstream lines(server == "pyftpdlib" ? py.Log() : vs.ErrorLog());
            for (std::string line; std::getline(lines, line);) {
                if (contains(line, "OK UPLOAD") ||
                    (contains(line, "STOR ") && contains(line, "completed=1"))) {
                    out.push_back(line);
                }
            }
            return out;
        };
        SxtrackT run(
            configuration(port, server == "pyftpdlib" ? "/in" : "/upload/in", user, c_slow));
        sxttest::installUploadLibraries(run);
        ASSERT_TRUE(killWhileSending(run, root)) << run.log();
        const std::vector<std::string> waiting = sxttest::filesIn(run.file("data/upload"));
        ASSERT_EQ(1u, waiting.size()) << run.log();
        const std::vector<std::string> cut = filesBelow(root);
        ASSERT_EQ(1u, cut.size());
        const std::string name = std::filesystem::path(cut[0]).filename().string();
        const std::string part = partOf(run, waiting[0]);
        EXPECT_EQ(part, name) << cut[0] << ": a cut file under a final name";
        EXPECT_LT(std::filesystem::file_size(root + "/" + cut[0]), std::filesystem::file_size(waiting[0]))
            << "the kill cut the copy short";
        usleep(500000);  // the server's log of the ended transfer
        for (const std::string& line : completeUploads()) {
            EXPECT_EQ("pyftpdlib", server) << line;
            EXPECT_TRUE(contains(line, part)) << line;
        }
        if (server != "pyftpdlib") {
            EXPECT_TRUE(contains(vs.ErrorLog(), "FAIL UPLOAD")) << vs.ErrorLog();
        }

        std::string ini = cmntest::readFile(run.ini());
        const size_t slow = ini.find("NetworkMaxRate=256");
        ASSERT_NE(std::string::npos, slow) << ini;
        ASSERT_TRUE(cmntest::writeFile(run.ini(), ini.replace(slow, 18, "NetworkMaxRate=0")));
        EXPECT_EQ(0, run.run()) << cmntest::readFile(run.file("out.txt")) << run.log();
        EXPECT_TRUE(contains(run.log(), "Upload successful")) << run.log();
        std::vector<std::string> dots, copies;
        namesBelow(root, dots, copies);
        ASSERT_EQ(1u, copies.size()) << run.log();
        EXPECT_EQ(root + "/Inventories", std::filesystem::path(copies[0]).parent_path().string());
        EXPECT_EQ(sxttest::keptInventory(run).m_text, gunzip(copies[0]));
        EXPECT_EQ(renames ? 0u : 1u, dots.size()) << run.log();
        EXPECT_TRUE(sxttest::filesIn(run.file("data/upload")).empty()) << "the sent copy is removed";
    }
}

// A run killed while sending resets the data connection: proftpd's
// incoming folder (which refuses the rename only after the temporary took
// the copy) logs the cut temporary incomplete. Where no temporary can be
// made (pure-ftpd -x refuses dot names) the copy goes up under its final
// name, and the cut file stays there (pure-ftpd answers the reset with
// "451 Transfer aborted", but its transfer log notes every upload alike).
// The next run delivers the copy over what the cut one left.
TEST(SxtrackFtpUpload, ARunKilledWhereNoRenameIsNoCompleteUpload) {
    DAEMON_REQUIRED("pure-ftpd");
    DAEMON_REQUIRED("proftpd");
    if (geteuid() != 0) GTEST_SKIP() << "the servers chroot: root only";
    for (const std::string server : {"pure-ftpd -x", "proftpd incoming"}) {
        SCOPED_TRACE(server);
        testsupport::PureFtpdC pure(testsupport::PureFtpdC::UserNoDots);
        testsupport::ProftpdC pro;
        const bool isPure = server == "pure-ftpd -x";
        const std::string root = isPure ? pure.Home() + "/in" : pro.Incoming();
        ASSERT_TRUE(makeInventories(root, "nobody"));
        ASSERT_TRUE(isPure ? pure.Start() : pro.Start())
            << pure.Log() << pro.Log() << pro.ErrorLog();
        SxtrackT run(configuration(isPure ? pure.Port() : pro.Port(), isPure ? "/in" : "/incoming",
                                   "agent", "NetworkMaxRate=256\n"));
        sxttest::installUploadLibraries(run);
        ASSERT_TRUE(killWhileSending(run, root)) << run.log();
        const std::vector<std::string> waiting = sxttest::filesIn(run.file("data/upload"));
        ASSERT_EQ(1u, waiting.size()) << run.log();
        usleep(500000);  // the server's log of the ended transfer
        // proftpd's xferlog ends each line with "c" (complete) or "i"
        // (incomplete).
        if (!isPure) {
            std::istringstream lines(pro.TransferLog());
            size_t logged = 0;
            for (std::string line; std::getline(lines, line); ++logged) {
                EXPECT_EQ('i', line.back()) << line;
                EXPECT_TRUE(contains(line, partOf(run, waiting[0]))) << line;
            }
            EXPECT_EQ(1u, logged) << pro.TransferLog();
        }

        std::string ini = cmntest::readFile(run.ini());
        const size_t slow = ini.find("NetworkMaxRate=256");
        ASSERT_NE(std::string::npos, slow) << ini;
        ASSERT_TRUE(cmntest::writeFile(run.ini(), ini.replace(slow, 18, "NetworkMaxRate=0")));
        EXPECT_EQ(0, run.run()) << cmntest::readFile(run.file("out.txt")) << run.log();
        std::vector<std::string> dots, copies;
        namesBelow(root, dots, copies);
        ASSERT_EQ(1u, copies.size()) << run.log();
        EXPECT_EQ(sxttest::keptInventory(run).m_text, gunzip(copies[0]));
        EXPECT_LE(dots.size(), 1u);
        EXPECT_TRUE(sxttest::filesIn(run.file("data/upload")).empty())
            << "the sent copy is removed";
    }
}

// Folder names with a space, '#' and a letter outside ASCII are made as
// they are written, never as their URL escapes.
TEST(SxtrackFtpUpload, TheFolderArrivesAsWritten) {
    DAEMON_REQUIRED("pyftpdlib");
    testsupport::PyFtpC ftp;
    ASSERT_TRUE(ftp.Start("agent", "secret")) << ftp.Log();
    const std::string folder = "two words/site#2/Inventar Pr\xC3\xBC" "f";
    SxtrackT run(configuration(ftp.Port(), folder));
    sxttest::installUploadLibraries(run);
    EXPECT_EQ(0, run.run()) << cmntest::readFile(run.file("out.txt")) << run.log();
    EXPECT_TRUE(contains(run.log(), "Upload successful")) << run.log();
    const std::vector<std::string> sent = filesBelow(ftp.Root());
    ASSERT_EQ(1u, sent.size()) << ftp.Commands();
    EXPECT_EQ(0u, sent[0].rfind(folder + "/Inventories/", 0)) << sent[0];
    EXPECT_EQ(sxttest::keptInventory(run).m_text, gunzip(ftp.Root() + "/" + sent[0]));
    EXPECT_TRUE(sxttest::filesIn(run.file("data/upload")).empty()) << "the sent copy is removed";
}

// A host name with '/' (Linux allows one) in the default name: the copy's
// name holds '_' in its place, one name in the upload folder and on the
// server, and the run delivers it.
TEST(SxtrackFtpUpload, AHostNameWithASlashMakesNoFolder) {
    DAEMON_REQUIRED("pyftpdlib");
    if (geteuid() != 0) GTEST_SKIP() << "host-name namespaces: root only";
    testsupport::PyFtpC ftp;
    ASSERT_TRUE(ftp.Start("agent", "secret")) << ftp.Log();
    SxtrackT run(configuration(ftp.Port(), "/in", "agent", "", false));
    sxttest::installUploadLibraries(run);
    underHostName(run, "web/system");
    ASSERT_EQ(0, run.run()) << cmntest::readFile(run.file("out.txt")) << run.log();
    const std::vector<std::string> sent = filesBelow(ftp.Root());
    ASSERT_EQ(1u, sent.size()) << ftp.Commands();
    EXPECT_EQ(0u, sent[0].rfind("in/Inventories/system on web_system at ", 0)) << sent[0];
    EXPECT_EQ(sxttest::keptInventory(run).m_text, gunzip(ftp.Root() + "/" + sent[0]));
    EXPECT_TRUE(sxttest::filesIn(run.file("data/upload")).empty()) << run.log();
    EXPECT_FALSE(std::filesystem::exists(run.file("data/upload/Inventories/system on web")));
}

// A copy's name without a variable that tells machines apart is the same
// on every machine: the run says so on the terminal and in the log, and
// sends the copy all the same. A name that holds the machine's says nothing.
TEST(SxtrackFtpUpload, ANameOfEveryMachineIsSaid) {
    DAEMON_REQUIRED("pyftpdlib");
    const struct {
        const char* m_inventory;
        bool m_warned;
    } cases[] = {
        {"Inventory=$(ServerLocation)/Inventories/inventory ($(Generation)).sxi\n", true},
        {"Inventory=$(ServerLocation)/Inventories/$(MachineId).sxi\n", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_inventory);
        testsupport::PyFtpC ftp;
        ASSERT_TRUE(ftp.Start("agent", "secret")) << ftp.Log();
        std::string ini = configuration(ftp.Port(), "/in", "agent", "", false);
        ini.replace(ini.find("UserInteractionLevel=QUIET"), 26, "UserInteractionLevel=Status");
        const size_t tracker = ini.find("Upload=True\n");
        ASSERT_NE(std::string::npos, tracker);
        SxtrackT run(ini.insert(tracker, c.m_inventory));
        sxttest::installUploadLibraries(run);
        ASSERT_EQ(0, run.run()) << run.log();
        const std::string warning = "WARNING: The copy's name 'inventory (Full).sxi' is the same on every machine";
        EXPECT_EQ(c.m_warned, contains(cmntest::readFile(run.file("out.txt")), "is the same on every machine"))
            << cmntest::readFile(run.file("out.txt"));
        EXPECT_EQ(c.m_warned, contains(run.log(), warning)) << run.log();
        EXPECT_EQ(1u, filesBelow(ftp.Root()).size()) << "sent all the same";
    }
}

TEST(SxtrackFtpDropBox, PyftpdlibBoxesGetEveryCopy) {
    DAEMON_REQUIRED("pyftpdlib");
    for (const auto& perm : std::vector<std::pair<std::string, bool>>{
             {"elradfmw", true}, {"elw", false}, {"elrafmw", true}}) {
        testsupport::PyFtpC ftp;
        ftp.SetPerm(perm.first);
        ASSERT_TRUE(makeInventories(ftp.Root() + "/in", "root"));
        ASSERT_TRUE(ftp.Start("agent", "secret")) << ftp.Log();
        threeRunsDeliver({"pyftpdlib " + perm.first, ftp.Port(), "agent", "/in", ftp.Root() + "/in",
                          perm.second});
    }
}

// Debian's anonymous upload: a new file may be stored, none renamed,
// removed or overwritten.
TEST(SxtrackFtpDropBox, VsftpdAnonymousUploadGetsEveryCopy) {
    DAEMON_REQUIRED("vsftpd");
    if (geteuid() != 0) GTEST_SKIP() << "vsftpd chroots: root only";
    testsupport::VsftpdC ftp;
    ftp.DebianAnonymous();
    ASSERT_TRUE(makeInventories(ftp.Upload() + "/in", "ftp"));
    ASSERT_TRUE(ftp.Start()) << ftp.Log();
    threeRunsDeliver(
        {"vsftpd anonymous", ftp.Port(), "anonymous", "/upload/in", ftp.Upload() + "/in", false});
    // Only the STOR of the temporary that may not be overwritten failed.
    std::istringstream lines(ftp.ErrorLog());
    size_t ok = 0;
    for (std::string line; std::getline(lines, line);) {
        if (contains(line, "FAIL UPLOAD")) {
            EXPECT_TRUE(contains(line, ".part\"")) << line;
        }
        if (contains(line, "OK UPLOAD") && contains(line, "Machine (Full).sxi.gz\"")) ++ok;
    }
    EXPECT_EQ(3u, ok) << ftp.ErrorLog();
}

// A local user's home, the documentation's incoming folder (STOR and
// nothing else that writes) and a folder where RNFR, RNTO and DELE are
// denied.
TEST(SxtrackFtpDropBox, ProftpdFoldersGetEveryCopy) {
    DAEMON_REQUIRED("proftpd");
    if (geteuid() != 0) GTEST_SKIP() << "proftpd chroots: root only";
    testsupport::ProftpdC ftp;
    ASSERT_TRUE(makeInventories(ftp.Home() + "/in", "nobody"));
    ASSERT_TRUE(makeInventories(ftp.Incoming(), "nobody"));
    ASSERT_TRUE(makeInventories(ftp.NoRename(), "nobody"));
    ASSERT_TRUE(ftp.Start()) << ftp.Log() << ftp.ErrorLog();
    threeRunsDeliver({"proftpd home", ftp.Port(), "agent", "/in", ftp.Home() + "/in", true});
    threeRunsDeliver({"proftpd incoming", ftp.Port(), "agent", "/incoming", ftp.Incoming(), false});
    threeRunsDeliver(
        {"proftpd no rename", ftp.Port(), "agent", "/norename", ftp.NoRename(), false});
}

// The default set-up, dot names prohibited (-x, -X) and anonymous upload.
TEST(SxtrackFtpDropBox, PureFtpdSetUpsGetEveryCopy) {
    DAEMON_REQUIRED("pure-ftpd");
    if (geteuid() != 0) GTEST_SKIP() << "pure-ftpd chroots: root only";
    const struct {
        testsupport::PureFtpdC::ModeT m_mode;
        const char* m_what;
        bool m_renames;
    } boxes[] = {
        {testsupport::PureFtpdC::User, "pure-ftpd", true},
        {testsupport::PureFtpdC::UserNoDots, "pure-ftpd -x", false},
        {testsupport::PureFtpdC::UserNoDotsAtAll, "pure-ftpd -X", false},
        {testsupport::PureFtpdC::Anonymous, "pure-ftpd anonymous", false},
    };
    for (const auto& box : boxes) {
        testsupport::PureFtpdC ftp(box.m_mode);
        ASSERT_TRUE(makeInventories(ftp.Home() + "/in", "nobody"));
        ASSERT_TRUE(ftp.Start()) << ftp.Log();
        threeRunsDeliver(
            {box.m_what, ftp.Port(), ftp.UserName(), "/in", ftp.Home() + "/in", box.m_renames});
    }
}

}  // namespace
