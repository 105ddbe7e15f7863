// test-unit: alone (file-local names shared with other tests)
// A copy the server does not take, whole runs of sxtrack against nginx's
// and Apache's WebDAV and proftpd: two runs with the server down leave a
// full inventory and a delta waiting, and the third meets a refusal of one
// of them. A refusal for good (HTTP 501, FTP 550) keeps the copies made
// after it waiting behind it, so the run sends a full inventory in place
// of its delta, or its own full of a new cycle, which supersedes them all;
// a passing one (500, 507) keeps everything in line, and the next run
// sends it all in order. The server never holds a delta without the copies
// before it in its chain: its own log says in which order it took them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "common/testsupport/RunTool.h"
#include "common/testsupport/servers/ApacheC.h"
#include "common/testsupport/servers/NginxC.h"
#include "common/testsupport/servers/ProftpdC.h"
#include "tracker/tools/sxtrack/tests/SxtrackChild.h"
#include "tracker/tools/sxtrack/tests/SxtrackServerView.h"

namespace {

using sxttest::installUploadLibraries;
using sxttest::SxtrackT;

bool has(const std::string& p_Text, const std::string& p_Part) { return p_Text.find(p_Part) != std::string::npos; }

enum class ServerE { c_Nginx, c_Apache, c_Proftpd };

// One location without a login (FTP: agent/secret) at port 0, deltas
// asked, uploads on, the folder p_Tree scanned; p_Tracker adds settings.
std::string configuration(ServerE p_Server, bool p_Incremental, const std::string& p_Tree,
                          const std::string& p_Tracker) {
    const bool ftp = p_Server == ServerE::c_Proftpd;
    std::string ini = sxttest::baseIni(
        "TempDirectory=$(CommonAppDataFolder)/tmp\n[Corvane\\Common]\nNetworkSense=False\nMaxUploadDelay=0\n"
        "[Corvane\\Common\\UploadSettings\\Main]\nProtocol=" +
            std::string(ftp ? "ftp" : "http") + "\nHost=127.0.0.1\nPort=0\nDirectory=" +
            (ftp ? "/in\nUser=agent\nPassword=secret" : "/upload") + "\nPriority=10\n",
        std::string("Difference=True\n") + (p_Incremental ? "IncrementalDiff=True\n" : "") + p_Tracker +
            "IncludeDirectory=" + p_Tree + "\nIncludeExtension=dat\n" + sxttest::fileSystemLine(p_Tree));
    const size_t off = ini.find("Upload=False\n");
    return off == std::string::npos ? "" : ini.replace(off, 13, "Upload=True\n");
}

using sxttest::pointAt;

// The Generation in the name of each copy a log line shows taken (p_Taken
// matches such a line), in the log's order.
std::vector<std::string> generationsIn(const std::vector<std::string>& p_Log, const std::regex& p_Taken) {
    std::vector<std::string> put;
    for (const std::string& line : p_Log) {
        std::smatch m;
        const std::string text = sxttest::percentDecoded(line);
        if (std::regex_search(text, m, p_Taken)) put.push_back(m[1]);
    }
    return put;
}

// A name as a regular expression that matches it, and the temporary name
// that holds it: each character but a letter or digit stands for any.
std::string looseName(const std::string& p_Name) {
    std::string out;
    for (const char c : p_Name) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '.';
    return out;
}

// The case's server, which refuses one name: the WebDAV servers with
// p_Status while their flag exists, proftpd with 550 (PathDenyFilter).
class RefusingServerC {
public:
    explicit RefusingServerC(ServerE p_Server) : m_server(p_Server), m_flag(Root() + "/refusing") {}

