// URL streams against scripted loopback servers: bodies, redirections,
// challenges, the retry after a dropped kept connection, and the faults
// that must never end as a success.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <memory>
#include <string>

#include "HttpTestSupport.h"
#include "ScriptServer.h"
#include "common/netlib/BasicCredentialC.h"
#include "common/netlib/HTTPBasicAuthC.h"
#include "common/netlib/HTTPC.h"
#include "common/netlib/NetWarning.h"
#include "common/netlib/PersistentConnectionPoolC.h"
#include "common/netlib/URLC.h"
#include "common/netlib/URLProxyC.h"

using nettest::ScriptServer;

namespace {

struct UrlRun : StreamWatcherC {
    void Observe(EventStreamC* s, StrNotifyT e, long p) override {
        StreamC* st = static_cast<StreamC*>(s);
        if (e == SN_Connect) status = static_cast<int>(p);
        if (e == SN_Report && p == SR_Location) ++locations;
        // A new attempt sends the body from its start.
        if (e == SN_Report && p == SR_AboutToRequest) {
            ++attempts;
            sent = 0;
        }
        if (e == SN_Read) {
            char b[8192];
            const sxoff_t n = st->read(b, sizeof b);
            if (n > 0) body.append(b, static_cast<size_t>(n));
        }
        if (e == SN_Write && sent < upload.size()) {
            const sxoff_t n = st->write(upload.data() + sent, static_cast<sxoff_t>(upload.size() - sent));
            if (n > 0) sent += static_cast<size_t>(n);
        }
        if ((e == SN_Close || e == SN_Error) && !done && !opening) {
            done = true;
            error = e == SN_Error ? static_cast<ErrorT>(p) : 0;
            st->SetWatcher(nullptr);
            st->Destroy();
        }
    }
    StrNotifyT Watching(EventStreamC*) override {
        return SN_Read | SN_Write | SN_Connect | SN_Report | SN_Close | SN_Error;
    }
    void run() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done && std::chrono::steady_clock::now() < until) StreamRegistryC::Poll();
    }
    bool done = false;
    bool opening = false;  // URLGetC reports a failed open from its constructor
    int status = 0;
    ErrorT error = 0;
    std::string body;
    int locations = 0;
    int attempts = 0;
    std::string upload;
    size_t sent = 0;
};

std::string origin(int port) { return "http://127.0.0.1:" + std::to_string(port); }

// Answers each request on the connection with the next reply; a reply ""
// closes the connection without an answer.
ScriptServer::ScriptT replies(std::vector<std::string> answers, std::vector<std::string>* seen) {
    return [answers, seen](int fd) {
        for (const std::string& a : answers) {
            const std::string req = ScriptServer::readUntil(fd, "\r\n\r\n");
            if (req.empty()) return;
            if (seen != nullptr) seen->push_back(req);
            if (a.empty()) return;
            ScriptServer::writeAll(fd, a);
        }
        ScriptServer::waitClose(fd, 3000);
    };
}

const std::string ok5 = "HTTP/1.0 200 OK\r\nConnection: Keep-Alive\r\nContent-Length: 5\r\n\r\nhello";

class UrlStreamTest : public nettest::LoopbackTest {
protected:
    void TearDown() override {
        nettest::dropTransferState();
        nettest::LoopbackTest::TearDown();
    }
    void get(const std::string& url, UrlRun& r, NetParamC* p = nullptr) {
        URLC u(url.c_str(), nullptr);
        r.opening = true;
        URLGetC* g = new URLGetC(&u, &r, p != nullptr ? p : &param, nullptr);
        r.opening = false;
        if (g->ErrorCode() != 0) {
            r.error = g->ErrorCode();
            r.done = true;
            g->SetWatcher(nullptr);
            g->Destroy();
            return;
        }
        r.run();
    }
    NetParamC param;
};

