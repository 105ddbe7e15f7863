// The HTTP engine over a scripted connection: status lines, headers, bodies,
// reuse and the request it writes; every response also fed in small pieces.
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>

#include "HttpTestSupport.h"
#include "common/netlib/BasicCredentialC.h"

using nettest::EngineRun;
using nettest::runEngine;

namespace {

class HttpEngineTest : public nettest::LoopbackTest {};

const std::string okHead = "HTTP/1.0 200 OK\r\nConnection: Keep-Alive\r\n";

TEST_F(HttpEngineTest, ResponsesAsATableWholeAndInPieces) {
    struct CaseT {
        const char* name;
        std::string response;
        HttpStateT state;
        ErrorT error;
        int status;
        std::string body;
        bool reusable;
    } cases[] = {
        {"200 with length", okHead + "Content-Length: 5\r\n\r\nhello", HttpIdle, 0, 200, "hello", true},
        {"lower-case length", "HTTP/1.1 200 OK\r\ncontent-length: 2\r\nConnection: keep-alive\r\n\r\nok",
         HttpIdle, 0, 200, "ok", true},
        {"204 ends at the empty line", okHead.substr(0, 9) + "204 No\r\nConnection: Keep-Alive\r\n\r\n",
         HttpIdle, 0, 204, "", true},
        {"304 ends at the empty line", "HTTP/1.0 304 NM\r\n\r\n", HttpIdle, 0, 304, "", false},
        {"no keep-alive", "HTTP/1.0 200 OK\r\nContent-Length: 1\r\n\r\nx", HttpIdle, 0, 200, "x", false},
        {"close ends an unknown length", "HTTP/1.0 200 OK\r\n\r\nuntil close", HttpData, 0, 200,
         "until close", false},
        {"500 drained", "HTTP/1.0 500 Bad\r\nConnection: Keep-Alive\r\nContent-Length: 4\r\n\r\nnope",
         HttpIdle, 0xE05001F4, 500, "", true},
        {"version 2.0", "HTTP/2.0 200 OK\r\n\r\n", HttpBad, 0xE0500004, 0, "", false},
        {"not a status line", "SMTP ready\r\n\r\n", HttpBad, 0xE0500004, 0, "", false},
        {"205 refused", "HTTP/1.0 205 Reset\r\nContent-Length: 0\r\n\r\n", HttpIdle, 0xE05000CD, 205, "", false},
        {"300 refused", "HTTP/1.0 300 Many\r\nContent-Length: 0\r\n\r\n", HttpIdle, 0xE050012C, 300, "", false},
        {"two lengths", okHead + "Content-Length: 5\r\nContent-Length: 6\r\n\r\nhello", HttpBad,
         0xE0500004, 200, "", false},
        {"equal lengths", okHead + "Content-Length: 1\r\nContent-Length: 1\r\n\r\nz", HttpIdle, 0, 200, "z", true},
        {"length with letters", okHead + "Content-Length: 5x\r\n\r\nhello", HttpBad, 0xE0500004, 200, "", false},
        {"length overflow", okHead + "Content-Length: 99999999999999999999\r\n\r\n", HttpBad, 0xE0500004,
         200, "", false},
        {"negative length", okHead + "Content-Length: -1\r\n\r\n", HttpBad, 0xE0500004, 200, "", false},
        {"header line of 9 KiB", okHead + "X-Long: " + std::string(9 * 1024, 'a') + "\r\n\r\n", HttpBad,
         0xE0500004, 200, "", false},
        {"close inside the headers", "HTTP/1.0 200 OK\r\nContent-Le", HttpBad, 0xE0500012, 200, "", false},
        {"close before any status", "", HttpBad, 0xE0500012, 0, "", false},
        {"close inside the body", okHead + "Content-Length: 10\r\n\r\nabc", HttpBad, 0xE0500012, 200, "abc",
         false},
        {"CR inside a header line", "HTTP/1.1 200 OK\r\nTransfer-Encoding:\rchunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
         HttpBad, 0xE0500004, 200, "", false},
        {"CR inside the status line", "HTTP/1.1 200\rOK\r\nContent-Length: 1\r\n\r\nx", HttpBad, 0xE0500004, 0,
         "", false},
        {"CRs before the line end", okHead + "Content-Length: 1\r\r\n\r\nx", HttpIdle, 0, 200, "x", true},
        {"a chunk, then broken framing", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhelloX\r\n",
         HttpBad, 0xE0500004, 200, "hello", false},
    };
    for (const CaseT& c : cases) {
        for (size_t piece : {size_t(0), size_t(1), size_t(2), size_t(3), size_t(7)}) {
            const EngineRun r = runEngine(c.response, piece);
            const std::string what = std::string(c.name) + " in pieces of " + std::to_string(piece);
            EXPECT_EQ(c.state, r.state) << what;
            EXPECT_EQ(c.error, r.error) << what;
            EXPECT_EQ(c.status, r.status) << what;
            EXPECT_EQ(c.body, r.body) << what;
            EXPECT_EQ(c.reusable, r.reusable) << what;
        }
    }
}

// A connection dropped under the request, before any answer, is told to
// the URL stream as an early close, which it tries again once: a reset, a
// broken pipe, and the TLS layer's drop under a write alike. Other
// failures stand as they are.
TEST_F(HttpEngineTest, ADropUnderTheRequestIsAnEarlyClose) {
    const struct {
        ErrorT m_from;
        ErrorT m_told;
    } cases[] = {
        {static_cast<ErrorT>(errnoResult(ECONNRESET)), c_errHttpEarlyClose},
        {static_cast<ErrorT>(errnoResult(EPIPE)), c_errHttpEarlyClose},
        {c_errNetTlsSendEnded, c_errHttpEarlyClose},
        {c_errNetIdle, c_errNetIdle},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::hex);
        SCOPED_TRACE(c.m_from);
        nettest::ScriptedStream* raw = new nettest::ScriptedStream(nullptr);
        raw->readable = raw->writable = true;
        BufferedStreamC* buffered = new BufferedStreamC(raw, 512, nullptr);
        URLC url("http://127.0.0.1/", nullptr);
        nettest::RecordingWatcher w(SN_Error | SN_Report);
        HTTPC* http = new HTTPC(buffered, &url, false, &w, nullptr, nullptr, nullptr, nullptr, "Keep-Alive");
        http->Start();
        http->ContentLength(1000);
        http->write("PUT / HTTP/1.1\r\n", 16);
        http->Writable();
        http->Observe(buffered, SN_Error, static_cast<long>(c.m_from));
        EXPECT_EQ(static_cast<long>(c.m_told), w.lastParam(SN_Error));
        http->SetWatcher(nullptr);
        http->Destroy();
    }
}

