// The FTP directory, through the command-line driver, against a scripted
// server that never lets an exchange end by itself: passive replies that
// cannot be read, data ports that take no connection, commands never
// answered, answers that never end. With a TimeoutWait of two seconds each
// run fails within a few of them, with the server's line or the time-out's
// words. A listing is capped and read a line at a time, however long it
// is. (The driver runs as a child with a time limit of its own, so a run
// that would wait for ever fails the test instead of holding it.)
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/netlib/tests/PeakRss.h"
#include "common/testsupport/RunTool.h"
#include "common/testsupport/servers/FtpFaultC.h"

namespace {

const char c_timeoutWait[] = "2";
// Generous: a few TimeoutWait, however loaded the machine.
constexpr double c_boundSeconds = 20;

class FtpHostileServerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(cmntest::writeFile(m_local.file("a.sxi"), "inventory")); }

    // Runs the driver's command ("put", "ls" or "mkdir") against the
    // server; its result, with its seconds.
    testsupport::ToolResultT run(const testsupport::FtpFaultC& p_Server, const std::string& p_Command,
                                 double* p_Seconds) {
        std::vector<std::string> argv = {NETLIB_TRANSFER, "--timeout-wait", c_timeoutWait, p_Command};
        if (p_Command == "put") argv.push_back(m_local.file("a.sxi"));
        argv.push_back(p_Server.Url(p_Command == "mkdir" ? "/in" : "/"));
        const auto start = std::chrono::steady_clock::now();
        const testsupport::ToolResultT r = testsupport::runTool(argv, "", true);
        *p_Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return r;
    }
    // The same against a scripted server of its own with that fault.
    testsupport::ToolResultT runAgainst(const char* p_Fault, const std::string& p_Command, double* p_Seconds) {
        SCOPED_TRACE(std::string(p_Fault) + " " + p_Command);
        testsupport::FtpFaultC server;
        if (!server.Start(p_Fault)) {
            ADD_FAILURE() << server.Log();
            return testsupport::ToolResultT();
        }
        return run(server, p_Command, p_Seconds);
    }

    cmntest::TempDirT m_local;
};

TEST_F(FtpHostileServerTest, EveryWaitEndsWithinAFewTimeoutWait) {
    // The control socket's idle limit or the reply's deadline, whichever
    // comes first; both name the server.
    const std::string idle = "0xE0500013 ";
    const std::string words = " 2 seconds (TimeoutWait)";
    const struct {
        const char* m_fault;
        const char* m_command;
        std::string m_record;  // the start of an error record
        std::string m_words;   // in the records or the failure words
    } cases[] = {
        // Passive replies that name no address: the transfer ends at once.
        {"pasv=227 Entering Passive Mode (999,0,0,1,4,5)", "put", "0xE0500020 ",
         "The FTP server sent an unexpected reply: 227 Entering Passive Mode (999,0,0,1,4,5)"},
        {"pasv=227 Entering Passive Mode (a,b,c,d,e,f)", "put", "0xE0500020 ",
         ": 227 Entering Passive Mode (a,b,c,d,e,f)"},
        {"pasv=227 Entering Passive Mode (127,0,0,1,4)", "ls", "0xE0500020 ",
         ": 227 Entering Passive Mode (127,0,0,1,4)"},
        {"pasv=227 Entering Passive Mode (127,0,0,1,256,1)", "put", "0xE0500020 ",
         ": 227 Entering Passive Mode (127,0,0,1,256,1)"},
        {"pasv=227 Entering Passive Mode", "put", "0xE0500020 ", ": 227 Entering Passive Mode"},
        {"pasv=500 PASV is not for you", "put", "0xE0500020 ", ": 500 PASV is not for you"},
        // A data port that refuses, or takes the connection and never a byte.
        {"closed-port", "put", "0xE000006F ",
         "named a data port that could not be reached: '227 Entering Passive Mode (127,0,0,1,"},
        {"no-accept", "put", idle, words},
        {"no-accept", "ls", idle, words},
        // Commands never answered, answers that never end.
        {"stall=PASV", "put", idle, words},
        {"stall=STOR", "put", idle, words},
        {"stall=PASS", "ls", idle, words},
        {"stall=MKD", "mkdir", idle, words},
        {"endless=greeting", "ls", idle, words},
        {"endless=PASV", "put", idle, words},
        {"endless=LIST", "ls", idle, words},
        {"endless=MKD", "mkdir", idle, words},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.m_fault) + " " + c.m_command);
        double seconds = 0;
        const testsupport::ToolResultT r = runAgainst(c.m_fault, c.m_command, &seconds);
        EXPECT_EQ(1, r.m_status) << r.m_out;
        EXPECT_LT(seconds, c_boundSeconds);
        EXPECT_NE(std::string::npos, ("\n" + r.m_out).find("\n" + c.m_record)) << r.m_out;
        EXPECT_NE(std::string::npos, r.m_out.find(c.m_words)) << r.m_out;
        // A time-out names no reply: the last one ("331 Password please.")
        // was not what failed.
        if (c.m_record == idle) {
            EXPECT_EQ(std::string::npos, r.m_out.find("within the time-out: ")) << r.m_out;
        }
    }
}