TEST_F(UrlStreamTest, AGetDeliversTheBodyAndKeepsTheConnection) {
    std::vector<std::string> seen;
    ScriptServer server(replies({ok5, ok5}, &seen));
    UrlRun a, b;
    get(origin(server.port()) + "/a b", a);
    get(origin(server.port()) + "/again", b);
    EXPECT_EQ("hello", a.body);
    EXPECT_EQ(0u, a.error);
    EXPECT_EQ(200, a.status);
    EXPECT_EQ("hello", b.body);
    EXPECT_EQ(1, server.accepted());
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ(0u, seen[0].find("GET /a%20b HTTP/1.0\r\nHost: 127.0.0.1:" + std::to_string(server.port()) + "\r\n"));
}

TEST_F(UrlStreamTest, RedirectionsAreFollowedQuietly) {
    ScriptServer target(replies({ok5}, nullptr));
    std::vector<std::string> seen;
    ScriptServer first(replies({"HTTP/1.0 302 Found\r\nConnection: Keep-Alive\r\nLocation: " +
                                    origin(target.port()) + "/there\r\nContent-Length: 3\r\n\r\nabc",
                                "HTTP/1.0 301 Moved\r\nConnection: Keep-Alive\r\nLocation: /rel\r\nContent-Length: 0\r\n\r\n",
                                ok5},
                               &seen));
    UrlRun r;
    get(origin(first.port()) + "/start", r);
    EXPECT_EQ("hello", r.body);
    EXPECT_EQ(200, r.status);
    EXPECT_EQ(1, r.locations);
    EXPECT_EQ(0u, r.error);
    UrlRun rel;
    get(origin(first.port()) + "/x/start", rel);
    EXPECT_EQ("hello", rel.body);
    ASSERT_EQ(3u, seen.size());
    EXPECT_EQ(0u, seen[2].find("GET /rel HTTP/1.0\r\n"));
}

TEST_F(UrlStreamTest, FaultsNeverEndAsASuccess) {
    struct CaseT {
        const char* name;
        std::vector<std::string> answers;
        ErrorT error;
    } cases[] = {
        {"302 without Location", {"HTTP/1.0 302 Found\r\nContent-Length: 0\r\n\r\n"}, 0},
        {"205 refused", {"HTTP/1.0 205 Reset\r\nContent-Length: 0\r\n\r\n"}, 0xE05000CD},
        {"401 offering only Digest",
         {"HTTP/1.0 401 No\r\nWWW-Authenticate: Digest realm=\"r\", nonce=\"1\"\r\nContent-Length: 0\r\n\r\n"},
         0xE0500016},
        {"two Content-Length values", {"HTTP/1.0 200 OK\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab"},
         0xE0500004},
        {"a 9 KiB header line", {"HTTP/1.0 200 OK\r\nX-Big: " + std::string(9216, 'b') + "\r\n\r\n"}, 0xE0500004},
        {"a drop inside the body, twice",
         {"HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\nshort", "HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\nshort"},
         0xE0500012},
    };
    for (const CaseT& c : cases) {
        // Each answer on its own connection, closed after it.
        std::vector<std::string> seen;
        auto script = [&c, &seen](int fd) {
            const std::string req = ScriptServer::readUntil(fd, "\r\n\r\n");
            seen.push_back(req);
            const size_t i = seen.size() - 1;
            if (i < c.answers.size()) ScriptServer::writeAll(fd, c.answers[i]);
        };
        ScriptServer server(script, static_cast<int>(c.answers.size()));
        UrlRun r;
        get(origin(server.port()) + "/f", r);
        EXPECT_TRUE(r.done) << c.name;
        EXPECT_EQ(c.error, r.error) << c.name;
        EXPECT_NE(200, c.error == 0 ? r.status : 0) << c.name;
        if (c.error == 0) {
            EXPECT_EQ(0, r.status) << c.name << ": a redirection status never reaches the caller";
        }
    }
}

