// Peers that answer too slowly, with TimeoutWait=3: a status line that
// trickles, a body that trickles, a server that says nothing, an FTP
// greeting that never ends. Each upload fails soon after its time-out,
// with a time-out error and the words of what was too slow; the location
// is not asked again in the same attempt.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>

#include "common/netlib/FTPText.h"
#include "common/testsupport/servers/FtpFaultC.h"
#include "common/testsupport/servers/HttpFaultC.h"
#include "common/testsupport/servers/PyServerC.h"
#include "uploader/upllib/tests/engine/EngineFixture.h"

namespace {

using namespace upltest;

// An FTP server whose greeting is an endless multi-line reply: a "220-"
// line every half second, for a minute at most.
class EndlessGreetingC : public testsupport::PyServerC {
public:
    bool Start() { return StartScript(c_script, {}); }

private:
    static constexpr const char* c_script = R"PY(
import socket
import sys
import threading
import time

port = int(sys.argv[1])
listener = socket.socket()
listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
listener.bind(("127.0.0.1", port))
listener.listen(8)


def greet(conn):
    try:
        for i in range(120):
            conn.sendall(b"220-still greeting you\r\n")
            time.sleep(0.5)
    except OSError:
        pass
    conn.close()


while True:
    conn, _ = listener.accept()
    threading.Thread(target=greet, args=(conn,), daemon=True).start()
)PY";
};

class DeadlineTest : public EngineFixture {
protected:
    // One upload of a file (a small one by default) to url; its result and
    // its seconds.
    ErrorT timedUpload(const std::string& url, double* seconds, const std::string& content = "inventory") {
        write("up/a.sxi", content);
        set("SourceFile", file("up/a.sxi"));
        set("UploadLocation", url);
        set("TimeoutWait", "3");
        const auto start = std::chrono::steady_clock::now();
        const ErrorT r = upload();
        *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return r;
    }
};

TEST_F(DeadlineTest, SlowHttpAnswersEndInATimeOut) {
    testsupport::HttpFaultC web;
    ASSERT_TRUE(web.Start()) << web.Log();
    struct CaseT {
        const char* m_path;
        const char* m_words;
    };
    const CaseT cases[] = {
        {"/tricklestatus/in/", "sent no complete status line and headers within 3 seconds (TimeoutWait)"},
        {"/slowread/in/", "took only "},
        {"/stall/in/", "3 seconds (TimeoutWait)"},
    };
    for (const CaseT& c : cases) {
        SCOPED_TRACE(c.m_path);
        const size_t before = log().size();
        const size_t requests = web.AccessLog().size();
        double seconds = 0;
        // A server that reads slowly holds an upload only once the socket
        // buffers are full; it reads 128 KB a second, below a floor of 1 MB.
        const bool slowRead = std::string(c.m_path) == "/slowread/in/";
        set("NetworkMinRate", slowRead ? "1000000" : "");
        const ErrorT r = timedUpload(web.Url(c.m_path), &seconds,
                                     slowRead ? std::string(size_t(4) << 20, 'x') : "inventory");
        EXPECT_NE(0u, r);
        // The trickles last 20 s and more; silence an hour.
        EXPECT_LT(seconds, 15.0);
        const std::string lines = log().substr(before);
        EXPECT_TRUE(contains(lines, "Error 0xE0500013")) << lines;
        EXPECT_TRUE(contains(lines, "Time-out: 127.0.0.1:" + std::to_string(web.Port()) + " ")) << lines;
        EXPECT_TRUE(contains(lines, c.m_words)) << lines;
        // A server that sends or takes some bytes, too few, is not said to
        // have sent nothing; the summary names the same cause.
        if (std::string(c.m_path) != "/stall/in/") {
            EXPECT_FALSE(contains(lines, "sent nothing")) << lines;
            EXPECT_TRUE(contains(lines, "failed: Time-out: 127.0.0.1:" + std::to_string(web.Port()) + " ")) << lines;
        }
        // One request timed out; the location was not asked again (the
        // slow reader is asked for the folder and its making first).
        const size_t asked = slowRead ? 3 : 1;
        EXPECT_EQ(requests + asked, web.AccessLog(requests + asked).size());
    }
}