TEST_F(HttpEngineTest, AcceptedStatusesReachTheWatcher) {
    for (int code : {200, 201, 202, 203, 204, 206, 207, 301, 302, 303, 304, 307, 308, 401, 407}) {
        const EngineRun r = runEngine("HTTP/1.0 " + std::to_string(code) + " X\r\nContent-Length: 0\r\n\r\n", 0);
        EXPECT_EQ(1u, r.connects) << code;
        EXPECT_EQ(0u, r.error) << code;
    }
    for (int code : {101, 205, 208, 300, 305, 400, 404, 599}) {
        const EngineRun r = runEngine("HTTP/1.0 " + std::to_string(code) + " X\r\nContent-Length: 0\r\n\r\n", 0);
        EXPECT_EQ(0u, r.connects) << code;
        EXPECT_EQ(0xE0500000u | static_cast<ErrorT>(code), r.error) << code;
    }
    // An informational answer is no answer: the final one must follow.
    for (int code : {100, 102, 103, 199}) {
        const EngineRun r = runEngine("HTTP/1.1 " + std::to_string(code) + " X\r\nContent-Length: 0\r\n\r\n", 0);
        EXPECT_EQ(0u, r.connects) << code;
        EXPECT_EQ(c_errHttpEarlyClose, r.error) << code;
    }
}

TEST_F(HttpEngineTest, HeadersAreKeptByIndexAndReported) {
    const std::string longLocation = "http://127.0.0.1/" + std::string(5000, 'l');
    const EngineRun r = runEngine(
        "HTTP/1.1 302 Found\r\nSet-Cookie: a=1\r\nSet-Cookie: b=2\r\nContent-Lengthx: 3\r\n"
        "X-Unknown: 1\r\nLocation:   " + longLocation + "\r\nServer: t\r\nContent-Length: 0\r\n\r\n",
        2);
    EXPECT_TRUE(r.http11);
    EXPECT_EQ(2, r.setCookies);
    EXPECT_EQ(longLocation, r.location);
    EXPECT_EQ(1, r.allowValues);  // no Allow header: one value, and it is null
    EXPECT_FALSE(r.allowPresent);
    EXPECT_EQ(1u, r.locationReports);
    EXPECT_EQ(1u, r.serverEvents);  // Server (34) is reported by index
}

