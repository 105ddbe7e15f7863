// An upload's redirections against scripted servers: what the next request
// carries on the wire (its target, the location's login) and what the
// directory records when it cannot go on.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "DirTestFixture.h"
#include "HttpTestSupport.h"
#include "ScriptServer.h"
#include "common/netlib/HTTPBasicAuthC.h"
#include "common/netlib/HTTPC.h"
#include "common/netlib/HTTPDirC.h"
#include "common/netlib/HTTPTarget.h"
#include "common/netlib/URLProxyC.h"

using nettest::ScriptServer;

namespace {

typedef std::function<std::string(const std::string& head)> RedirectReplyT;

// Answers each request of a connection with reply(its head), after reading
// its body; a reply "" closes the connection. The heads go to seen.
ScriptServer::ScriptT redirectServer(RedirectReplyT reply, std::vector<std::string>* seen,
                                     std::mutex* lock) {
    return [reply, seen, lock](int fd) {
        for (int i = 0; i < 20; ++i) {
            const std::string head = ScriptServer::readRequest(fd);
            if (head.empty()) return;
            {
                std::lock_guard<std::mutex> hold(*lock);
                seen->push_back(head);
            }
            const std::string a = reply(head);
            if (a.empty()) return;
            ScriptServer::writeAll(fd, a);
        }
    };
}

std::string redirectAnswer(const std::string& status, const std::string& headers) {
    return "HTTP/1.1 " + status + "\r\nConnection: keep-alive\r\n" + headers +
           "Content-Length: 0\r\n\r\n";
}

class HttpRedirectTest : public nettest::DirTestFixture {
protected:
    std::mutex lock;  // guards what the servers saw
};

// A Location's bytes that may not stand in a request target: a blank and
// bytes from 0x80 up (UTF-8 or not) go as %XX, as curl sends them; a
// control byte (NUL included, which would cut the path) refuses the
// redirection with words, and no second request is made.
TEST_F(HttpRedirectTest, ALocationsBytesReachTheWireEscapedOrRefused) {
    const struct {
        const char* name;
        std::string location;
        std::string next;  // the redirected request line; "" when refused
        ErrorT refusal;
    } cases[] = {
        {"a lone 0xFF",
         "/in/a\xFF"
         "b",
         "PUT /in/a%FFb HTTP/1.0", 0},
        {"UTF-8", "/in/caf\xC3\xA9", "PUT /in/caf%C3%A9 HTTP/1.0", 0},
        {"0x80", "/in/\x80", "PUT /in/%80 HTTP/1.0", 0},
        {"a blank, a percent and a query", "/in/a b%41?x=1", "PUT /in/a%20b%41?x=1 HTTP/1.0", 0},
        {"SOH",
         "/in/a\x01"
         "b",
         "", c_errHttpTargetControl},
        {"ESC", "/in/\x1b[2J", "", c_errHttpTargetControl},
        {"DEL", "/in/a\x7f", "", c_errHttpTargetControl},
        {"a tab", "/in/a\tb", "", c_errHttpTargetControl},
        {"NUL", std::string("/in/a\0/../../etc", 16), "", c_errHttpProtocol},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> seen;
        const std::string location = c.location;
        ScriptServer server(redirectServer(
            [location](const std::string& head) {
                if (head.rfind("PUT /f ", 0) == 0) {
                    return redirectAnswer("307 Temporary Redirect",
                                          "Location: " + location + "\r\n");
                }
                return redirectAnswer("201 Created", "");
            },
            &seen, &lock));
        HTTPDirC dir(Url(server).c_str(), &param);
        const size_t mark = Mark();
        const ErrorT r = dir.CopyFile(file.c_str(), "/f");
        std::lock_guard<std::mutex> hold(lock);
        if (c.refusal == 0) {
            EXPECT_EQ(0u, r);
            ASSERT_EQ(2u, seen.size());
            EXPECT_EQ(c.next, seen[1].substr(0, seen[1].find("\r\n")));
        } else {
            EXPECT_EQ(c_errDirWriteRemote, r);
            EXPECT_EQ(1u, seen.size());
            EXPECT_EQ((std::vector<ErrorT>{c.refusal, c_errDirWriteRemote}), Since(mark));
            // The words name the answer that gave the Location.
            EXPECT_NE(
                std::string::npos,
                Text(mark).find(": 'HTTP/1.1 307 Temporary Redirect' from " + Url(server) + "f"))
                << Text(mark);
        }
        nettest::dropTransferState();
    }
}

// A name with a control byte never goes out, whatever road it came by: the
// request is refused with the name in words (its control bytes shown as
// '?'); a blank and a high byte of a name go as %XX.
TEST_F(HttpRedirectTest, ANamesControlBytesNeverReachTheWire) {
    std::vector<std::string> seen;
    ScriptServer server(
        redirectServer([](const std::string&) { return redirectAnswer("201 Created", ""); }, &seen,
                       &lock),
        2);
    HTTPDirC dir(Url(server).c_str(), &param);
    const size_t mark = Mark();
    EXPECT_EQ(c_errDirWriteRemote, dir.CopyFile(file.c_str(), "/in/a\x1b]0;x\x07"));
    EXPECT_EQ((std::vector<ErrorT>{c_errHttpTargetControl, c_errDirWriteRemote}), Since(mark));
    EXPECT_EQ("A request target holds a control character: " + Url(server) + "in/a?]0;x?",
              Text(mark));
    EXPECT_EQ(0u, dir.CopyFile(file.c_str(), "/in/r\xC3\xA9sum\xE9 1"));
    // A MOVE's Destination is written as its request line.
    EXPECT_EQ(c_errDavMoveFile, dir.RenameFile("/in/a", "/in/b\x7f", true));
    EXPECT_EQ(0u, dir.RenameFile("/in/a", "/in/\xC3\xA9 b", true));
    std::lock_guard<std::mutex> hold(lock);
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ("PUT /in/r%C3%A9sum%E9%201 HTTP/1.0", seen[0].substr(0, seen[0].find("\r\n")));
    EXPECT_EQ(0u, seen[1].find("MOVE /in/a HTTP/1.0\r\n"));
    EXPECT_NE(std::string::npos,
              seen[1].find("\r\nDestination: " + Url(server) + "in/%C3%A9%20b\r\n"))
        << seen[1];
    nettest::dropTransferState();
}

const char c_login[] = "Authorization: Basic Ym9iOnMzY3JldA==\r\n";  // bob:s3cret

std::string requestLine(const std::string& head) {
    return head.substr(0, head.find(" HTTP/")) +
           (head.find(c_login) != std::string::npos ? " +login" : "");
}

std::string challengeAnswer(const std::string& realm) {
    return redirectAnswer("401 Unauthorized",
                          "WWW-Authenticate: Basic realm=\"" + realm + "\"\r\n");
}

// A redirection within the server (same scheme, host and port) to a path
// that asks for the login again: the location's login answers there, sent
// with the redirected request as curl -L sends it; a login refused there is
// named with the URL that refused it.
TEST_F(HttpRedirectTest, ALoginGoesWithARedirectionWithinTheServer) {
    const struct {
        const char* name;
        bool challengeFirst;  // /dav/ asks for the login before it redirects
        bool filesTakesIt;    // /files/ takes bob's login
        std::vector<std::string> requests;
    } cases[] = {
        {"login, then redirected",
         true,
         true,
         {"PUT /dav/f", "PUT /dav/f +login", "PUT /files/f +login"}},
        {"redirected, then login",
         false,
         true,
         {"PUT /dav/f", "PUT /files/f", "PUT /files/f +login"}},
        {"refused at the new path",
         true,
         false,
         {"PUT /dav/f", "PUT /dav/f +login", "PUT /files/f +login"}},
    };
    param.AddAuthoriser(new HTTPBasicAuthC("bob", "s3cret"), ITEM_DELETABLE);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> seen;
        const bool first = c.challengeFirst, takes = c.filesTakesIt;
        ScriptServer server(redirectServer(
            [first, takes](const std::string& head) {
                const bool login = head.find(c_login) != std::string::npos;
                if (head.rfind("PUT /dav/", 0) == 0) {
                    if (first && !login) return challengeAnswer("dav");
                    return redirectAnswer("301 Moved Permanently", "Location: /files/f\r\n");
                }
                if (!login || !takes) return challengeAnswer("files");
                return redirectAnswer("201 Created", "");
            },
            &seen, &lock));
        HTTPDirC dir((Url(server) + "dav/").c_str(), &param);
        const size_t mark = Mark();
        const ErrorT r = dir.CopyFile(file.c_str(), "f");
        std::lock_guard<std::mutex> hold(lock);
        std::vector<std::string> requests;
        for (const std::string& h : seen) requests.push_back(requestLine(h));
        EXPECT_EQ(c.requests, requests);
        if (takes) {
            EXPECT_EQ(0u, r);
            EXPECT_EQ(mark, Mark());
        } else {
            EXPECT_EQ(c_errDirWriteRemote, r);
            ASSERT_EQ((std::vector<ErrorT>{0xE0500191, c_errDirWriteRemote}), Since(mark));
            EXPECT_EQ("HTTP error 401: 'HTTP/1.1 401 Unauthorized' from " + Url(server) + "files/f",
                      Text(mark));
        }
        nettest::dropTransferState();
    }
}

