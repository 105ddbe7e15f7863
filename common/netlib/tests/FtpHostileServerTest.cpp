// The FTP directory, through the command-line driver, against a scripted
// server that never lets an exchange end by itself: passive replies that
// cannot be read, data ports that take no connection, commands never
// answered, answers that never end. With a TimeoutWait of two seconds each
// run fails within a few of them, with the server's line or the time-out's
// words. A listing is capped and read a line at a time, however long it
// is. (The driver runs as a child with a time limit of its own, so a run
// that would wait for ever fails the test instead of holding it.)
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <string>
#include <vector>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/netlib/FTPText.h"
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
    // p_CpuSeconds, when given, receives the processor time the driver
    // used (user and system).
    testsupport::ToolResultT run(const testsupport::FtpFaultC& p_Server, const std::string& p_Command,
                                 double* p_Seconds, const char* p_Wait = c_timeoutWait,
                                 double* p_CpuSeconds = nullptr) {
        std::vector<std::string> argv = {NETLIB_TRANSFER, "--timeout-wait", p_Wait, p_Command};
        if (p_Command == "put") argv.push_back(m_local.file("a.sxi"));
        argv.push_back(p_Server.Url(p_Command == "mkdir" ? "/in" : p_Command == "get" ? "/a.sxi" : "/"));
        if (p_Command == "get") argv.push_back(m_local.file("got.sxi"));
        const double cpuBefore = childCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        const testsupport::ToolResultT r = testsupport::runTool(argv, "", true);
        *p_Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (p_CpuSeconds != nullptr) *p_CpuSeconds = childCpuSeconds() - cpuBefore;
        return r;
    }
    // The processor time of the children waited for so far.
    static double childCpuSeconds() {
        rusage u{};
        getrusage(RUSAGE_CHILDREN, &u);
        return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
               static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
    }
    // The same against a scripted server of its own with that fault; the
    // server's command lines in p_Commands when asked for.
    testsupport::ToolResultT runAgainst(const char* p_Fault, const std::string& p_Command, double* p_Seconds,
                                        std::string* p_Commands = nullptr, const char* p_Wait = c_timeoutWait,
                                        double* p_CpuSeconds = nullptr) {
        SCOPED_TRACE(std::string(p_Fault) + " " + p_Command);
        testsupport::FtpFaultC server;
        if (!server.Start(p_Fault)) {
            ADD_FAILURE() << server.Log();
            return testsupport::ToolResultT();
        }
        testsupport::ToolResultT r = run(server, p_Command, p_Seconds, p_Wait, p_CpuSeconds);
        if (p_Commands != nullptr) *p_Commands = server.Commands();
        return r;
    }
    // The file the driver puts: p_Size bytes.
    void sized(size_t p_Size) { ASSERT_TRUE(cmntest::writeFile(m_local.file("a.sxi"), std::string(p_Size, 'i'))); }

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
        // The control connection closed while the data connection is made.
        {"pasv-close", "put", "0xE050000A ", "The connection closed before the exchange was complete"},
        {"pasv-close", "ls", "0xE050000A ", "The connection closed before the exchange was complete"},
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

// A transfer the server holds open and idle waits without using the
// processor: an upload of 16 MB (more than the socket buffers take) whose
// data connection sends one byte back and is never read, a listing whose
// data connection never ends, a download that gets nothing. Each ends at
// the idle limit; the processor time it took is a small part of the wait
// (a wait that polled for events it then drops takes all of it).
TEST_F(FtpHostileServerTest, AnIdleTransferWaitsWithoutUsingTheProcessor) {
    sized(16 << 20);
    const struct {
        const char* m_fault;
        const char* m_command;
    } cases[] = {{"hold=STOR", "put"}, {"hold=LIST", "ls"}, {"hold=RETR", "get"}};
    for (const auto& c : cases) {
        double seconds = 0, cpu = 0;
        const testsupport::ToolResultT r = runAgainst(c.m_fault, c.m_command, &seconds, nullptr, c_timeoutWait, &cpu);
        SCOPED_TRACE(std::string(c.m_fault) + " " + c.m_command);
        EXPECT_EQ(1, r.m_status) << r.m_out;
        EXPECT_NE(std::string::npos, r.m_out.find(" 2 seconds (TimeoutWait)")) << r.m_out;
        EXPECT_LT(seconds, c_boundSeconds);
        EXPECT_GE(seconds, 2.0);
        // Generous for a loaded machine and the sanitizers' start-up.
        EXPECT_LT(cpu, 0.25 * seconds) << cpu << " s of processor time in " << seconds << " s";
    }
}