TEST_F(UrlStreamTest, ARedirectionLoopStopsAfterFive) {
    int port = 0;
    std::vector<std::string> seen;
    ScriptServer server(
        [&port, &seen](int fd) {
            for (;;) {
                const std::string req = ScriptServer::readUntil(fd, "\r\n\r\n");
                if (req.empty()) return;
                seen.push_back(req);
                ScriptServer::writeAll(fd, "HTTP/1.0 302 Found\r\nConnection: Keep-Alive\r\nLocation: http://127.0.0.1:" +
                                               std::to_string(port) + "/loop\r\nContent-Length: 0\r\n\r\n");
            }
        },
        1);
    port = server.port();
    UrlRun r;
    get(origin(port) + "/loop", r);
    EXPECT_EQ(0xE050012Eu, r.error);
    EXPECT_EQ(6u, seen.size());
}

TEST_F(UrlStreamTest, BasicIsSentAfterTheChallengeAndARefusalEndsIt) {
    std::vector<std::string> seen;
    const std::string challenge =
        "HTTP/1.0 401 No\r\nConnection: Keep-Alive\r\nWWW-Authenticate: Basic realm=\"dav\"\r\nContent-Length: 0\r\n\r\n";
    ScriptServer server(replies({challenge, ok5, challenge, challenge}, &seen));
    NetParamC p;
    p.AddAuthoriser(new HTTPBasicAuthC("bob", "s3cret"), ITEM_DELETABLE);
    UrlRun r;
    get(origin(server.port()) + "/p", r, &p);
    EXPECT_EQ("hello", r.body);
    EXPECT_EQ(0u, r.error);
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ(std::string::npos, seen[0].find("Authorization"));
    EXPECT_NE(std::string::npos, seen[1].find("Authorization: Basic Ym9iOnMzY3JldA==\r\n"));
    UrlRun refused;
    get(origin(server.port()) + "/p", refused, &p);
    EXPECT_EQ(0xE050001Fu, refused.error);
    EXPECT_EQ(1, server.accepted());
}

// Answers every challenge of either kind with the same login, whatever
// it was asked before: only the stream can stop the loop.
struct EveryTimeAuth : AuthoriserC {
    CredentialC* GetCredentials(CredTypeT, AuthDomainC* domain, ErrorT*, CredentialC* previous) override {
        delete previous;
        ++asked;
        return new BasicCredentialC(domain, "bob", "s3cret");
    }
    BooleanT SupportCredType(CredTypeT t) override { return t == CRED_UserPass; }
    int asked = 0;
};

// A server or proxy whose challenge names a new realm at every answer gets
// each login once: two requests, then the transfer fails with its status.
TEST_F(UrlStreamTest, EachPartyGetsALoginOnceWhateverTheRealm) {
    struct CaseT {
        const char* m_name;
        int m_status;
        const char* m_challenge;
        bool m_proxy;
        bool m_basic;  // the location's Basic authoriser, else EveryTimeAuth
    };
    const CaseT cases[] = {
        {"server, Basic authoriser", 401, "WWW-Authenticate", false, true},
        {"server, naive authoriser", 401, "WWW-Authenticate", false, false},
        {"proxy, naive authoriser", 407, "Proxy-Authenticate", true, false},
    };
    for (const CaseT& c : cases) {
        SCOPED_TRACE(c.m_name);
        std::atomic<int> requests{0}, withLogin{0};
        const std::string status = std::to_string(c.m_status);
        const std::string header = c.m_challenge;
        const std::string login = c.m_proxy ? "Proxy-Authorization: Basic " : "Authorization: Basic ";
        ScriptServer server(
            [&, status, header, login](int fd) {
                for (int i = 0; i < 100; ++i) {
                    const std::string req = ScriptServer::readUntil(fd, "\r\n\r\n");
                    if (req.empty()) return;
                    ++requests;
                    if (req.find(login) != std::string::npos) ++withLogin;
                    ScriptServer::writeAll(fd, "HTTP/1.0 " + status + " Who\r\nConnection: Keep-Alive\r\n" + header +
                                                   ": Basic realm=\"r" + std::to_string(i) +
                                                   "\"\r\nContent-Length: 0\r\n\r\n");
                }
            },
            10);
        if (c.m_proxy) netif.prefs["http_proxy"] = origin(server.port());
        NetParamC p;
        EveryTimeAuth* naive = new EveryTimeAuth;
        if (c.m_basic) {
            p.AddAuthoriser(new HTTPBasicAuthC("bob", "s3cret"), ITEM_DELETABLE);
            delete naive;
            naive = nullptr;
        } else {
            p.AddAuthoriser(naive, ITEM_DELETABLE);
        }
        UrlRun r;
        get((c.m_proxy ? std::string("http://127.0.0.1:1") : origin(server.port())) + "/p", r, &p);
        EXPECT_TRUE(r.done);
        EXPECT_EQ(0xE0500000u | static_cast<ErrorT>(c.m_status), r.error);
        EXPECT_EQ(2, requests.load());
        EXPECT_EQ(1, withLogin.load());
        if (naive != nullptr) {
            EXPECT_EQ(2, naive->asked);
        }
        netif.prefs.erase("http_proxy");
        nettest::dropTransferState();
    }
}

