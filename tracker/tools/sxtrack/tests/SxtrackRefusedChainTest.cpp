// test-unit: alone (file-local names shared with other tests)
// A copy the server does not take, whole runs of sxtrack against nginx's
// WebDAV: two runs with the server down leave a full inventory and a delta
// waiting, and the third meets a refusal of one of them. A refusal for good
// (501) keeps the copies made after it waiting behind it, so the run sends a
// full inventory in place of its delta, which supersedes them all; a
// passing one (500) keeps everything in line, and the next run sends it
// all in order. The server never holds a delta without the copies before it
// in its chain.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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

bool has(const std::string& p_Text, const std::string& p_Part) { return p_Text.find(p_Part) != std::string::npos; }

// One WebDAV location without a login, deltas asked, uploads on, the
// folder p_Tree scanned.
std::string configuration(bool p_Incremental, const std::string& p_Tree) {
    std::string ini = sxttest::baseIni(
        "TempDirectory=$(CommonAppDataFolder)/tmp\n[Corvane\\Common]\nNetworkSense=False\nMaxUploadDelay=0\n"
        "[Corvane\\Common\\UploadSettings\\Main]\nProtocol=http\nHost=127.0.0.1\nPort=0\nDirectory=/upload\n"
        "Priority=10\n",
        std::string("Difference=True\n") + (p_Incremental ? "IncrementalDiff=True\n" : "") +
            "IncludeDirectory=" + p_Tree + "\nIncludeExtension=dat\n" + sxttest::fileSystemLine(p_Tree));
    const size_t off = ini.find("Upload=False\n");
    return off == std::string::npos ? "" : ini.replace(off, 13, "Upload=True\n");
}

using sxttest::pointAt;

// The generation of each copy the server took, in the order of its log.
std::vector<std::string> taken(const testsupport::NginxC& p_Web) {
    std::vector<std::string> put;
    const std::regex generation(" PUT .*\\(([^()]*)\\)\\.sxi\\.gz 2[0-9][0-9] ");
    for (const std::string& line : p_Web.AccessLog()) {
        std::smatch m;
        const std::string text = sxttest::percentDecoded(line);
        if (std::regex_search(text, m, generation)) put.push_back(m[1]);
    }
    return put;
}

// Why the server's chain is broken, or "": each delta comes after a full
// inventory, and its Generation is the next one after the copy before it.
std::string brokenChain(const std::vector<std::string>& p_Taken) {
    long last = -1;  // none yet
    for (const std::string& generation : p_Taken) {
        if (generation == "Full") {
            last = 0;
            continue;
        }
        const long number = std::stol(generation);
        if (last < 0) return "delta " + generation + " before any full inventory";
        if (number != last + 1) return "delta " + generation + " after " + std::to_string(last);
        last = number;
    }
    return "";
}

// Whether a full inventory the server holds names every one of p_Files.
bool aFullAtHolds(const testsupport::NginxC& p_Web, const std::vector<std::string>& p_Files) {
    for (const std::string& copy : sxttest::filesIn(p_Web.Root() + "/upload/Inventories")) {
        if (!has(copy, "(Full).sxi.gz")) continue;
        const std::string full = testsupport::runTool({"gzip", "-dc", copy}).m_out;
        bool all = true;
        for (const std::string& file : p_Files) all = all && has(full, file);
        if (all) return true;
    }
    return false;
}

// The waiting copy whose name ends in "(p_Generation).sxi.gz".
std::string waitingOf(const SxtrackT& p_Run, const std::string& p_Generation) {
    for (const std::string& copy : sxttest::filesIn(p_Run.file("data/upload/Inventories"))) {
        if (has(copy, "(" + p_Generation + ").sxi.gz") && !has(copy, ".refused")) return copy;
    }
    return "";
}

// The refused name's PUT, while p_Flag exists, is answered p_Status; the
// rest of the server as the tests' WebDAV server is.
std::string refusing(const testsupport::NginxC& p_Web, const std::string& p_Name, const std::string& p_Flag,
                     int p_Status) {
    return "location = \"/upload/Inventories/" + p_Name + "\" {\nroot " + p_Web.Root() +
           ";\nif (-f " + p_Flag + ") {\nreturn " + std::to_string(p_Status) +
           ";\n}\ndav_methods PUT DELETE MKCOL COPY MOVE;\ncreate_full_put_path on;\n"
           "dav_access user:rw group:rw all:r;\n}\n";
}

// One case: which copy the server refuses, how, and whether deltas are
// made against the one before (IncrementalDiff).
struct RefusalCaseT {
    const char* m_name;
    bool m_incremental;
    const char* m_refused;  // the Generation of the copy refused
    int m_status;
};