// A server that answers STOR with 150 and 226 at once and closes the data
// connection unread, or after 2,000 bytes of a larger file, has not taken
// the file, though its kernel may have taken every byte: a file that fits
// in the socket buffers (every write succeeds) and one of 8 MB (a write
// fails) both fail whatever the 226 says, and the file never takes its
// final name.
TEST_F(FtpHostileServerTest, AnUploadTheServerDidNotReadFails) {
    const std::vector<std::string> records = {
        "\n0xE0500459 The FTP server 127.0.0.1:", "\n0xE0000020 ", "\n0xE0000068 "};
    const size_t large = size_t(8) << 20;
    const std::pair<const char*, size_t> cases[] = {
        {"stor-unread", 9},          {"stor-unread", 34000},    {"stor-unread", large},
        {"stor-unread=2000", 34000}, {"stor-unread=2000", large},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " " + std::to_string(c.second));
        sized(c.second);
        double seconds = 0;
        std::string commands;
        const testsupport::ToolResultT r = runAgainst(c.first, "put", &seconds, &commands);
        EXPECT_EQ(1, r.m_status) << r.m_out;
        EXPECT_LT(seconds, c_boundSeconds);
        const std::string out = "\n" + r.m_out;
        bool named = false;
        for (const std::string& record : records) named = named || out.find(record) != std::string::npos;
        EXPECT_TRUE(named) << r.m_out;
        EXPECT_NE(std::string::npos, r.m_out.find("Failed to write remote file a.sxi")) << r.m_out;
        EXPECT_EQ(std::string::npos, commands.find("RNFR")) << commands;
    }
}

// A server that reads slowly through a small receive buffer keeps the
// client's sends waiting for room: it still gets every byte of an 8 MB
// file, in order. One that resets the connection a megabyte in, while the
// client waits to send, fails the upload with the system's reason (a
// reset or a broken pipe) whatever its 226 says, and the file never takes
// its final name.
TEST_F(FtpHostileServerTest, AnUploadToASlowReaderArrivesWholeOrFailsWithTheReset) {
    std::string content(size_t(8) << 20, '\0');
    for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>((i * 2654435761u) >> 13);
    ASSERT_TRUE(cmntest::writeFile(m_local.file("a.sxi"), content));
    for (const char* fault : {"stor-slow", "stor-reset=1048576"}) {
        SCOPED_TRACE(fault);
        testsupport::FtpFaultC server;
        ASSERT_TRUE(server.Start(fault)) << server.Log();
        double seconds = 0;
        const testsupport::ToolResultT r = run(server, "put", &seconds, "10");
        const std::string commands = server.Commands();
        const std::string stored = server.Stored();
        if (std::string(fault) == "stor-slow") {
            EXPECT_EQ(0, r.m_status) << r.m_out;
            EXPECT_EQ(content.size(), stored.size());
            EXPECT_TRUE(stored == content) << "the stored bytes differ from the file";
            EXPECT_NE(std::string::npos, commands.find("RNTO a.sxi")) << commands;
            continue;
        }
        EXPECT_EQ(1, r.m_status) << r.m_out;
        EXPECT_LT(seconds, c_boundSeconds);
        const std::string out = "\n" + r.m_out;
        EXPECT_TRUE(out.find("\n0xE0000068 ") != std::string::npos || out.find("\n0xE0000020 ") != std::string::npos)
            << r.m_out;
        EXPECT_NE(std::string::npos, r.m_out.find("Failed to write remote file a.sxi")) << r.m_out;
        EXPECT_EQ(std::string::npos, commands.find("RNFR")) << commands;
    }
}