TEST_F(UrlStreamTest, AKeptConnectionTheServerClosedIsRetriedOnce) {
    // The server's connections come one after the other, in its thread; the
    // count is the test's own (a repeated test starts it anew).
    int conn = 0;
    ScriptServer server(
        [&conn](int fd) {
            const int mine = conn++;
            ScriptServer::readUntil(fd, "\r\n\r\n");
            ScriptServer::writeAll(fd, ok5);
            // The kept connection is dropped when the next request comes.
            if (mine == 0) ScriptServer::readUntil(fd, "\r\n\r\n");
            if (mine == 0) return;
            ScriptServer::waitClose(fd, 2000);
        },
        2);
    UrlRun a, b;
    get(origin(server.port()) + "/1", a);
    EXPECT_EQ("hello", a.body);
    get(origin(server.port()) + "/2", b);
    EXPECT_EQ("hello", b.body);
    EXPECT_EQ(0u, b.error);
    EXPECT_EQ(1, b.attempts);
    EXPECT_EQ(2, server.accepted());
}

// A dropped connection is often told twice, as its close and then as the
// reset of what was still written to it: once the new attempt is due,
// the second report of the old connection does not end the stream.
TEST_F(UrlStreamTest, TheResetAfterARetriedCloseDoesNotEndTheRetry) {
    ScriptServer server(
        [](int fd) {
            ScriptServer::readUntil(fd, "\r\n\r\n");
            ScriptServer::writeAll(fd, ok5);
            ScriptServer::waitClose(fd, 2000);
        },
        2);
    URLC u((origin(server.port()) + "/again").c_str(), nullptr);
    UrlRun r;
    r.opening = true;
    URLGetC* g = new URLGetC(&u, &r, &param, nullptr);
    r.opening = false;
    ASSERT_EQ(0u, g->ErrorCode());
    g->Observe(nullptr, SN_Error, static_cast<long>(c_errHttpEarlyClose));
    g->Observe(nullptr, SN_Error, static_cast<long>(errnoResult(ECONNRESET)));
    r.run();
    EXPECT_TRUE(r.done);
    EXPECT_EQ(0u, r.error);
    EXPECT_EQ("hello", r.body);
    EXPECT_EQ(1, r.attempts);
}