TEST_F(HttpEngineTest, AHundredHeaderLinesAtMost) {
    std::string many = "HTTP/1.0 200 OK\r\n";
    for (int i = 0; i < 100; ++i) many += "X-H: v\r\n";
    EXPECT_EQ(0xE0500004u, runEngine(many + "Content-Length: 0\r\n\r\n", 0).error);
    std::string fewer = "HTTP/1.0 200 OK\r\n";
    for (int i = 0; i < 97; ++i) fewer += "X-H: v\r\n";
    EXPECT_EQ(0u, runEngine(fewer + "Content-Length: 0\r\n\r\n", 0).error);
}

TEST_F(HttpEngineTest, TheHeaderTableByIndex) {
    EXPECT_STREQ("", HTTPC::Headers[0]);
    EXPECT_STREQ("Accept", HTTPC::Headers[1]);
    EXPECT_STREQ("Allow-rename", HTTPC::Headers[5]);
    EXPECT_STREQ("Cache-control", HTTPC::Headers[7]);
    EXPECT_STREQ("Content-Length", HTTPC::Headers[10]);
    EXPECT_STREQ("Location", HTTPC::Headers[24]);
    EXPECT_STREQ("Proxy-Connection", HTTPC::Headers[30]);
    EXPECT_STREQ("WWW-Authenticate", HTTPC::Headers[37]);
    EXPECT_EQ(nullptr, HTTPC::Headers[38]);
    for (int i = 2; i < 38; ++i) {
        EXPECT_LT(strcasecmp(HTTPC::Headers[i - 1], HTTPC::Headers[i]), 0) << i;
    }
    const struct {
        StreamReportT p;
        int index;
    } backed[] = {{SR_Connection, 8},  {SR_ProxyConnection, 30}, {SR_ContentType, 13},
                  {SR_ContentEncoding, 9}, {SR_NeedAuthorisation, 37}, {SR_NeedProxyAuthorisation, 28},
                  {SR_Authorisation, 6}, {SR_Location, 24}, {SR_Allow, 4}, {SR_ProxySupport, 31},
                  {SR_LastModified, 23}, {SR_ContentLength, 0}, {SR_Tail, 0}, {SR_Date, 0}};
    for (const auto& b : backed) EXPECT_EQ(b.index, HTTPC::HeaderIndex(b.p)) << b.p;
}

TEST_F(HttpEngineTest, TheRequestHeadersInOrder) {
    NetParamC param;
    param.UserAgent("Agent/1");
    param.depth = "1";
    param.destination = "http://h/x";
    param.overwrite = "F";
    AuthDomainC domain("Basic realm=\"r\"", "h", 80, AuthWWW);
    BasicCredentialC cred(&domain, "user", "secret");
    const EngineRun r = runEngine("HTTP/1.0 204 X\r\n\r\n", 0, &param, &cred, 7, "ref");
    EXPECT_EQ("GET / HTTP/1.0\r\n"
              "User-Agent: Agent/1 (Linux)\r\n"
              "Accept: */*\r\n"
              "Pragma: no-cache\r\n"
              "Depth: 1\r\n"
              "Destination: http://h/x\r\n"
              "Overwrite: F\r\n"
              "Referer: ref\r\n"
              "Authorization: Basic dXNlcjpzZWNyZXQ=\r\n"
              "Content-Length: 7\r\n"
              "Connection: Keep-Alive\r\n\r\n",
              r.request);
}

TEST_F(HttpEngineTest, ALineBreakInAHeaderValueRefusesTheRequest) {
    for (const char* bad : {"a\r\nX-Injected: 1", "a\nb", "a\rb"}) {
        NetParamC param;
        param.destination = bad;
        const EngineRun r = runEngine("HTTP/1.0 204 X\r\n\r\n", 0, &param);
        EXPECT_EQ(HttpBad, r.state) << bad;
        EXPECT_EQ(0xE0500004u, r.error) << bad;
        EXPECT_EQ(std::string::npos, r.request.find("Destination")) << bad;
        NetParamC agent;
        agent.UserAgent(bad);
        EXPECT_EQ(0xE0500004u, runEngine("HTTP/1.0 204 X\r\n\r\n", 0, &agent).error) << bad;
        EXPECT_EQ(0xE0500004u, runEngine("HTTP/1.0 204 X\r\n\r\n", 0, nullptr, nullptr, -1, bad).error);
    }
}

TEST_F(HttpEngineTest, ASuccessBeforeTheBodyWasSentWholeIsAFailure) {
    const EngineRun r = runEngine(okHead + "Content-Length: 0\r\n\r\n", 0, nullptr, nullptr, 1000, nullptr,
                                  /*bodyBytes=*/10);
    EXPECT_EQ(0xE0500004u, r.error);
    EXPECT_FALSE(r.reusable);
}

}  // namespace