    bool Start(const std::string& p_Name, int p_Status) {
        const std::string status = std::to_string(p_Status);
        switch (m_server) {
        case ServerE::c_Nginx: {
            testsupport::NginxOptionsT o;
            o.locations = "location = \"/upload/Inventories/" + p_Name + "\" {\nroot " + Root() + ";\nif (-f " +
                          m_flag + ") {\nreturn " + status +
                          ";\n}\ndav_methods PUT DELETE MKCOL COPY MOVE;\ncreate_full_put_path on;\n"
                          "dav_access user:rw group:rw all:r;\n}\n";
            return cmntest::writeFile(m_flag, "on") && m_nginx.Start(o);
        }
        case ServerE::c_Apache:
            return cmntest::writeFile(m_flag, "on") &&
                   m_apache.Start("", "",
                                  "Options +FollowSymLinks\nRewriteEngine On\nRewriteCond " + m_flag +
                                      " -f\nRewriteCond %{REQUEST_URI} \"=/upload/Inventories/" + p_Name +
                                      "\"\nRewriteRule ^ - [R=" + status + ",L]\n");
        case ServerE::c_Proftpd:
            // Each command with its reply, in the server's order.
            m_ftp.AddConfiguration("PathDenyFilter \"" + looseName(p_Name) + "\"\nLogFormat chain \"%m %s %J\"\n"
                                   "ExtendedLog " + m_ftp.Dir() + "/chain.log ALL chain\n");
            return makeInventories() && m_ftp.Start();
        }
        return false;
    }
    // The WebDAV servers take the refused name again (proftpd's filter
    // stays: a copy refused for good is superseded, never sent again).
    void Relent() const { (void)unlink(m_flag.c_str()); }
    int Port() const { return daemon().Port(); }
    std::string Log() const { return daemon().Log() + daemon().ErrorLog(); }
    // The folder of the copies the server took.
    std::string Inventories() const {
        return m_server == ServerE::c_Proftpd ? m_ftp.Home() + "/in/Inventories" : Root() + "/upload/Inventories";
    }
    // The Generation of each copy the server took, in the order of its log:
    // a PUT answered 2xx; a STOR under the final name or a rename to it
    // that the FTP server confirmed.
    std::vector<std::string> Taken() const {
        if (m_server != ServerE::c_Proftpd) {
            return generationsIn(daemon().AccessLog(),
                                 std::regex(" PUT .*\\(([^()]*)\\)\\.sxi\\.gz 2[0-9][0-9] "));
        }
        std::vector<std::string> lines;
        std::istringstream in(cmntest::readFile(m_ftp.Dir() + "/chain.log"));
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return generationsIn(lines, std::regex("^(?:STOR 226|RNTO 250) .*\\(([^()]*)\\)\\.sxi\\.gz$"));
    }

private:
    const testsupport::DaemonC& daemon() const {
        return m_server == ServerE::c_Nginx    ? static_cast<const testsupport::DaemonC&>(m_nginx)
               : m_server == ServerE::c_Apache ? static_cast<const testsupport::DaemonC&>(m_apache)
                                               : m_ftp;
    }
    // Where the WebDAV servers' workers can see the flag.
    std::string Root() const { return m_server == ServerE::c_Nginx ? m_nginx.Root() : m_apache.Root(); }
    // The copies' folder, made beforehand for the FTP user.
    bool makeInventories() const {
        const std::string in = m_ftp.Home() + "/in";
        std::error_code ec;
        std::filesystem::create_directories(in + "/Inventories", ec);
        return !ec && chown(in.c_str(), sxttest::c_Nobody, sxttest::c_Nobody) == 0 &&
               chown((in + "/Inventories").c_str(), sxttest::c_Nobody, sxttest::c_Nobody) == 0;
    }