// A two-part range reply ends at its closing boundary: the get is over
// long before the server (which keeps the connection open for 30 s) would
// close it, and a body of announced length leaves the connection reusable.
TEST_F(UrlStreamTest, AMultipartRangeReplyEndsAtItsClosingBoundary) {
    const std::string parts =
        "\r\n--SEP\r\nContent-Type: text/plain\r\nContent-Range: bytes 2-4/16\r\n\r\n234"
        "\r\n--SEP\r\nContent-Type: text/plain\r\nContent-Range: bytes 10-13/16\r\n\r\nabcd"
        "\r\n--SEP--\r\n";
    const std::string head =
        "HTTP/1.0 206 Partial Content\r\nConnection: Keep-Alive\r\n"
        "Content-Type: multipart/byteranges; boundary=SEP\r\n";
    const struct {
        const char* m_name;
        std::string m_reply;
        int m_connections;  // for the range get and the get after it
    } cases[] = {
        {"announced length", head + "Content-Length: " + std::to_string(parts.size()) + "\r\n\r\n" + parts, 1},
        {"announced length with an epilogue",
         head + "Content-Length: " + std::to_string(parts.size() + 5) + "\r\n\r\n" + parts + "bye\r\n", 1},
        {"no length", head + "\r\n" + parts, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_name);
        const std::string reply = c.m_reply;
        ScriptServer server(
            [reply](int fd) {
                for (int i = 0; i < 2; ++i) {
                    const std::string req = ScriptServer::readUntil(fd, "\r\n\r\n");
                    if (req.empty()) break;
                    ScriptServer::writeAll(fd, req.find("Range: bytes=2-4,10-13\r\n") != std::string::npos ? reply : ok5);
                }
                ScriptServer::waitClose(fd, 30000);
            },
            2);
        NetParamC p;
        nettest::TwoRanges ranges;
        p.byte_ranges = &ranges;
        UrlRun a, b;
        get(origin(server.port()) + "/parts", a, &p);
        EXPECT_TRUE(a.done);
        EXPECT_EQ(0u, a.error);
        EXPECT_EQ(206, a.status);
        EXPECT_EQ("234abcd", a.body);
        get(origin(server.port()) + "/after", b);
        EXPECT_EQ("hello", b.body);
        EXPECT_EQ(c.m_connections, server.accepted());
        nettest::dropTransferState();
    }
}

TEST_F(UrlStreamTest, APutRedirectedToAnotherHostIsNotFollowed) {
    for (const int status : {307, 308}) {
        for (const char* prefix : {"http://localhost:", "//localhost:"}) {
            SCOPED_TRACE(prefix + std::to_string(status));
            ScriptServer other(replies({"HTTP/1.0 201 Created\r\nContent-Length: 0\r\n\r\n"}, nullptr));
            const std::string location = prefix + std::to_string(other.port()) + "/x";
            ScriptServer server(
                [location, status](int fd) {
                    ScriptServer::readRequest(fd);
                    ScriptServer::writeAll(fd, "HTTP/1.0 " + std::to_string(status) + " Moved\r\nLocation: " +
                                                   location + "\r\nContent-Length: 0\r\n\r\n");
                },
                1);
            URLC u((origin(server.port()) + "/put").c_str(), nullptr);
            UrlRun r;
            r.upload = "data";
            new URLPutC(&u, &r, 4, nullptr, &param, nullptr);
            r.run();
            EXPECT_EQ(0xE0500000u | static_cast<ErrorT>(status), r.error);
            EXPECT_EQ(0, other.accepted());
            nettest::dropTransferState();
        }
    }
}

// "Location: //host:port/path" names a host with the current scheme: the
// same server is asked for the path (not for a path that grows at each
// hop), another one gets the request without the credentials.
TEST_F(UrlStreamTest, SchemeRelativeLocationsNameAHost) {
    const std::string challenge =
        "HTTP/1.0 401 No\r\nConnection: Keep-Alive\r\nWWW-Authenticate: Basic realm=\"dav\"\r\nContent-Length: 0\r\n\r\n";
    std::vector<std::string> elsewhere;
    ScriptServer other(replies({ok5}, &elsewhere));
    std::vector<std::string> seen;
    ScriptServer server(
        [&](int fd) {
            const std::string self = "//127.0.0.1:" + std::to_string(server.port());
            const std::string moved = "HTTP/1.0 302 Found\r\nConnection: Keep-Alive\r\nContent-Length: 0\r\nLocation: ";
            replies({challenge, moved + self + "/b\r\n\r\n", moved + self + "/c\r\n\r\n",
                     moved + "//127.0.0.1:" + std::to_string(other.port()) + "/there\r\n\r\n"},
                    &seen)(fd);
        },
        1);
    NetParamC p;
    p.AddAuthoriser(new HTTPBasicAuthC("bob", "s3cret"), ITEM_DELETABLE);
    UrlRun r;
    get(origin(server.port()) + "/a", r, &p);
    EXPECT_EQ(0u, r.error);
    EXPECT_EQ("hello", r.body);
    ASSERT_EQ(4u, seen.size());
    EXPECT_EQ(0u, seen[2].find("GET /b HTTP/1.0\r\n")) << seen[2];
    EXPECT_EQ(0u, seen[3].find("GET /c HTTP/1.0\r\n")) << seen[3];
    ASSERT_EQ(1u, elsewhere.size());
    EXPECT_EQ(0u, elsewhere[0].find("GET /there HTTP/1.0\r\n")) << elsewhere[0];
    EXPECT_EQ(std::string::npos, elsewhere[0].find("Authorization")) << elsewhere[0];
}

