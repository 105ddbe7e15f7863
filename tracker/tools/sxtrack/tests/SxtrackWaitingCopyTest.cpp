// test-unit: alone (file-local names shared with other tests)
// Copies that an upload could not deliver wait in the upload folder: the
// real sxtrack against a WebDAV server that is down for some runs and up
// for others. A delta never replaces a waiting copy (that run is a full
// one), and the waiting copies reach the server in the order they were made.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "common/testsupport/RunTool.h"
#include "common/testsupport/servers/NginxC.h"
#include "tracker/tools/sxtrack/tests/SxtrackChild.h"
#include "tracker/tools/sxtrack/tests/SxtrackServerView.h"

namespace {

using sxttest::installUploadLibraries;
using sxttest::SxtrackT;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string gunzip(const std::string& path) { return testsupport::runTool({"gzip", "-dc", path}).m_out; }

// One WebDAV location (Basic login agent/secret) at port 0, deltas asked,
// uploads on; p_Tracker adds settings of the tracker.
std::string configuration(const std::string& p_Tracker) {
    std::string ini = sxttest::baseIni(
        "TempDirectory=$(CommonAppDataFolder)/tmp\n[Corvane\\Common]\nNetworkSense=False\nMaxUploadDelay=0\n"
        "[Corvane\\Common\\UploadSettings\\Main]\nProtocol=http\nHost=127.0.0.1\nPort=0\nDirectory=/upload\n"
        "User=agent\nPassword=secret\nPriority=10\n",
        "Difference=True\n" + p_Tracker);
    const size_t off = ini.find("Upload=False\n");
    return off == std::string::npos ? "" : ini.replace(off, 13, "Upload=True\n");
}

using sxttest::pointAt;

// Runs sxtrack once per entry of p_Up: against the server when true, else
// against a closed port; each run's exit status must say so.
void runs(SxtrackT& p_Run, const testsupport::NginxC& p_Web, const std::vector<bool>& p_Up) {
    for (size_t i = 0; i < p_Up.size(); ++i) {
        SCOPED_TRACE("run " + std::to_string(i + 1));
        pointAt(p_Run, p_Up[i] ? p_Web.Port() : testsupport::freeLoopbackPort());
        const int status = p_Run.run();
        EXPECT_EQ(p_Up[i] ? 0 : 7, status) << cmntest::readFile(p_Run.file("out.txt")) << p_Run.log();
    }
}

std::vector<std::string> received(const testsupport::NginxC& p_Web) {
    return sxttest::filesIn(p_Web.Root() + "/upload/Inventories");
}

bool startWebDav(testsupport::NginxC& p_Web) {
    testsupport::NginxOptionsT o;
    o.user = "agent";
    o.password = "secret";
    return p_Web.Start(o);
}

// With one fixed remote name, a delta would take the name of the copy that
// waits unsent: the run sends a full inventory instead, after a first run
// that could not deliver and after a full one of a GenerationMax cycle.
TEST(SxtrackWaitingCopy, ADeltaNeverReplacesAWaitingCopy) {
    DAEMON_REQUIRED("nginx");
    const struct {
        const char* m_name;
        std::string m_tracker;
        std::vector<bool> m_up;
    } cases[] = {
        {"the first full inventory waits", "", {false, true}},
        {"the full of a new cycle waits", "GenerationMax=1\n", {true, true, false, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_name);
        testsupport::NginxC web;
        ASSERT_TRUE(startWebDav(web)) << web.Log();
        SxtrackT run(configuration("Inventory=$(ServerLocation)/Inventories/$(MachineId).sxi\n" + c.m_tracker));
        installUploadLibraries(run);
        runs(run, web, c.m_up);
        const std::string log = run.log();
        const std::vector<std::string> sent = received(web);
        ASSERT_EQ(1u, sent.size()) << log;
        const std::string waiting = run.file("data/upload/Inventories/") + sent[0].substr(sent[0].rfind('/') + 1);
        EXPECT_TRUE(contains(log, "WARNING: '" + waiting +
                                      "' has not been sent yet and this run's copy would replace it: a full "
                                      "inventory is made instead of a delta"))
            << log;
        const sxttest::KeptInventoryT kept = sxttest::keptInventory(run);
        EXPECT_TRUE(contains(kept.m_text, "Type=\"Full\"")) << kept.m_text.substr(0, 400);
        EXPECT_EQ(kept.m_text, gunzip(sent[0]));
        EXPECT_TRUE(sxttest::filesIn(run.file("data/upload")).empty()) << "the sent copy is removed";
        EXPECT_TRUE(contains(cmntest::readFile(run.ini()), "\nGeneration=Full\n"));
    }
}

// The generation in the name of each file the server took (a PUT answered
// 2xx; the first try of each meets the login's 401), in the order of the
// server's access log.
std::vector<std::string> generationsPut(const testsupport::NginxC& p_Web, size_t p_Count) {
    std::vector<std::string> put;
    const std::regex generation(" PUT .*\\(([^()]*)\\)\\.sxi\\.gz 2[0-9][0-9] ");
    for (size_t lines = 0; put.size() < p_Count;) {
        const std::vector<std::string> log = p_Web.AccessLog(lines + 1);
        if (log.size() <= lines) break;
        put.clear();
        for (const std::string& line : log) {
            std::smatch m;
            const std::string decoded = sxttest::percentDecoded(line);
            if (std::regex_search(decoded, m, generation)) put.push_back(m[1]);
        }
        lines = log.size();
    }
    return put;
}

// The default names (one per run: time and generation): three runs that
// cannot deliver leave the full inventory and two deltas waiting; the
// fourth delivers all four, oldest first, whatever the copies' time stamps
// say (`touch -d`): each later copy an hour before the one before (a clock
// stepped back between the runs), or all a day ahead of the fourth run's
// own copy (a clock that ran ahead, then was set right), as a restore or a
// copy without -p may stamp them.
TEST(SxtrackWaitingCopy, WaitingCopiesArriveInTheOrderTheyWereMade) {
    DAEMON_REQUIRED("nginx");
    const struct {
        const char* m_name;
        bool m_touched;
        long m_first;    // the full inventory's stamp, seconds from now
        long m_between;  // each later copy's, from the one before
    } cases[] = {
        {"stamps as made", false, 0, 0},
        {"stamps backwards", true, -3600, -3600},
        {"stamps forwards", true, 86400, 3600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_name);
        testsupport::NginxC web;
        ASSERT_TRUE(startWebDav(web)) << web.Log();
        SxtrackT run(configuration(""));
        installUploadLibraries(run);
        runs(run, web, {false, false, false});
        // The copies as they were made.
        const std::vector<std::string> waiting = sxttest::filesIn(run.file("data/upload/Inventories"));
        std::vector<std::string> copies;
        for (const char* generation : {"(Full)", "(1)", "(2)"}) {
            for (const std::string& file : waiting) {
                if (contains(file, std::string(generation) + ".sxi.gz")) copies.push_back(file);
            }
        }
        ASSERT_EQ(3u, copies.size()) << ::testing::PrintToString(waiting);
        for (size_t i = 0; c.m_touched && i < copies.size(); ++i) {
            const long when = static_cast<long>(time(nullptr)) + c.m_first + c.m_between * static_cast<long>(i);
            const testsupport::ToolResultT touched =
                testsupport::runTool({"touch", "-d", "@" + std::to_string(when), copies[i]});
            ASSERT_EQ(0, touched.m_status) << touched.m_out;
        }
        runs(run, web, {true});
        EXPECT_EQ((std::vector<std::string>{"Full", "1", "2", "3"}), generationsPut(web, 4))
            << ::testing::PrintToString(web.AccessLog()) << run.log();
        std::vector<std::string> sent = received(web);
        ASSERT_EQ(4u, sent.size()) << run.log();
        for (const std::string& file : sent) {
            const std::string text = gunzip(file);
            const std::string name = file.substr(file.rfind('/') + 1);
            const bool full = contains(name, "(Full)");
            EXPECT_EQ(full, contains(text, "Type=\"Full\"")) << name;
            EXPECT_EQ(!full, contains(text, "Type=\"Difference\"")) << name;
        }
        EXPECT_FALSE(contains(run.log(), "has not been sent yet")) << "no name was taken twice";
        EXPECT_TRUE(sxttest::filesIn(run.file("data/upload")).empty()) << "the sent copies are removed";
    }
}

}  // namespace

namespace {

// A waiting copy that a backup gave a second name (a hard link) cannot be
// sent; the run after it would make a delta that waits behind it, so it
// makes a full inventory, which supersedes the refused copy: the full goes
// out, the refused copy is named in the log and removed once the full was
// delivered (its other name stays), and the run ends 0. The next run makes
// a delta again.
TEST(SxtrackWaitingCopy, ARefusedCopyHoldsBackNoFullAfterIt) {
    DAEMON_REQUIRED("nginx");
    testsupport::NginxC web;
    ASSERT_TRUE(startWebDav(web)) << web.Log();
    SxtrackT run(configuration(""));
    installUploadLibraries(run);
    runs(run, web, {false});
    const std::vector<std::string> waiting = sxttest::filesIn(run.file("data/upload"));
    ASSERT_EQ(1u, waiting.size()) << run.log();
    ASSERT_EQ(0, link(waiting[0].c_str(), run.file("backup").c_str()));
    const std::string name = waiting[0].substr(waiting[0].rfind('/') + 1);

    pointAt(run, web.Port());
    // The copies' names tell the second they were made in: this run's
    // full takes a name of its own, not the refused copy's.
    sxttest::passSecondBoundary();
    size_t logged = run.log().size();
    EXPECT_EQ(0, run.run()) << cmntest::readFile(run.file("out.txt")) << run.log();
    std::string log = run.log().substr(logged);
    EXPECT_TRUE(sxttest::inOrder(
        log, {"WARNING: A delta made now would wait behind '" + waiting[0] +
                  "', which has not reached the server: a full inventory is made instead",
              "WARNING: File '" + name +
                  "' is not sent: it has 2 names (hard links); the full inventory after it supersedes it",
              "Upload successful", "File '" + name + "' is removed: the full inventory '"}))
        << log;
    std::vector<std::string> sent = received(web);
    ASSERT_EQ(1u, sent.size()) << log;
    EXPECT_TRUE(contains(gunzip(sent[0]), "Type=\"Full\"")) << sent[0];
    EXPECT_NE(name, sent[0].substr(sent[0].rfind('/') + 1)) << "the refused copy went out";
    EXPECT_TRUE(sxttest::filesIn(run.file("data/upload")).empty()) << "nothing waits";
    struct stat st;
    ASSERT_EQ(0, stat(run.file("backup").c_str(), &st));
    EXPECT_EQ(1u, st.st_nlink) << "the backup's name stays";
    EXPECT_EQ(gunzip(received(web).back()).size(), sxttest::keptInventory(run).m_text.size());

    sxttest::passSecondBoundary();
    logged = run.log().size();
    EXPECT_EQ(0, run.run()) << cmntest::readFile(run.file("out.txt")) << run.log();
    sent = received(web);
    ASSERT_EQ(2u, sent.size()) << run.log().substr(logged);
    EXPECT_EQ((std::vector<std::string>{"Full", "1"}), generationsPut(web, 2)) << run.log().substr(logged);
}

}  // namespace