    ServerE m_server;
    testsupport::NginxC m_nginx;
    testsupport::ApacheC m_apache;
    testsupport::ProftpdC m_ftp;
    std::string m_flag;
};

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

// Whether a full inventory in p_Folder names every one of p_Files.
bool aFullAtHolds(const std::string& p_Folder, const std::vector<std::string>& p_Files) {
    for (const std::string& copy : sxttest::filesIn(p_Folder)) {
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

// One case: the server, which copy it refuses and how, whether deltas are
// made against the one before (IncrementalDiff), and more settings
// (GenerationMax=1: the third run makes a full inventory of a new cycle).
struct RefusalCaseT {
    const char* m_name;
    ServerE m_server;
    bool m_incremental;
    const char* m_refused;  // the Generation of the copy refused
    int m_status;           // the HTTP status or FTP reply
    bool m_forGood;
    const char* m_tracker;
};

constexpr ServerE c_nginx = ServerE::c_Nginx;
constexpr ServerE c_apache = ServerE::c_Apache;
constexpr ServerE c_ftp = ServerE::c_Proftpd;
const char* const c_newCycle = "GenerationMax=1\n";

const RefusalCaseT c_cases[] = {
    {"FullForGood", c_nginx, false, "Full", 501, true, ""},
    {"FullForGoodIncremental", c_nginx, true, "Full", 501, true, ""},
    {"MiddleDeltaForGood", c_nginx, false, "1", 501, true, ""},
    {"MiddleDeltaForGoodIncremental", c_nginx, true, "1", 501, true, ""},
    {"FullForNowIncremental", c_nginx, true, "Full", 500, false, ""},
    {"MiddleDeltaForNow", c_nginx, false, "1", 500, false, ""},
    {"MiddleDeltaForGoodBeforeANewCycle", c_nginx, false, "1", 501, true, c_newCycle},
    {"ApacheFullForGood", c_apache, false, "Full", 501, true, ""},
    {"ApacheMiddleDeltaForGoodIncremental", c_apache, true, "1", 501, true, ""},
    {"ApacheFullForNow507", c_apache, false, "Full", 507, false, ""},
    {"ApacheMiddleDeltaForNowIncremental", c_apache, true, "1", 500, false, ""},
    {"ApacheMiddleDeltaForGoodBeforeANewCycleIncremental", c_apache, true, "1", 501, true, c_newCycle},
    {"FtpFullForGoodIncremental", c_ftp, true, "Full", 550, true, ""},
    {"FtpMiddleDeltaForGood", c_ftp, false, "1", 550, true, ""},
    {"FtpMiddleDeltaForGoodIncremental", c_ftp, true, "1", 550, true, ""},
};

class SxtrackRefusedChain : public ::testing::TestWithParam<RefusalCaseT> {};

INSTANTIATE_TEST_SUITE_P(Refusals, SxtrackRefusedChain, ::testing::ValuesIn(c_cases),
                         [](const ::testing::TestParamInfo<RefusalCaseT>& p_Info) { return p_Info.param.m_name; });

TEST_P(SxtrackRefusedChain, NoDeltaReachesTheServerBeforeItsBase) {
    const RefusalCaseT& c = GetParam();
    if (c.m_server == c_nginx) DAEMON_REQUIRED("nginx");
    if (c.m_server == c_apache) DAEMON_REQUIRED("apache2");
    if (c.m_server == c_ftp) {
        DAEMON_REQUIRED("proftpd");
        if (geteuid() != 0) GTEST_SKIP() << "proftpd chroots: root only";
    }
    const bool newCycle = std::string(c.m_tracker) == c_newCycle;
    {
        cmntest::TempDirT tree;
        ASSERT_TRUE(cmntest::writeFile(tree.file("first.dat"), "made before the first run\n"));
        SxtrackT run(configuration(c.m_server, c.m_incremental, tree.path(), c.m_tracker));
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
        RefusingServerC server(c.m_server);
        ASSERT_TRUE(server.Start(name, c.m_status)) << server.Log();
        pointAt(run, server.Port());
        // What this run finds new goes into its delta; a full sent in its
        // place holds it all the same.
        ASSERT_TRUE(cmntest::writeFile(tree.file("third.dat"), "made before the third run\n"));
        sxttest::passSecondBoundary();
        const size_t logged = run.log().size();
        EXPECT_EQ(c.m_forGood ? 0 : 7, run.run()) << cmntest::readFile(run.file("out.txt")) << run.log().substr(logged);
        const std::string log = run.log().substr(logged);
        EXPECT_EQ("", brokenChain(server.Taken())) << ::testing::PrintToString(server.Taken()) << log;
        if (c.m_forGood) {
            EXPECT_TRUE(has(log, "ERROR: The server refused file '" + name + "' for good: "))
                << server.Log() << log;
            // A full of a new cycle is made anyway.
            EXPECT_EQ(!newCycle, has(log, "a full inventory is made and sent in its place")) << log;
            const std::vector<std::string> now = server.Taken();
            EXPECT_TRUE(!now.empty() && now.back() == "Full") << ::testing::PrintToString(now) << log;
            EXPECT_TRUE(aFullAtHolds(server.Inventories(), {tree.file("first.dat"), tree.file("third.dat")}))
                << "the full inventory sent in place of the delta is whole";
            EXPECT_TRUE(sxttest::filesIn(run.file("data/upload/Inventories")).empty())
                << "the full inventory superseded what waited: "
                << ::testing::PrintToString(sxttest::filesIn(run.file("data/upload/Inventories")));
        } else {
            EXPECT_TRUE(has(log, "for now: 'HTTP/1.1 " + std::to_string(c.m_status) + " ")) << log;
            EXPECT_FALSE(has(log, "for good")) << log;
            EXPECT_TRUE(std::filesystem::exists(refused)) << "it stays in line";
            EXPECT_FALSE(std::filesystem::exists(refused + ".refused")) << "no mark";
        }
        // The server takes it again: every copy goes, in its order.
        server.Relent();
        sxttest::passSecondBoundary();
        const size_t again = run.log().size();
        EXPECT_EQ(0, run.run()) << run.log().substr(again);
        EXPECT_EQ("", brokenChain(server.Taken()))
            << ::testing::PrintToString(server.Taken()) << run.log().substr(again);
        const std::vector<std::string> all = server.Taken();
        if (!c.m_forGood) {
            // Everything that waited, then this run's delta, each once.
            EXPECT_EQ((std::vector<std::string>{"Full", "1", "2", "3"}), all) << ::testing::PrintToString(all);
        }
        EXPECT_TRUE(!all.empty() && all.back() != "Full") << "a delta again: " << ::testing::PrintToString(all);
    }
}

}  // namespace