TEST_F(UrlStreamTest, LocalFilesAndUnsupportedSchemes) {
    UrlRun missing;
    get("file:///nonexistent/netlib/file", missing);
    EXPECT_NE(0u, missing.error);
    UrlRun hosted;
    get("file://host/tmp/x", hosted);
    EXPECT_EQ(0xE0500006u, hosted.error);
    // ftp is supported: a server that is not there is a connection failure.
    UrlRun ftp;
    get("ftp://127.0.0.1:1/x", ftp);
    EXPECT_NE(0u, ftp.error);
    EXPECT_NE(0xE0500006u, ftp.error);
    UrlRun gopher;
    get("gopher://127.0.0.1/x", gopher);
    EXPECT_EQ(0xE0500006u, gopher.error);
}

}  // namespace

// Informational answers (100 unasked and late, 102, 103 with headers of its
// own, a 100 while the body is still on its way) are read past to the final
// one; a 101 is no answer to a PUT; 1xx answers that never end do not move
// the deadline of the final one.
TEST_F(UrlStreamTest, InformationalAnswersAreReadPastToTheFinalOne) {
    const std::string created = "HTTP/1.1 201 Created\r\nContent-Length: 0\r\n\r\n";
    struct CaseT {
        const char* name;
        std::vector<std::string> before;  // written before the body is read
        std::vector<std::string> after;   // written, 300 ms apart, after it
        size_t size;
        ErrorT error;
    } cases[] = {
        {"a late 100", {}, {"HTTP/1.1 100 Continue\r\n\r\n" + created}, 4, 0},
        {"102, then the answer apart", {}, {"HTTP/1.1 102 Processing\r\nX-Step: 1\r\n\r\n", created}, 4, 0},
        {"103 with its own length",
         {},
         {"HTTP/1.1 103 Early Hints\r\nLink: </a>; rel=preload\r\nContent-Length: 9\r\n\r\n" + created},
         4,
         0},
        {"100 inside the body", {"HTTP/1.1 100 Continue\r\n\r\n"}, {created}, 4 << 20, 0},
        {"101", {}, {"HTTP/1.1 101 Switching Protocols\r\nUpgrade: h2c\r\n\r\n"}, 4, 0xE0500065},
        {"102 for ever", {}, std::vector<std::string>(12, "HTTP/1.1 102 Processing\r\n\r\n"), 4, 0xE0500013},
    };
    for (const CaseT& c : cases) {
        SCOPED_TRACE(c.name);
        std::string body;
        {
            ScriptServer server([&c, &body](int fd) {
                std::string head = ScriptServer::readUntil(fd, "\r\n\r\n");
                const size_t end = head.find("\r\n\r\n");
                if (end == std::string::npos) return;
                for (const std::string& a : c.before) ScriptServer::writeAll(fd, a);
                body = head.substr(end + 4);
                body += ScriptServer::readCount(fd, c.size - body.size());
                for (size_t i = 0; i < c.after.size(); ++i) {
                    if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(300));
                    ScriptServer::writeAll(fd, c.after[i]);
                }
                ScriptServer::waitClose(fd, 3000);
            });
            URLC u((origin(server.port()) + "/put").c_str(), nullptr);
            UrlRun r;
            r.upload = std::string(c.size, 'u');
            new URLPutC(&u, &r, static_cast<sxoff_t>(c.size), nullptr, &param, nullptr);
            const auto start = std::chrono::steady_clock::now();
            r.run();
            EXPECT_TRUE(r.done);
            EXPECT_EQ(c.error, r.error);
            if (c.error == 0) {
                EXPECT_EQ(201, r.status);
            }
            // The 2 s deadline of the answer runs from the request's end:
            // 102s every 300 ms (3.3 s of them) do not move it.
            if (c.error == 0xE0500013) {
                EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(4500));
            }
            nettest::dropTransferState();
        }
        EXPECT_EQ(c.size, body.size());
    }
}