// Every answer of this server trickles a page of 100000 bytes, a byte every
// half second: nobody keeps those pages, so each is read for TimeoutWait at
// most, and the answers are judged by their status. The upload succeeds.
TEST_F(DeadlineTest, PagesNobodyKeepsEndAtTheirBound) {
    testsupport::HttpFaultC web;
    ASSERT_TRUE(web.Start()) << web.Log();
    double seconds = 0;
    EXPECT_EQ(0u, timedUpload(web.Url("/tricklebody/in/"), &seconds)) << log();
    // The folder test, the folder and the file, each cut at its bound.
    EXPECT_LT(seconds, 20.0);
    EXPECT_EQ(3u, web.AccessLog(3).size());
}

TEST_F(DeadlineTest, AnEndlessFtpGreetingEndsInATimeOut) {
    EndlessGreetingC ftp;
    ASSERT_TRUE(ftp.Start()) << ftp.Log();
    double seconds = 0;
    const ErrorT r = timedUpload("ftp://127.0.0.1:" + std::to_string(ftp.Port()) + "/in/", &seconds);
    EXPECT_NE(0u, r);
    EXPECT_LT(seconds, 15.0);
    EXPECT_TRUE(contains(log(), "Error 0xE0500013")) << log();
    EXPECT_TRUE(contains(log(), "Time-out: the FTP server 127.0.0.1:" + std::to_string(ftp.Port()) +
                                    " sent no complete reply within 3 seconds (TimeoutWait)"))
        << log();
}

// "120 Service ready in nnn minutes" before the greeting: a 220 within
// TimeoutWait lets the upload go on; without one the upload fails soon
// after the time-out, with its words, instead of at once as a refusal.
TEST_F(DeadlineTest, AnFtpServerThatIsNotReadyYetIsWaitedFor) {
    const struct {
        const char* m_fault;
        bool m_delivered;
    } cases[] = {{"greeting-120=1", true}, {"greeting-120=never", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_fault);
        testsupport::FtpFaultC ftp;
        ASSERT_TRUE(ftp.Start(c.m_fault)) << ftp.Log();
        double seconds = 0;
        const size_t before = count(log(), "Error 0xE0500013");
        const ErrorT r = timedUpload(ftp.Url("/in/"), &seconds);
        EXPECT_LT(seconds, 15.0);
        // Delivered: sent under its temporary name, then given its own.
        EXPECT_EQ(c.m_delivered,
                  std::regex_search(ftp.Commands(), std::regex("STOR in/\\.a\\.sxi\\.[0-9a-f]{16}\\.part\n")))
            << ftp.Commands();
        EXPECT_EQ(c.m_delivered, contains(ftp.Commands(), "RNTO in/a.sxi\n")) << ftp.Commands();
        if (c.m_delivered) {
            EXPECT_EQ(0u, r) << log();
        } else {
            EXPECT_NE(0u, r);
            EXPECT_LT(before, count(log(), "Error 0xE0500013")) << log();
            EXPECT_TRUE(contains(log(), " 3 seconds (TimeoutWait)")) << log();
        }
        EXPECT_FALSE(contains(log(), "greeting refused the connection")) << log();
    }
}

// A passive reply that names no address ends the upload at once, and the
// log carries the server's line.
TEST_F(DeadlineTest, AnUnreadablePassiveReplyEndsTheUpload) {
    testsupport::FtpFaultC ftp;
    ASSERT_TRUE(ftp.Start("pasv=227 Entering Passive Mode (999,0,0,1,4,5)")) << ftp.Log();
    double seconds = 0;
    const ErrorT r = timedUpload(ftp.Url("/in/"), &seconds);
    EXPECT_NE(0u, r);
    EXPECT_LT(seconds, 15.0);
    EXPECT_TRUE(contains(log(), "0xE0500020")) << log();
    EXPECT_TRUE(contains(log(), "227 Entering Passive Mode (999,0,0,1,4,5)")) << log();
}

}  // namespace