// After the file's end the server must close the data connection in
// order within TimeoutWait: a close a second later delivers; one that
// never comes fails within a few TimeoutWait with the time-out's words,
// whether the 226 came or not.
TEST_F(FtpHostileServerTest, AnUploadEndsWithTheServersOrderlyClose) {
    const struct {
        const char* m_fault;
        const char* m_wait;
        int m_status;
    } cases[] = {{"stor-late=1", "5", 0}, {"stor-late=5", "2", 1}, {"stor-open", "2", 1}};
    for (const auto& c : cases) {
        for (size_t size : {size_t(9), size_t(8) << 20}) {
            SCOPED_TRACE(std::string(c.m_fault) + " " + std::to_string(size));
            sized(size);
            double seconds = 0;
            std::string commands;
            const testsupport::ToolResultT r = runAgainst(c.m_fault, "put", &seconds, &commands, c.m_wait);
            EXPECT_EQ(c.m_status, r.m_status) << r.m_out;
            EXPECT_LT(seconds, c_boundSeconds);
            if (c.m_status == 0) {
                EXPECT_NE(std::string::npos, commands.find("RNTO a.sxi")) << commands;
                continue;
            }
            EXPECT_NE(std::string::npos, ("\n" + r.m_out).find("\n0xE0500013 ")) << r.m_out;
            EXPECT_NE(std::string::npos,
                      r.m_out.find("did not close the upload's data connection within 2 seconds (TimeoutWait)"))
                << r.m_out;
            EXPECT_EQ(std::string::npos, commands.find("RNFR")) << commands;
        }
    }
}