// A redirection to another origin (here another port): the login is not
// sent there, and the failure says so, naming where the login was asked.
TEST_F(HttpRedirectTest, ALoginIsWithheldFromAnotherOriginInWords) {
    std::vector<std::string> seenOther;
    std::mutex otherLock;
    ScriptServer other(redirectServer([](const std::string&) { return challengeAnswer("dav"); },
                                      &seenOther, &otherLock));
    const std::string elsewhere = Url(other) + "dav/in/";
    std::vector<std::string> seen;
    ScriptServer server(redirectServer(
        [elsewhere](const std::string& head) {
            if (head.find(c_login) == std::string::npos) return challengeAnswer("dav");
            return redirectAnswer("301 Moved Permanently", "Location: " + elsewhere + "\r\n");
        },
        &seen, &lock));
    param.AddAuthoriser(new HTTPBasicAuthC("bob", "s3cret"), ITEM_DELETABLE);
    HTTPDirC dir((Url(server) + "dav/").c_str(), &param);
    const size_t mark = Mark();
    EXPECT_EQ(c_errDirMakeDir, dir.MakeDir("in"));
    ASSERT_EQ((std::vector<ErrorT>{c_errUrlLoginWithheld, c_errDirMakeDir}), Since(mark));
    EXPECT_EQ(
        "The location's login was withheld after a redirection to another server: "
        "'HTTP/1.1 401 Unauthorized' from " +
            elsewhere,
        Text(mark));
    std::lock_guard<std::mutex> hold(otherLock);
    ASSERT_EQ(1u, seenOther.size());
    EXPECT_EQ("MKCOL /dav/in/", requestLine(seenOther[0]));
    nettest::dropTransferState();
}

}  // namespace
