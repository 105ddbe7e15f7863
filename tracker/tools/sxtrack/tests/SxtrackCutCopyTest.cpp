// A copy cut short under its final name on a drop box that takes copies
// under their final names is sent again over it, whatever the next run
// makes: a full inventory that supersedes the waiting copy sends it once
// more before it goes. The real sxtrack, killed while its copy's data goes
// out (slowly: NetworkMaxRate), against pyftpdlib "elw" and proftpd's
// incoming folder, and proftpd's with AllowOverwrite off, where the cut
// file stays.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <filesystem>
#include <string>

#include "common/testsupport/RunTool.h"
#include "common/testsupport/servers/ProftpdC.h"
#include "common/testsupport/servers/PyFtpC.h"
#include "tracker/tools/sxtrack/tests/SxtrackChild.h"
#include "tracker/tools/sxtrack/tests/SxtrackFtpBoxes.h"

namespace sxtcutcopy {

using sxttest::SxtrackT;

std::string nameOf(const std::string& p_Path) {
    return std::filesystem::path(p_Path).filename().string();
}

// The files in p_Folder of the kind p_Dots says (temporaries: dot names;
// or copies), with their modification times.
std::map<std::string, std::filesystem::file_time_type> filesOfKind(const std::string& p_Folder,
                                                                   bool p_Dots) {
    std::map<std::string, std::filesystem::file_time_type> files;
    for (const std::string& file : sxttest::filesIn(p_Folder)) {
        std::error_code ec;
        const auto time = std::filesystem::last_write_time(file, ec);
        if ((nameOf(file)[0] == '.') == p_Dots && !ec) files[nameOf(file)] = time;
    }
    return files;
}

// Whether the server began to fill a file of p_Folder of the kind p_Dots
// says that is new or written since p_Before.
bool sendBegun(const std::string& p_Folder, bool p_Dots,
               const std::map<std::string, std::filesystem::file_time_type>& p_Before) {
    for (const auto& file : filesOfKind(p_Folder, p_Dots)) {
        const auto old = p_Before.find(file.first);
        std::error_code ec;
        if ((old == p_Before.end() || old->second != file.second) &&
            std::filesystem::file_size(p_Folder + "/" + file.first, ec) > 0) {
            return true;
        }
    }
    return false;
}

// Starts the run and kills it (SIGKILL) once the server began to fill a
// file of the kind p_Dots says in p_Folder (the copy's data going out
// there); false when that did not come within 90 seconds.
bool killAtSend(SxtrackT& p_Run, const std::string& p_Folder, bool p_Dots) {
    const auto before = filesOfKind(p_Folder, p_Dots);
    p_Run.start();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (std::chrono::steady_clock::now() < until && kill(p_Run.pid(), 0) == 0) {
        if (sendBegun(p_Folder, p_Dots, before)) return p_Run.killWith(SIGKILL) != -1;
        usleep(10000);
    }
    p_Run.kill9();
    return false;
}

bool wholeGzip(const std::string& p_Path) {
    return testsupport::runTool({"gzip", "-t", p_Path}, "", true).m_status == 0;
}

// A drop box that takes copies under their final names, as a run sees it.
struct BoxT {
    std::string m_What;
    int m_Port;
    std::string m_Directory;  // the location's Directory
    std::string m_Folder;     // the copies' folder on disk
    bool m_Overwrites = true; // whether a file there may be sent again over
};

// The location's configuration sending at p_Rate bytes a second (0: at
// full speed), the tracker's key ending with p_Tracker; the run scans the
// tree below its folder.
std::string iniFor(const SxtrackT& p_Run, const BoxT& p_Box, long p_Rate,
                   const std::string& p_Tracker) {
    std::string ini = sxtftp::configuration(p_Box.m_Port, p_Box.m_Directory, "agent",
                                            "NetworkMaxRate=" + std::to_string(p_Rate) + "\n",
                                            false);
    // The default upload folder, where a full inventory supersedes the copies.
    const size_t at = ini.find("UploadDirectory=");
    if (at != std::string::npos) ini.erase(at, ini.find('\n', at) + 1 - at);
    return ini + "IncludeExtension=dat\nIncludeDirectory=" + p_Run.file("tree") + "\n" +
           sxttest::fileSystemLine(p_Run.file("")) + p_Tracker;
}

// The settings file as the runs left it (their Generation in it), sending
// at p_Rate bytes a second from now on.
::testing::AssertionResult setRate(const SxtrackT& p_Run, long p_Rate) {
    std::string ini = cmntest::readFile(p_Run.ini());
    const size_t at = ini.find("\nNetworkMaxRate=");
    if (at == std::string::npos) return ::testing::AssertionFailure() << ini;
    const size_t end = ini.find('\n', at + 1);
    ini.replace(at + 1, end - at - 1, "NetworkMaxRate=" + std::to_string(p_Rate));
    if (!cmntest::writeFile(p_Run.ini(), ini)) return ::testing::AssertionFailure() << "not written";
    return ::testing::AssertionSuccess();
}

// Files enough for a copy (full or delta) of some kilobytes, whose sending
// at a few kilobytes a second lasts seconds.
::testing::AssertionResult growTree(const SxtrackT& p_Run) {
    for (int i = 0; i < 1500; ++i) {
        const std::string name = p_Run.file("tree/program-" + std::to_string(i * 7919) + "-" +
                                            std::to_string(i) + ".dat");
        if (!cmntest::writeFile(name, std::to_string(i))) return ::testing::AssertionFailure() << name;
    }
    return ::testing::AssertionSuccess();
}

// One way the next run comes to make a full inventory, with the kill at
// one data send of the copy (its temporary's, or the one under its final
// name).
struct CutCaseT {
    const char* m_Name;     // the case's name in the test's
    const char* m_What;
    const char* m_Tracker;
    bool m_FullBefore;      // a full inventory goes up first, at full speed
    bool m_AtTemporary;     // killed while sending under the temporary name
};

const CutCaseT c_cutCases[] = {
    {"FullEveryRunKilledAtTheTemporary", "every run a full one (Difference=False)", "", false, true},
    {"FullEveryRunKilledAtTheFinalName", "every run a full one (Difference=False)", "", false, false},
    {"GenerationMaxKilledAtTheTemporary", "GenerationMax reached", "Difference=True\nGenerationMax=1\n", true,
     true},
    {"GenerationMaxKilledAtTheFinalName", "GenerationMax reached", "Difference=True\nGenerationMax=1\n", true,
     false},
};

// Once the run after the kill has uploaded, every copy under a final name
// on the box is whole, the last one is that run's, and nothing waits. On a
// box that lets no file be sent again over, the cut one stays, and only
// it: the server's refusal of it is named, and the copy goes, superseded.
void cutCopyIsSentAgain(const CutCaseT& p_Case, const std::function<bool(BoxT&)>& p_Start) {
    SCOPED_TRACE(std::string(p_Case.m_What) + ", killed while sending under " +
                 (p_Case.m_AtTemporary ? "the temporary name" : "the final name"));
    BoxT box;
    ASSERT_TRUE(p_Start(box));
    SCOPED_TRACE(box.m_What);
    SxtrackT run;
    ASSERT_EQ(0, mkdir(run.file("tree").c_str(), 0700));
    ASSERT_TRUE(cmntest::writeFile(run.ini(), iniFor(run, box, 0, p_Case.m_Tracker)));
    sxttest::installUploadLibraries(run);
    if (p_Case.m_FullBefore) {
        ASSERT_EQ(0, run.run()) << cmntest::readFile(run.file("out.txt")) << run.log();
        sxttest::passSecondBoundary();
    }
    ASSERT_TRUE(growTree(run));
    ASSERT_TRUE(setRate(run, 4096));
    if (p_Case.m_AtTemporary) {
        // The full run before found the folder takes copies only under
        // their final names: without what it kept of that, this run finds
        // the way again, through a temporary.
        std::error_code ec;
        std::filesystem::remove(run.file("data/ftp-final-name-folders"), ec);
    }
    ASSERT_TRUE(killAtSend(run, box.m_Folder, p_Case.m_AtTemporary)) << run.log();
    ASSERT_EQ(1u, sxttest::filesIn(run.file("data/uploads")).size()) << run.log();

    ASSERT_TRUE(setRate(run, 0));
    sxttest::passSecondBoundary();
    const size_t before = run.log().size();
    EXPECT_EQ(0, run.run()) << cmntest::readFile(run.file("out.txt")) << run.log();
    const std::string log = run.log().substr(before);
    EXPECT_TRUE(sxtftp::contains(log, "Generating a full inventory")) << log;
    EXPECT_TRUE(sxttest::filesIn(run.file("data/uploads")).empty()) << log;
    const bool staysCut = !box.m_Overwrites && !p_Case.m_AtTemporary;
    // The copy sent again over its cut self meets the box's refusal for
    // good, and goes, superseded by the full inventory sent after it.
    const auto refusedAndSuperseded = [&log](const std::string& p_Name) {
        return sxtftp::contains(log, "ERROR: The server refused file '" + p_Name + "' for good: ") &&
               sxtftp::contains(log, "File '" + p_Name + "' is removed: the full inventory '");
    };
    EXPECT_EQ(staysCut, sxtftp::contains(log, "' for good: ")) << log;
    std::string newest;
    for (const std::string& copy : sxttest::filesIn(box.m_Folder)) {
        if (nameOf(copy)[0] == '.') continue;
        if (staysCut && refusedAndSuperseded(nameOf(copy))) {
            EXPECT_FALSE(wholeGzip(copy)) << copy << "\n" << log;
            continue;
        }
        EXPECT_TRUE(wholeGzip(copy)) << "cut short under its final name: " << copy << "\n" << log;
        if (newest.empty() ||
            std::filesystem::last_write_time(copy) > std::filesystem::last_write_time(newest)) {
            newest = copy;
        }
    }
    ASSERT_FALSE(newest.empty()) << log;
    EXPECT_EQ(sxttest::keptInventory(run).m_text, sxtftp::gunzip(newest)) << log;
}

// Each case on a server of its own.
class SxtrackCutCopy : public ::testing::TestWithParam<CutCaseT> {};

TEST_P(SxtrackCutCopy, PyftpdlibElwGetsACutCopyAgain) {
    DAEMON_REQUIRED("pyftpdlib");
    std::unique_ptr<testsupport::PyFtpC> server;
    cutCopyIsSentAgain(GetParam(), [&](BoxT& p_Box) {
        server = std::make_unique<testsupport::PyFtpC>();
        server->SetPerm("elw");
        if (!sxtftp::makeInventories(server->Root() + "/in", "root") || !server->Start("agent", "secret"))
            return false;
        p_Box = {"pyftpdlib elw", server->Port(), "/in", server->Root() + "/in/Inventories"};
        return true;
    });
}

// proftpd's incoming folder, AllowOverwrite on or off.
void proftpdIncomingBox(const CutCaseT& p_Case, bool p_Overwrites) {
    std::unique_ptr<testsupport::ProftpdC> server;
    cutCopyIsSentAgain(p_Case, [&](BoxT& p_Box) {
        server = std::make_unique<testsupport::ProftpdC>();
        if (!p_Overwrites) server->RefuseOverwrite();
        if (!sxtftp::makeInventories(server->Incoming(), "nobody") || !server->Start()) return false;
        p_Box = {p_Overwrites ? "proftpd incoming" : "proftpd incoming, AllowOverwrite off", server->Port(),
                 "/incoming", server->Incoming() + "/Inventories", p_Overwrites};
        return true;
    });
}

TEST_P(SxtrackCutCopy, ProftpdIncomingGetsACutCopyAgain) {
    DAEMON_REQUIRED("proftpd");
    if (geteuid() != 0) GTEST_SKIP() << "proftpd chroots: root only";
    proftpdIncomingBox(GetParam(), true);
}

TEST_P(SxtrackCutCopy, ProftpdWithoutOverwriteKeepsTheCutCopyAlone) {
    DAEMON_REQUIRED("proftpd");
    if (geteuid() != 0) GTEST_SKIP() << "proftpd chroots: root only";
    proftpdIncomingBox(GetParam(), false);
}

INSTANTIATE_TEST_SUITE_P(Cases, SxtrackCutCopy, ::testing::ValuesIn(c_cutCases),
                         [](const ::testing::TestParamInfo<CutCaseT>& p_Info) { return std::string(p_Info.param.m_Name); });

}  // namespace sxtcutcopy