// The file goes up under the machine's temporary name and takes its own by
// RNFR and RNTO once delivered. Where the server refuses the temporary's
// STOR, RNFR or RNTO with a 5yz, the file goes up again under its final
// name and the temporary is removed where the server lets it (a refused
// DELE is only noted). A 4yz or a 350 to RNTO, or a 2yz to RNFR, fails the
// upload with the server's line. No file under its final name is ever
// removed.
TEST_F(FtpHostileServerTest, AnUploadTakesItsNameOnceDelivered) {
    const std::string temporary = ".a.sxi.part";
    const std::string part = "STOR " + temporary, from = "RNFR " + temporary, to = "RNTO a.sxi";
    const std::string final = "STOR a.sxi", dele = "DELE " + temporary;
    const struct {
        const char* m_fault;
        int m_status;
        std::vector<std::string> m_sent;  // the file commands, in order
        std::vector<std::string> m_words;  // in the output, in this order
        bool m_refusedForGood = false;     // the file, not the transfer, failed
    } cases[] = {
        {"", 0, {part, from, to}, {"renames them once delivered"}},
        {"rename=rnto-once",
         0,
         {part, from, to, final, dele},
         {"refused to rename " + temporary + " (553 "}},
        {"rename=rnto", 0, {part, from, to, final, dele}, {"(553 A file of that name exists.): this copy goes up"}},
        {"rename=rnfr",
         0,
         {part, from, final, dele},
         {"refused to rename " + temporary + " (550 Permission denied.)"}},
        // A refusal that may pass: this copy goes up under its final name.
        {"rename=rnfr-busy",
         0,
         {part, from, final, dele},
         {"refused to rename " + temporary + " (550 File is busy, try again later)",
          "only the same refusal in a later run makes the folder one of final names only"}},
        // Our own temporary gone after the 226 is no refused rename: with
        // another file under the final name the copy waits; with nothing
        // there a pick-up job took it whole, and it is delivered.
        {"rename=rnfr-gone", 1, {part, from}, {"is gone after its upload ('550 No such file.')"}},
        {"size=taken", 0, {part}, {"away as soon as it had it whole (a pick-up job", "the copy is delivered"}},
        {"rename=rnfr-502", 0, {part, from, final, dele}, {"(502 RNFR not implemented.)"}},
        {"rename=rnfr-nodele",
         0,
         {part, from, final, dele},
         {"did not remove the temporary " + temporary + " (550 Permission denied.)"}},
        {"stor-dot",
         0,
         {part, final},
         {"refused the temporary name " + temporary + " (553 Prohibited file name)"}},
        {"rename=rnfr-250", 1, {part, from}, {"Renamed.", "Failed to rename remote file"}},
        {"rename=rnto-450",
         1,
         {part, from, to},
         {"The FTP server refused to rename " + temporary + " to a.sxi: 450 Busy, try later."}},
        {"rename=rnto-350",
         1,
         {part, from, to},
         {"The FTP server refused to rename " + temporary + " to a.sxi: 350 "}},
        // A temporary that holds other bytes, or is gone, is not renamed:
        // the copy waits, and the box is not taken for one that refuses
        // renames.
        {"size=7", 1, {part}, {"holds 7 bytes, not the", "the copy waits"}},
        {"size=gone", 1, {part}, {"is gone after its upload ('550 x: No such file or directory')"}},
        // A refused rename, then a refused final STOR: each refusal in
        // order, the reply whole, no network to blame; the temporary goes.
        {"refuse-final",
         1,
         {part, from, final, dele},
         {"refused to rename " + temporary + " (550 Permission denied.)",
          "refused to take a.sxi: '553-Could not create file. / 553-The name is taken / 553 end'"},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_fault);
        double seconds = 0;
        std::string commands;
        const testsupport::ToolResultT r = runAgainst(c.m_fault, "put", &seconds, &commands);
        EXPECT_EQ(c.m_status, r.m_status) << r.m_out;
        std::vector<std::string> sent;
        size_t from_at = 0;
        for (size_t at; (at = commands.find('\n', from_at)) != std::string::npos; from_at = at + 1) {
            const std::string line = commands.substr(from_at, at - from_at);
            for (const char* verb : {"STOR", "RNFR", "RNTO", "DELE"}) {
                if (line.rfind(verb, 0) == 0) sent.push_back(line);
            }
        }
        EXPECT_EQ(c.m_sent, sent) << commands;
        size_t at = 0;
        for (const std::string& words : c.m_words) {
            at = r.m_out.find(words, at);
            EXPECT_NE(std::string::npos, at) << words << "\n" << r.m_out;
            if (at == std::string::npos) at = 0;
        }
        EXPECT_EQ(c.m_refusedForGood, r.m_out.find("0xE050045A") != std::string::npos) << r.m_out;
        if (c.m_status != 0 && !c.m_refusedForGood) {
            EXPECT_NE(std::string::npos, r.m_out.find("Failed to write remote file a.sxi"))
                << r.m_out;
        }
    }
}

// Preliminary replies ("120 Service ready in nnn minutes" before the
// greeting, a 120 before a command's reply) are waited out: the final reply
// that follows within TimeoutWait counts; one that never comes ends the run
// within a few TimeoutWait with the time-out's words.
TEST_F(FtpHostileServerTest, PreliminaryRepliesAreWaitedOut) {
    const size_t large = size_t(8) << 20;
    const struct {
        const char* m_fault;
        const char* m_command;
        int m_status;
        size_t m_size;  // of the file put
    } cases[] = {
        {"greeting-120=1", "ls", 0, 9},
        {"greeting-120=1", "put", 0, 9},
        {"prelim=CWD", "ls", 0, 9},
        {"prelim=MKD", "mkdir", 0, 9},
        {"greeting-120=never", "ls", 1, 9},
        // A transfer's second preliminary reply, with its 150 or after
        // the data: the 226 after it counts, and without one the wait ends
        // at the deadline of the transfer's final reply.
        {"prelim2=during", "put", 0, 9},
        {"prelim2=during", "put", 0, large},
        {"prelim2=after", "put", 0, 9},
        {"prelim2=after", "put", 0, large},
        {"prelim2=during", "ls", 0, 9},
        {"prelim2=after", "ls", 0, 9},
        {"prelim2=never", "put", 1, 9},
        {"prelim2=never", "put", 1, large},
        {"prelim2=never", "ls", 1, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.m_fault) + " " + c.m_command + " " + std::to_string(c.m_size));
        sized(c.m_size);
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