const RefusalCaseT c_cases[] = {
    {"FullForGood", false, "Full", 501},
    {"FullForGoodIncremental", true, "Full", 501},
    {"MiddleDeltaForGood", false, "1", 501},
    {"MiddleDeltaForGoodIncremental", true, "1", 501},
    {"FullForNowIncremental", true, "Full", 500},
    {"MiddleDeltaForNow", false, "1", 500},
};

class SxtrackRefusedChain : public ::testing::TestWithParam<RefusalCaseT> {};

INSTANTIATE_TEST_SUITE_P(Refusals, SxtrackRefusedChain, ::testing::ValuesIn(c_cases),
                         [](const ::testing::TestParamInfo<RefusalCaseT>& p_Info) { return p_Info.param.m_name; });

TEST_P(SxtrackRefusedChain, NoDeltaReachesTheServerBeforeItsBase) {
    DAEMON_REQUIRED("nginx");
    const RefusalCaseT& c = GetParam();
    {
        cmntest::TempDirT tree;
        ASSERT_TRUE(cmntest::writeFile(tree.file("first.dat"), "made before the first run\n"));
        SxtrackT run(configuration(c.m_incremental, tree.path()));
        installUploadLibraries(run);
        // Two runs with the server down: a full inventory and delta 1 wait.
        for (int i = 0; i < 2; ++i) {
            pointAt(run, testsupport::freeLoopbackPort());
            sxttest::passSecondBoundary();
            ASSERT_EQ(7, run.run()) << run.log();
        }
        const std::string refused = waitingOf(run, c.m_refused);
        ASSERT_FALSE(refused.empty()) << ::testing::PrintToString(sxttest::filesIn(run.file("data/upload")));
        const std::string name = refused.substr(refused.rfind('/') + 1);
        testsupport::NginxC web;
        // Where the server's workers can see it.
        const std::string flag = web.Root() + "/refusing";
        ASSERT_TRUE(cmntest::writeFile(flag, "on"));
        testsupport::NginxOptionsT o;
        o.locations = refusing(web, name, flag, c.m_status);
        ASSERT_TRUE(web.Start(o)) << web.Log();
        pointAt(run, web.Port());
        // What this run finds new goes into its delta; a full sent in its
        // place holds it all the same.
        ASSERT_TRUE(cmntest::writeFile(tree.file("third.dat"), "made before the third run\n"));
        sxttest::passSecondBoundary();
        const size_t logged = run.log().size();
        const bool forGood = c.m_status == 501;
        EXPECT_EQ(forGood ? 0 : 7, run.run()) << cmntest::readFile(run.file("out.txt")) << run.log().substr(logged);
        const std::string log = run.log().substr(logged);
        EXPECT_EQ("", brokenChain(taken(web))) << ::testing::PrintToString(taken(web)) << log;
        if (forGood) {
            EXPECT_TRUE(has(log, "ERROR: The server refused file '" + name + "' for good: "))
                << ::testing::PrintToString(web.AccessLog()) << o.locations << log;
            EXPECT_TRUE(has(log, "a full inventory is made and sent in its place")) << log;
            const std::vector<std::string> now = taken(web);
            EXPECT_TRUE(!now.empty() && now.back() == "Full") << ::testing::PrintToString(now) << log;
            EXPECT_TRUE(aFullAtHolds(web, {tree.file("first.dat"), tree.file("third.dat")}))
                << "the full inventory sent in place of the delta is whole";
            EXPECT_TRUE(sxttest::filesIn(run.file("data/upload/Inventories")).empty())
                << "the full inventory superseded what waited: "
                << ::testing::PrintToString(sxttest::filesIn(run.file("data/upload/Inventories")));
        } else {
            EXPECT_TRUE(has(log, "for now: 'HTTP/1.1 500 Internal Server Error'")) << log;
            EXPECT_FALSE(has(log, "for good")) << log;
            EXPECT_TRUE(std::filesystem::exists(refused)) << "it stays in line";
            EXPECT_FALSE(std::filesystem::exists(refused + ".refused")) << "no mark";
        }
        // The server takes it again: every copy goes, in its order.
        ASSERT_EQ(0, unlink(flag.c_str()));
        sxttest::passSecondBoundary();
        const size_t again = run.log().size();
        EXPECT_EQ(0, run.run()) << run.log().substr(again);
        EXPECT_EQ("", brokenChain(taken(web))) << ::testing::PrintToString(taken(web)) << run.log().substr(again);
        const std::vector<std::string> all = taken(web);
        if (!forGood) {
            // Everything that waited, then this run's delta, each once.
            EXPECT_EQ((std::vector<std::string>{"Full", "1", "2", "3"}), all) << ::testing::PrintToString(all);
        }
        EXPECT_TRUE(!all.empty() && all.back() != "Full") << "a delta again: " << ::testing::PrintToString(all);
    }
}

}  // namespace