// A server that answers STOR with 150 and 226 at once and closes the data
// connection unread has none of the file: a file of one piece (its reply
// came before the file's end was sent) and one of many (a write fails) are
// both failures, whatever the 226 says. On a loaded machine the reply can
// arrive before the large file's first refused write, which ends it the way
// the small one ends.
TEST_F(FtpHostileServerTest, AnUploadTheServerDidNotReadFails) {
    const std::string early = "0xE0500459 The FTP server ended the upload before the whole file was sent";
    const struct {
        size_t m_size;
        const char* m_record;
    } cases[] = {{9, early.c_str()}, {300000, "0xE0000020 "}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_size);
        ASSERT_TRUE(cmntest::writeFile(m_local.file("a.sxi"), std::string(c.m_size, 'i')));
        double seconds = 0;
        const testsupport::ToolResultT r = runAgainst("stor-unread", "put", &seconds);
        EXPECT_EQ(1, r.m_status) << r.m_out;
        const std::string out = "\n" + r.m_out;
        EXPECT_TRUE(out.find(std::string("\n") + c.m_record) != std::string::npos ||
                    out.find("\n" + early) != std::string::npos)
            << r.m_out;
        EXPECT_NE(std::string::npos, r.m_out.find("Failed to write remote file a.sxi")) << r.m_out;
    }
}

// Preliminary replies ("120 Service ready in nnn minutes" before the
// greeting, a 120 before a command's reply) are waited out: the final reply
// that follows within TimeoutWait counts; one that never comes ends the run
// within a few TimeoutWait with the time-out's words.
TEST_F(FtpHostileServerTest, PreliminaryRepliesAreWaitedOut) {
    const struct {
        const char* m_fault;
        const char* m_command;
        int m_status;
    } cases[] = {
        {"greeting-120=1", "ls", 0},
        {"greeting-120=1", "put", 0},
        {"prelim=CWD", "ls", 0},
        {"prelim=MKD", "mkdir", 0},
        {"greeting-120=never", "ls", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.m_fault) + " " + c.m_command);
        double seconds = 0;
        const testsupport::ToolResultT r = runAgainst(c.m_fault, c.m_command, &seconds);
        EXPECT_EQ(c.m_status, r.m_status) << r.m_out;
        EXPECT_LT(seconds, c_boundSeconds);
        // The socket's idle limit or the reply's deadline, whichever ends
        // the wait first.
        if (c.m_status != 0) {
            EXPECT_NE(std::string::npos, ("\n" + r.m_out).find("\n0xE0500013 ")) << r.m_out;
            EXPECT_NE(std::string::npos, r.m_out.find(" 2 seconds (TimeoutWait)")) << r.m_out;
        }
    }
}

// Listings of ten lines, of 200000 (13 MB, under the cap) and without end:
// the long one is listed whole and the endless one fails at the cap, and
// neither run holds more memory than the short one's, give or take.
TEST_F(FtpHostileServerTest, ListingsAreCappedAndHeldALineAtATime) {
    const struct {
        const char* m_fault;
        size_t m_names;  // names listed (0: the run fails at the cap)
    } cases[] = {{"list=10", 10}, {"list=200000", 200000}, {"list=endless", 0}};
    long small = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_fault);
        testsupport::FtpFaultC server;
        ASSERT_TRUE(server.Start(c.m_fault)) << server.Log();
        long peak = 0;
        const auto start = std::chrono::steady_clock::now();
        const testsupport::ToolResultT r = nettest::peakRssUnquarantined(
            {NETLIB_TRANSFER, "--timeout-wait", c_timeoutWait, "ls", server.Url("/")}, &peak);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_LT(seconds, c_boundSeconds * 3);
        size_t names = 0;
        for (size_t at = r.m_out.find("inventory-file-name.xml\n"); at != std::string::npos;
             at = r.m_out.find("inventory-file-name.xml\n", at + 1)) {
            ++names;
        }
        if (c.m_names != 0) {
            EXPECT_EQ(0, r.m_status) << r.m_out.substr(r.m_out.size() > 2000 ? r.m_out.size() - 2000 : 0);
            EXPECT_EQ(c.m_names, names);
        } else {
            EXPECT_EQ(1, r.m_status);
            EXPECT_EQ(0u, names) << "no name of a refused listing is passed on";
            EXPECT_NE(std::string::npos, r.m_out.find("0xE0500457 The server's folder listing is larger than 16 MB"))
                << r.m_out.substr(r.m_out.size() > 2000 ? r.m_out.size() - 2000 : 0);
        }
        if (small == 0) small = peak;
        EXPECT_GT(peak, 0);
        EXPECT_LT(peak - small, 4 * 1024) << "kB more than a short listing's run";
    }
}

}  // namespace