// A row of informational answers counts towards an answer's cap of 100
// header lines: past it the request fails (0xE0500004) and the log's words
// say why, not only a trace.
TEST_F(UrlStreamTest, InformationalAnswersPastTheHeaderCapFailWithWords) {
    static std::string s_words;
    s_words.clear();
    const NetWarningSinkT before =
        NetSetWarningSink([](NetNoteKindT, const std::string& text) { s_words += text + "\n"; });
    std::string row;
    for (int i = 0; i < 51; ++i) row += "HTTP/1.1 102 Processing\r\n\r\n";
    {
        ScriptServer server([&row](int fd) {
            if (ScriptServer::readUntil(fd, "\r\n\r\n").empty()) return;
            ScriptServer::writeAll(fd, row);
            ScriptServer::waitClose(fd, 3000);
        });
        URLC u((origin(server.port()) + "/put").c_str(), nullptr);
        UrlRun r;
        new URLGetC(&u, &r, &param, nullptr);
        r.run();
        EXPECT_TRUE(r.done);
        EXPECT_EQ(0xE0500004u, r.error);
        nettest::dropTransferState();
    }
    NetSetWarningSink(before);
    EXPECT_NE(std::string::npos,
              s_words.find("has more than 100 header lines, those of its informational (1xx) "
                           "answers included"))
        << s_words;
}

// Once a server asked for Basic, later requests to it (by scheme, host and
// port) carry the login with their first try, so a body crosses once; a
// server on another port that never asked never sees it; a login the server
// then refuses is not sent a second time.
TEST_F(UrlStreamTest, AServerThatAskedGetsTheLoginAtOnceAndNobodyElse) {
    const std::string challenge =
        "HTTP/1.0 401 No\r\nWWW-Authenticate: Basic realm=\"dav\"\r\nContent-Length: 0\r\n\r\n";
    const std::string created = "HTTP/1.0 201 Created\r\nContent-Length: 0\r\n\r\n";
    // One request a connection, answered in turn; the heads go to seen.
    auto inTurn = [](std::vector<std::string> answers, std::vector<std::string>* seen) {
        return [answers, seen](int fd) {
            const std::string head = ScriptServer::readRequest(fd);
            if (head.empty() || seen->size() >= answers.size()) return;
            seen->push_back(head);
            ScriptServer::writeAll(fd, answers[seen->size() - 1]);
        };
    };
    std::vector<std::string> seen, elsewhere;
    ScriptServer server(inTurn({challenge, created, created, challenge}, &seen), 4);
    ScriptServer other(inTurn({created}, &elsewhere), 1);
    param.AddAuthoriser(new HTTPBasicAuthC("bob", "s3cret"), ITEM_DELETABLE);
    auto put = [this](int port) {
        URLC u((origin(port) + "/put").c_str(), nullptr);
        UrlRun r;
        r.upload = "data";
        new URLPutC(&u, &r, 4, nullptr, &param, nullptr);
        r.run();
        return r.error;
    };
    EXPECT_EQ(0u, put(server.port()));
    EXPECT_EQ(0u, put(server.port()));
    EXPECT_EQ(0u, put(other.port()));
    EXPECT_EQ(c_errNetCredentialsRefused, put(server.port()));
    const std::string login = "Authorization: Basic ";
    ASSERT_EQ(4u, seen.size());
    EXPECT_EQ(std::string::npos, seen[0].find(login));
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_NE(std::string::npos, seen[i].find(login)) << i;
    ASSERT_EQ(1u, elsewhere.size());
    EXPECT_EQ(std::string::npos, elsewhere[0].find(login));
}
