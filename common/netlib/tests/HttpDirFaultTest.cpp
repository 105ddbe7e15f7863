// The WebDAV directory against scripted servers: how each answer is judged
// and recorded, what a repeated request sends again, and the listing
// parser over multistatus texts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "DirTestFixture.h"
#include "HttpTestSupport.h"
#include "ListSink.h"
#include "ScriptServer.h"
#include "common/error/api/ErrBufI.h"
#include "common/error/api/ErrEntryI.h"
#include "common/file/FileNameC.h"
#include "common/netlib/HTTPBasicAuthC.h"
#include "common/netlib/HTTPC.h"
#include "common/netlib/DavListingC.h"
#include "common/netlib/HTTPDirC.h"
#include "common/netlib/LocalDirC.h"
#include "common/netlib/NetWarning.h"
#include "common/netlib/PersistentConnectionPoolC.h"
#include "common/netlib/URLProxyC.h"
#include "common/string/api/Sys8C.h"
#include "common/testsupport/servers/DaemonC.h"
#include "PeakRss.h"

using nettest::ListSink;
using nettest::ScriptServer;

namespace {

// Builds a PROPFIND answer from addresses, each with whether it is a collection. The addresses go
// in as they stand, unescaped, so that a case can put references, CDATA sections or blanks in
// them. An empty prefix makes DAV: the default namespace; any other, such as "D", stands before
// each tag.
std::string multistatus(const std::string& prefix, const std::vector<std::pair<std::string, bool>>& members) {
    const std::string p = prefix.empty() ? "" : prefix + ":";
    std::string s = "<?xml version=\"1.0\"?>\n<" + p + "multistatus xmlns" + (prefix.empty() ? "" : ":" + prefix) +
                    "=\"DAV:\">\n";
    for (const auto& m : members) {
        s += "<" + p + "response>\n <" + p + "href>" + m.first + "</" + p + "href>\n<" + p + "propstat><" + p +
             "prop><" + p + "resourcetype>" + (m.second ? "<" + p + "collection/>" : "") + "</" + p +
             "resourcetype></" + p + "prop></" + p + "propstat>\n</" + p + "response>\n";
    }
    return s + "</" + p + "multistatus>\n";
}

// The first response names the collection itself: it gives the address the others are measured
// against and does not reach the sink. A member must lie directly below it, on the same host, and
// make one plain UTF-8 name. The closing slash comes from the resourcetype and not from the
// address, so "/up/f/" without a collection tag gives "f". "p&#37;41" becomes "p%41" and then
// "pA".
TEST(HttpDirListingTest, MembersOfTheCollectionReachTheSink) {
    struct CaseT {
        const char* name;
        std::string text;
        std::vector<std::string> expected;
    } cases[] = {
        {"a file and a sub-collection",
         multistatus("D", {{"/up/", true}, {"/up/a.xml", false}, {"/up/sub/", true}}),
         {"a.xml", "sub/"}},
        {"the prefix lp1", multistatus("lp1", {{"/up/", true}, {"/up/a.xml", false}}), {"a.xml"}},
        {"DAV: as the default namespace", multistatus("", {{"/up/", true}, {"/up/a.xml", false}}), {}},
        {"escapes and UTF-8", multistatus("D", {{"/up", true}, {"/up/a%20b", false}, {"/up/%C3%A9%25", false}}),
         {"a b", "\xC3\xA9%"}},
        {"absolute addresses",
         multistatus("D", {{"http://h/up/", true}, {"http://h/up/x", false}, {"http://other/up/y", false}}),
         {"x"}},
        {"members outside, deeper, dotted, cut by NUL or not UTF-8",
         multistatus("D", {{"/up/", true}, {"/elsewhere/f", false}, {"/up/a/b", false}, {"/up/..", true},
                           {"/up/.", true}, {"/up/n%00x", false}, {"/up/%FF%FE", false}, {"/up/%2F", false},
                           {"/up/ok", false}}),
         {"ok"}},
        {"blanks and line ends around an address",
         multistatus("D", {{" \t/up/ \r\n", true}, {"\t/up/f/\r\n", false}}), {"f"}},
        {"a response without its end", "<D:multistatus xmlns:D=\"DAV:\"><D:response><D:href>/up/</D:href>", {}},
        {"XML references in names",
         multistatus("D", {{"/up/", true}, {"/up/a&amp;b.txt", false}, {"/up/&lt;x&gt;&quot;&apos;", false},
                           {"/up/&#233;t&#xE9;", false}, {"/up/p&#37;41", false}}),
         // An address is a URL: a reference comes first, an escape then.
         {"a&b.txt", "<x>\"'", "\xC3\xA9t\xC3\xA9", "pA"}},
        {"references that make no single name, or none at all",
         multistatus("D", {{"/up/", true}, {"/up/a&#0;b", false}, {"/up/&#46;&#46;", true}, {"/up/x&#47;y", false},
                           {"/up/&#x2F;", false}, {"/up/&bogus;", false}, {"/up/&#xD800;", false},
                           {"/up/&amp", false}, {"/up/ok&amp;", false}}),
         {"ok&"}},
        {"control characters in names",
         multistatus("D", {{"/up/", true}, {"/up/a&#10;b", false}, {"/up/a&#xD;b", false}, {"/up/a%0Ab", false},
                           {"/up/tab&#9;x", false}, {"/up/del%7F", false}, {"/up/c1%C2%85", false},
                           {"/up/bell&#x7;", true}, {"/up/ok&#xE9;", false}}),
         {"ok\xC3\xA9"}},
        {"addresses in CDATA sections",
         multistatus("D", {{"<![CDATA[/up/]]>", true}, {"<![CDATA[/up/a&b.txt]]>", false},
                           {"<![CDATA[/up/p&amp;q]]>", false}, {"/up/x<![CDATA[&y]]>&amp;z", false},
                           {" <![CDATA[/up/c%20d/]]> ", true}, {"<![CDATA[/up/no end", false},
                           {"<![CDATA[/up/lf&#10;]]>", false}, {"<![CDATA[/up/lf%0A]]>", false}}),
         // A section is taken as it stands: no reference in it is decoded.
         {"a&b.txt", "p&amp;q", "x&y&z", "c d/", "lf&#10;"}},
        {"no text", "", {}},
    };
    for (const CaseT& c : cases) {
        ListSink sink;
        HTTPDirC::ParseListingText(c.text, &sink);
        EXPECT_EQ(c.expected, sink.names) << c.name;
    }
}

// The listing as a stream: whatever pieces the answer arrives in, the same
// members come out.
TEST(HttpDirListingTest, EveryWayOfCuttingTheAnswerGivesTheSameMembers) {
    // One member for each thing that a cut could split: an entity reference, a collection, a
    // percent escape and a CDATA section.
    const std::string text = multistatus("lp1", {{"/up/", true},
                                                 {"/up/a&amp;b", false},
                                                 {"/up/sub/", true},
                                                 {"/up/c%20d", false},
                                                 {"<![CDATA[/up/e&f]]>", false}});
    // Sizes 1 to 16, then 53, 90 and so on: small pieces cut inside tags, references and CDATA
    // marks.
    for (size_t piece = 1; piece <= text.size(); piece += piece < 16 ? 1 : 37) {
        ListSink sink;
        // A cap of 0 does not stop this text, so Feed() has to return true for each piece.
        DavListingC listing(&sink, 0);
        for (size_t at = 0; at < text.size(); at += piece) {
            ASSERT_TRUE(listing.Feed(text.data() + at, std::min(piece, text.size() - at)));
        }
        listing.Finish();
        EXPECT_EQ((std::vector<std::string>{"a&b", "sub/", "c d", "e&f"}), sink.names) << "pieces of " << piece;
    }
    // The cap counts every byte.
    ListSink sink;
    DavListingC capped(&sink, 100);
    // Exactly 100 bytes still pass; the 101st is refused, and TooLarge() then tells the caller
    // why.
    EXPECT_TRUE(capped.Feed(text.data(), 100));
    EXPECT_FALSE(capped.Feed(text.data(), 1));
    EXPECT_TRUE(capped.TooLarge());
}

TEST(HttpDirListingTest, AnAbortEndsTheScan) {
    ListSink sink;
    // Counts names that reach the sink, so the collection "/up/" does not use it up: "a" ends the
    // scan before "b".
    sink.stopAfter = 1;
    HTTPDirC::ParseListingText(multistatus("D", {{"/up/", true}, {"/up/a", false}, {"/up/b", false}}), &sink);
    EXPECT_EQ(std::vector<std::string>{"a"}, sink.names);
}

// The scripted servers below read a PROPFIND up to its closing propfind tag, so a changed body
// could leave them waiting for its end.
TEST(HttpDirListingTest, TheRequestBodyIsTheFixedPropfind) {
    EXPECT_EQ(99u, strlen(HTTPDirC::dav_request));
    EXPECT_EQ(std::string("<?xml version=\"1.0\"?><d:propfind xmlns:d=\"DAV:\">\t<d:prop>\t\t<d:resourcetype/>"
                          "\t</d:prop></d:propfind>"),
              HTTPDirC::dav_request);
    EXPECT_STREQ("text/xml", HTTPDirC::dav_request_type);
}

// In an HTTP/1.0 answer this keeps the connection open, so that the next request of the script
// arrives on it.
const std::string c_keep = "Connection: Keep-Alive\r\n";

// A request's head and body as the server read them.
struct SeenT {
    std::string head;
    std::string body;
};

// Answers request i of the connection with answers[i]; "" closes instead.
ScriptServer::ScriptT answer(std::vector<std::string> answers, std::vector<SeenT>* seen) {
    // The script keeps its own copy of the answers but only a pointer to seen, which must
    // therefore live longer than the server. With several connections, each one starts again at
    // the first answer.
    return [answers, seen](int fd) {
        for (const std::string& a : answers) {
            SeenT s;
            s.head = ScriptServer::readRequest(fd, &s.body);
            // No request came: the client closed the connection.
            if (s.head.empty()) return;
            // Recorded before the answer goes out, so the test can read the request once the
            // client's call has returned; a request met with a close is recorded too.
            seen->push_back(s);
            if (a.empty()) return;
            ScriptServer::writeAll(fd, a);
        }
        // The client gets time to close first; a request after the last answer would get none.
        ScriptServer::waitClose(fd, 3000);
    };
}

class HttpDirFaultTest : public nettest::DirTestFixture {
protected:
    size_t LocalEntries() {
        size_t n = 0;
        // The fixture's upload source lies in the same folder and does not count; what is left is
        // downloads and temporary files.
        for (const auto& e : std::filesystem::directory_iterator(local)) n += e.path() != file;
        return n;
    }
};

TEST_F(HttpDirFaultTest, AnswersToACopyAreJudgedAndRecorded) {
    struct CaseT {
        const char* name;
        std::vector<std::string> answers;
        // The cause comes first and the failed operation last. For a status, the low digits are
        // the status in hexadecimal: 0x194 is 404, 0xCD is 205, 0xCF is 207.
        std::vector<ErrorT> entries;  // empty: success
        // Both the number of connections the server takes and the number the copy must open.
        int connections = 1;
    } cases[] = {
        {"201", {"HTTP/1.0 201 Created\r\nContent-Length: 2\r\n\r\nok"}, {}},
        {"204", {"HTTP/1.0 204 No Content\r\n\r\n"}, {}},
        {"404", {"HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n"}, {0xE0500194, c_errDirWriteRemote}},
        {"205", {"HTTP/1.0 205 Reset\r\nContent-Length: 0\r\n\r\n"}, {0xE05000CD, c_errDirWriteRemote}},
        {"207", {"HTTP/1.0 207 Multi\r\nContent-Length: 0\r\n\r\n"}, {0xE05000CF, c_errDirWriteRemote}},
        {"302 without Location", {"HTTP/1.0 302 Found\r\nContent-Length: 0\r\n\r\n"},
         {c_errHttpEarlyClose, c_errDirWriteRemote}},
        // The one retry after an early close meets the same.
        {"closed before any status, twice", {""}, {c_errHttpEarlyClose, c_errDirWriteRemote}, 2},
        {"401 offering only Digest",
         {"HTTP/1.0 401 No\r\nWWW-Authenticate: Digest realm=\"r\"\r\nContent-Length: 0\r\n\r\n"},
         {0xE0500016, c_errDirWriteRemote}},
    };
    for (const CaseT& c : cases) {
        std::vector<SeenT> seen;
        ScriptServer server(answer(c.answers, &seen), c.connections);
        HTTPDirC dir(Url(server).c_str(), &param);
        // The error buffer goes on growing over the cases, so each looks only at the entries after
        // its own mark.
        const size_t mark = Mark();
        const ErrorT r = dir.CopyFile(file.c_str(), "/f");
        EXPECT_EQ(c.connections, server.accepted()) << c.name;
        EXPECT_EQ(c.entries, Since(mark)) << c.name;
        EXPECT_EQ(c.entries.empty() ? 0 : c_errDirWriteRemote, r) << c.name;
        ASSERT_FALSE(seen.empty()) << c.name;
        EXPECT_EQ(0u, seen[0].head.find("PUT /f HTTP/1.0\r\n")) << c.name;
        EXPECT_EQ("0123456789", seen[0].body) << c.name;
        // With the cause recorded first, Text(mark) is the status and Text(mark + 1) the
        // operation.
        if (c.entries.size() == 2 && c.entries[0] == 0xE0500194) {
            // The server's status line and the URL it answered for.
            EXPECT_EQ("HTTP error 404: 'HTTP/1.0 404 Not Found' from " + Url(server) + "f", Text(mark));
            EXPECT_EQ("Failed to write remote file /f", Text(mark + 1));
        }
        if (c.entries.size() == 2 && c.entries[0] == 0xE05000CF) {
            EXPECT_EQ("Unexpected HTTP status code 207: 'HTTP/1.0 207 Multi' from " + Url(server) + "f",
                      Text(mark));
        }
        // Ends the kept connections, so that the next case opens its own to its own server and the
        // count above holds.
        if (HTTPC::PersistentConnectionsWeakRef()) delete HTTPC::PersistentConnectionsWeakRef();
    }
}

TEST_F(HttpDirFaultTest, ARepeatedRequestSendsItsBodyFromTheStart) {
    std::vector<SeenT> seen;
    // A 307 keeps the method and the body, so the PUT must go to /g as a PUT with its ten bytes.
    const std::string redirect = "HTTP/1.0 307 Temp\r\n" + c_keep + "Location: /g\r\nContent-Length: 0\r\n\r\n";
    const std::string challenge =
        "HTTP/1.0 401 No\r\n" + c_keep + "WWW-Authenticate: Basic realm=\"dav\"\r\nContent-Length: 0\r\n\r\n";
    // One connection, five answers: the PUT to /f is redirected, the one to /g is asked for a
    // login and then taken; the last two are for the PROPFIND.
    ScriptServer server(answer({redirect, challenge, "HTTP/1.0 201 Created\r\n" + c_keep + "Content-Length: 0\r\n\r\n",
                                challenge,
                                "HTTP/1.0 207 Multi\r\nContent-Length: 0\r\n\r\n"},
                               &seen));
    param.AddAuthoriser(new HTTPBasicAuthC("bob", "pw"), ITEM_DELETABLE);
    HTTPDirC dir(Url(server).c_str(), &param);
    ASSERT_EQ(0u, dir.CopyFile(file.c_str(), "/f"));
    ASSERT_EQ(3u, seen.size());
    EXPECT_EQ(0u, seen[1].head.find("PUT /g HTTP/1.0\r\n"));
    EXPECT_NE(std::string::npos, seen[2].head.find("Authorization: Basic "));
    // Three requests: /f, /g, and /g with the login. Each must carry the ten bytes, so the file is
    // read from its start for each.
    for (const SeenT& s : seen) EXPECT_EQ("0123456789", s.body);

    // The PROPFIND body goes out again after its challenge (from a server
    // that has not asked yet: one that has gets the login at once).
    LoginMemo::Clear();
    ListSink sink;
    // A 207 without a body is a listing with no members and no failure. The folder's address gets
    // its closing slash on the way, /d/ for "/d".
    EXPECT_EQ(0u, dir.ListDir("/d", &sink));
    ASSERT_EQ(5u, seen.size());
    EXPECT_EQ(0u, seen[3].head.find("PROPFIND /d/ HTTP/1.0\r\n"));
    EXPECT_NE(std::string::npos, seen[3].head.find("Depth: 1\r\n"));
    EXPECT_EQ(HTTPDirC::dav_request, seen[3].body);
    EXPECT_EQ(HTTPDirC::dav_request, seen[4].body);
    // ListDir() sets the depth in the parameters that the caller shares, and must clear it again,
    // or later requests with them would carry it.
    EXPECT_EQ(nullptr, param.depth);
}

// A folder is made with the collections the server says are missing (409),
// a collection that exists (405, 301) counts as made, and a PUT answered
// 409 makes its folder and goes once more.
TEST_F(HttpDirFaultTest, FoldersAreMadeWithTheParentsTheServerMisses) {
    auto status = [](const char* line) {
        return std::string("HTTP/1.0 ") + line + "\r\n" + c_keep + "Content-Length: 0\r\n\r\n";
    };
    // Each request meets the next answer in its row. For /a/b that is 409 to the folder, 201 to
    // /a/ and 201 to the folder again. At the top there is no parent to make, so /a is tried once
    // and its 409 (0x199) stands.
    const struct {
        const char* name;
        const char* folder;  // MakeDir's argument; null: CopyFile to /a/f
        std::vector<std::string> answers;
        std::vector<std::string> requests;
        std::vector<ErrorT> entries;  // empty: success
    } cases[] = {
        {"two missing", "/a/b", {status("409 Conflict"), status("201 Created"), status("201 Created")},
         {"MKCOL /a/b/", "MKCOL /a/", "MKCOL /a/b/"}, {}},
        {"existing", "/a", {status("405 Not Allowed")}, {"MKCOL /a/"}, {}},
        {"existing, moved", "/a",
         {"HTTP/1.0 301 Moved\r\n" + c_keep + "Location: /b/\r\nContent-Length: 0\r\n\r\n",
          status("405 Not Allowed")},
         {"MKCOL /a/", "MKCOL /b/"}, {}},
        {"parent exists", "/a/b", {status("409 Conflict"), status("405 Not Allowed"), status("201 Created")},
         {"MKCOL /a/b/", "MKCOL /a/", "MKCOL /a/b/"}, {}},
        {"refused", "/a", {status("403 Forbidden")}, {"MKCOL /a/"}, {0xE0500193, c_errDirMakeDir}},
        {"409 at the top", "/a", {status("409 Conflict")}, {"MKCOL /a/"}, {0xE0500199, c_errDirMakeDir}},
        // A server refusing MKCOL everywhere (405) while its folder is
        // missing (409): tried once more after the parent, then refused.
        {"409 after the parent", "/a/b", {status("409 Conflict"), status("405 Not Allowed"), status("409 Conflict")},
         {"MKCOL /a/b/", "MKCOL /a/", "MKCOL /a/b/"}, {0xE0500199, c_errDirMakeDir}},
        {"put into a missing folder", nullptr,
         {status("409 Conflict"), status("201 Created"), status("201 Created")},
         {"PUT /a/f", "MKCOL /a/", "PUT /a/f"}, {}},
        {"put refused again", nullptr, {status("409 Conflict"), status("201 Created"), status("409 Conflict")},
         {"PUT /a/f", "MKCOL /a/", "PUT /a/f"}, {0xE0500199, c_errDirWriteRemote}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SeenT> seen;
        ScriptServer server(answer(c.answers, &seen));
        HTTPDirC dir(Url(server).c_str(), &param);
        const size_t mark = Mark();
        const ErrorT r = c.folder != nullptr ? dir.MakeDir(c.folder) : dir.CopyFile(file.c_str(), "/a/f");
        // The caller gets the code of the last entry, the failed operation; the status before it
        // is only in the error buffer.
        EXPECT_EQ(c.entries.empty() ? 0 : c.entries.back(), r);
        EXPECT_EQ(c.entries, Since(mark));
        std::vector<std::string> requests;
        // Cut before the protocol version, a head leaves method and address, such as "MKCOL /a/".
        for (const SeenT& s : seen) requests.push_back(s.head.substr(0, s.head.find(" HTTP/")));
        EXPECT_EQ(c.requests, requests);
        for (const SeenT& s : seen) {
            if (s.head.rfind("PUT ", 0) == 0) {
                // The PUT that goes once more must send the file from the start.
                EXPECT_EQ("0123456789", s.body);
            }
        }
        // Nothing a case leaves behind, such as a kept connection, may reach the next one's
        // server.
        nettest::dropTransferState();
    }
}

// A listing that never ends: the request gives up at the cap with its
// own failure, and nothing of the answer is kept meanwhile.
TEST_F(HttpDirFaultTest, AnEndlessListingIsCutAtItsCap) {
    // No Content-Length: only the close would end this body, so the client can't know its size
    // beforehand.
    const std::string head = "HTTP/1.1 207 Multi-Status\r\nContent-Type: text/xml\r\n\r\n"
                             "<?xml version=\"1.0\"?><D:multistatus xmlns:D=\"DAV:\">";
    std::string chunk;
    for (int i = 0; i < 200; ++i) {
        chunk += "<D:response><D:href>/up/f" + std::to_string(i) +
                 "</D:href><D:propstat><D:prop><D:resourcetype/></D:prop></D:propstat></D:response>\n";
    }
    ScriptServer server([&](int fd) {
        ScriptServer::readUntil(fd, "</d:propfind>");
        // The request is taken whole before the answer starts. The collection goes first because
        // the members are measured against it.
        ScriptServer::writeAll(fd, head + "<D:response><D:href>/up/</D:href></D:response>");
        // Until the client gives up (a failed write), 60 s at most.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // MSG_NOSIGNAL turns a write to a closed connection into a failed send(); without it
        // SIGPIPE would end the test program.
        while (std::chrono::steady_clock::now() < until &&
               send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(chunk.size())) {
        }
    });
    HTTPDirC dir(Url(server).c_str(), &param);
    ListSink sink;
    // Far more names than 16 MB can hold, so the cap and not the sink ends the listing.
    sink.stopAfter = 100000000;
    const size_t mark = Mark();
    EXPECT_EQ(c_errDavListingTooLarge, dir.ListDir("/up", &sink));
    // The cap is recorded alone, without a general entry after it such as a failed copy or MKCOL
    // adds.
    EXPECT_EQ(std::vector<ErrorT>{c_errDavListingTooLarge}, Since(mark));
    EXPECT_EQ(0u, Text(mark).find("The server's folder listing is larger than 16 MB")) << Text(mark);
    // The members before the cap were passed on as they came.
    EXPECT_GT(sink.names.size(), 1000u);
    EXPECT_EQ(0u, LocalEntries());
}

// The same answer to the command-line driver: its peak memory stays that of
// a small listing's run, give or take.
TEST_F(HttpDirFaultTest, AnEndlessListingTakesNoMoreMemoryThanASmallOne) {
    const std::string head = "HTTP/1.1 207 Multi-Status\r\nContent-Type: text/xml\r\n\r\n"
                             "<?xml version=\"1.0\"?><D:multistatus xmlns:D=\"DAV:\">";
    const std::string member =
        "<D:response><D:href>/up/f</D:href><D:propstat><D:prop><D:resourcetype/></D:prop></D:propstat></D:response>\n";
    std::string chunk;
    for (int i = 0; i < 200; ++i) chunk += member;
    // endless is captured by value because it is a parameter of serve(), gone before the server
    // runs the inner function; the texts are captured by reference and outlive the server.
    auto serve = [&](bool endless) {
        return [&, endless](int fd) {
            ScriptServer::readUntil(fd, "</d:propfind>");
            ScriptServer::writeAll(fd, head + "<D:response><D:href>/up/</D:href></D:response>");
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            // At least one chunk goes out: the small listing has 200 members, about 21 kB, and
            // then its end.
            do {
                if (send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(chunk.size())) return;
            } while (endless && std::chrono::steady_clock::now() < until);
            ScriptServer::writeAll(fd, "</D:multistatus>");
        };
    };
    long small = 0, endless = 0;
    {
        ScriptServer server(serve(false));
        // The driver runs as a program of its own, so its peak holds nothing of the test's memory.
        const testsupport::ToolResultT r =
            nettest::peakRssUnquarantined({NETLIB_TRANSFER, "ls", Url(server) + "up/"}, &small);
        EXPECT_EQ(0, r.m_status) << r.m_out;
    }
    {
        ScriptServer server(serve(true));
        const testsupport::ToolResultT r =
            nettest::peakRssUnquarantined({NETLIB_TRANSFER, "ls", Url(server) + "up/"}, &endless);
        EXPECT_NE(0, r.m_status) << r.m_out.substr(0, 2000);
        EXPECT_NE(std::string::npos, r.m_out.find("larger than 16 MB")) << r.m_out.substr(r.m_out.size() - 2000);
    }
    // A peak of 0 would mean nothing was measured and would make the difference below meaningless.
    EXPECT_GT(small, 0);
    // Peaks are in kB, so the allowance is 32 MB.
    EXPECT_LT(endless - small, 32 * 1024) << "kB more than a small listing's run";
}

TEST_F(HttpDirFaultTest, ADownloadIsRenamedIntoPlaceOnlyWhenWholeAndGood) {
    const std::string ok = "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello";
    const std::string dest = local + "/got";
    // An older file at the destination shows whether a failed download touched it.
    std::ofstream(dest) << "old";
    struct CaseT {
        const char* name;
        // One answer for each connection the download may open.
        std::vector<std::string> answers;
        bool good;
    } cases[] = {
        {"whole", {ok}, true},
        {"cut short twice",
         {"HTTP/1.0 200 OK\r\nContent-Length: 9\r\n\r\nhel", "HTTP/1.0 200 OK\r\nContent-Length: 9\r\n\r\nhel"},
         false},
        {"404", {"HTTP/1.0 404 No\r\nContent-Length: 3\r\n\r\nnot"}, false},
    };
    for (const CaseT& c : cases) {
        std::vector<SeenT> seen;
        // Connection n gets answer n, and returning closes it: that close cuts the body that
        // promised 9 bytes after 3. A cut download is tried once more, hence two such answers.
        auto one = [&c, &seen](int fd) {
            SeenT s;
            s.head = ScriptServer::readUntil(fd, "\r\n\r\n");
            seen.push_back(s);
            if (seen.size() <= c.answers.size()) ScriptServer::writeAll(fd, c.answers[seen.size() - 1]);
        };
        ScriptServer server(one, static_cast<int>(c.answers.size()));
        HTTPDirC dir(Url(server).c_str(), &param);
        const ErrorT r = dir.RetrieveFile("/f", dest.c_str());
        EXPECT_EQ(c.good ? 0 : c_errDirWriteLocal, r) << c.name;
        // The body goes to a temporary file first, so a 404's "not" or the "hel" of a cut answer
        // does not replace the old text.
        EXPECT_EQ(c.good ? "hello" : "old", testsupport::DaemonC::readText(dest)) << c.name;
        // The one entry is the destination itself.
        EXPECT_EQ(1u, LocalEntries()) << c.name << ": no temporary file is left";
        // The good case has replaced the old text, which the next cases need.
        if (c.good) std::ofstream(dest) << "old";
        if (HTTPC::PersistentConnectionsWeakRef()) delete HTTPC::PersistentConnectionsWeakRef();
    }
}

TEST_F(HttpDirFaultTest, AMoveFailsOnAMultistatusBodyAndSendsItsHeaders) {
    std::vector<SeenT> seen;
    const std::string body = "<?xml version=\"1.0\"?>\n<D:multistatus>\n<D:status>423</D:status>\n</D:multistatus>\n";
    // Both moves use one connection. The six bytes after the 201 must be read away, or the second
    // answer would begin with them.
    ScriptServer server(answer({"HTTP/1.0 201 Created\r\n" + c_keep + "Content-Length: 6\r\n\r\n<p/>\r\n",
                                "HTTP/1.0 207 Multi\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body},
                               &seen));
    HTTPDirC dir(Url(server).c_str(), &param);
    EXPECT_EQ(0u, dir.RenameFile("/a.tmp", "/a.xml", true));
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(0u, seen[0].head.find("MOVE /a.tmp HTTP/1.0\r\n"));
    // The target goes out as a full URL, while the request line has the path alone.
    EXPECT_NE(std::string::npos, seen[0].head.find("Destination: " + Url(server) + "a.xml\r\n"));
    EXPECT_NE(std::string::npos, seen[0].head.find("Overwrite: T\r\n"));
    EXPECT_NE(std::string::npos, seen[0].head.find("Depth: infinity\r\n"));

    const size_t mark = Mark();
    // A 207 is in the 200s, but its body lists what failed, so the move is a failure. The body,
    // without its line ends, is recorded just before the entry that names both paths.
    EXPECT_EQ(c_errDavMoveFile, dir.RenameFile("/b.tmp", "/b.xml", false));
    const std::vector<ErrorT> entries = Since(mark);
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(c_errDavMoveBody, entries[entries.size() - 2]);
    EXPECT_EQ("<?xml version=\"1.0\"?><D:multistatus><D:status>423</D:status></D:multistatus>",
              Text(mark + entries.size() - 2));
    EXPECT_EQ("Failed to move file from /b.tmp to /b.xml", Text(mark + entries.size() - 1));
    EXPECT_NE(std::string::npos, seen[1].head.find("Overwrite: F\r\n"));
    // Like the depth, these are lent to the shared parameters for one request.
    EXPECT_EQ(nullptr, param.destination);
    EXPECT_EQ(nullptr, param.overwrite);
}

// A MOVE answered with a multistatus that never ends: the rename gives up at
// the listing's cap with its own words, keeps no temporary file, and the
// server could not send much more than the cap; the driver's run of it
// holds no more memory than that of a MOVE with a short answer.
TEST_F(HttpDirFaultTest, AnEndlessMoveAnswerIsCutAtTheCap) {
    // Written by the server's thread and read by the test's.
    std::atomic<size_t> sent{0};
    auto serve = [&](bool endless) {
        return [&, endless](int fd) {
            ScriptServer::readUntil(fd, "\r\n\r\n");
            ScriptServer::writeAll(fd, "HTTP/1.1 207 Multi-Status\r\nContent-Type: text/xml\r\n\r\n"
                                       "<?xml version=\"1.0\"?><D:multistatus xmlns:D=\"DAV:\">");
            // Blanks may stand between XML tags, so nothing but its size is wrong with the answer.
            const std::string chunk(65536, ' ');
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            do {
                if (send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(chunk.size())) return;
                sent += chunk.size();
            } while (endless && std::chrono::steady_clock::now() < until);
            ScriptServer::writeAll(fd, "<D:status>HTTP/1.1 423 Locked</D:status></D:multistatus>");
        };
    };
    const char* tmp = getenv("TMPDIR");
    // A copy, because setenv() may make the pointer from getenv() invalid. A TMPDIR that was not
    // set is unset again at the end instead of becoming an empty one.
    const std::string saved = tmp != nullptr ? tmp : "";
    // Temporary files now go into the folder LocalEntries() counts, so one left behind would show.
    setenv("TMPDIR", local.c_str(), 1);
    {
        ScriptServer server(serve(true));
        HTTPDirC dir(Url(server).c_str(), &param);
        const size_t mark = Mark();
        EXPECT_EQ(c_errDavMoveFile, dir.RenameFile("/a.tmp", "/a.xml", true));
        // The cap's own entry stands where the body's would, as the answer was never complete.
        EXPECT_EQ((std::vector<ErrorT>{c_errListingTooLarge, c_errDavMoveFile}), Since(mark));
        EXPECT_EQ(0u, Text(mark).find("The server's answer to MOVE is larger than 16 MB: 'HTTP/1.1 207 Multi-Status' from "))
            << Text(mark);
        EXPECT_EQ(0u, LocalEntries());
    }
    if (tmp != nullptr) {
        setenv("TMPDIR", saved.c_str(), 1);
    } else {
        unsetenv("TMPDIR");
    }
    // The 8 MB over the cap leave room for what the sockets had taken before the client closed.
    EXPECT_LT(sent.load(), c_listingMaxBytes + (size_t(8) << 20));
    long small = 0, endless = 0;
    for (bool without_end : {false, true}) {
        ScriptServer server(serve(without_end));
        long& peak = without_end ? endless : small;
        const testsupport::ToolResultT r =
            nettest::peakRssUnquarantined({NETLIB_TRANSFER, "mv", Url(server) + "a.tmp", "a.xml"}, &peak);
        // The short answer fails as well, since it holds a 423, so both runs end with 1 and only
        // the words tell them apart.
        EXPECT_EQ(1, r.m_status) << r.m_out;
        EXPECT_NE(std::string::npos, r.m_out.find(without_end ? "larger than 16 MB" : "423 Locked")) << r.m_out.substr(0, 2000);
    }
    EXPECT_GT(small, 0);
    // 4 MB is well below the 16 MB cap, so a driver that held the answer in memory would go past
    // it.
    EXPECT_LT(endless - small, 4 * 1024) << "kB more than a short answer's run";
}

// A server that answers 201 and closes before taking the body: the copy
// is no success, however the engine learns of it.
TEST_F(HttpDirFaultTest, ASuccessBeforeTheBodyWentOutWholeIsAFailure) {
    // 8 MB, so that the body is still on its way when the server, which reads only the headers,
    // answers and closes.
    std::ofstream(file, std::ios::binary) << std::string(size_t(8) << 20, 'b');
    // Two connections, as the copy may be tried once more.
    ScriptServer server(
        [](int fd) {
            ScriptServer::readUntil(fd, "\r\n\r\n");
            ScriptServer::writeAll(fd, "HTTP/1.0 201 Created\r\nContent-Length: 0\r\n\r\n");
        },
        2);
    HTTPDirC dir(Url(server).c_str(), &param);
    const size_t mark = Mark();
    EXPECT_EQ(c_errDirWriteRemote, dir.CopyFile(file.c_str(), "/f"));
    const std::vector<ErrorT> entries = Since(mark);
    ASSERT_EQ(2u, entries.size());
    // Only the last entry is compared: the cause before it depends on how the engine met the
    // close.
    EXPECT_EQ(c_errDirWriteRemote, entries[1]);
}

TEST_F(HttpDirFaultTest, AStalledServerEndsTheRequest) {
    ScriptServer server([](int fd) {
        ScriptServer::readUntil(fd, "\r\n\r\n");
        // Held open longer than the client's idle limit, so that the client is the one that gives
        // up.
        ScriptServer::waitClose(fd, 8000);
    });
    HTTPDirC dir(Url(server).c_str(), &param);
    const size_t mark = Mark();
    EXPECT_EQ(c_errDirMakeDir, dir.MakeDir("/d/"));
    EXPECT_EQ((std::vector<ErrorT>{c_errNetIdle, c_errDirMakeDir}), Since(mark));
}

// The same stalled answers on a fresh connection and on one kept from a
// PUT (whose URL is gone by then): each ends in the idle time-out, with
// words that name the server. A download's body that stalls without a
// floor rate is left to the socket's own idle limit.
TEST_F(HttpDirFaultTest, AStalledAnswerOnAKeptConnectionTimesOutInWords) {
    // Static, because a function without captures, as the sink needs, can reach no other local of
    // the test.
    static std::string s_words;
    const NetWarningSinkT before =
        NetSetWarningSink([](NetNoteKindT, const std::string& text) { s_words += text + "\n"; });
    const std::string dest = local + "/got";
    const struct {
        const char* name;
        // Empty for the MKCOL, so not even a status line comes; the GET gets headers and 4 of its
        // 100 bytes.
        std::string answer;  // sent before the stall
        // "0" turns the floor rate off, which leaves the socket's idle limit to end the stalled
        // body.
        const char* floor;   // NetworkMinRate
        ErrorT failure;      // of the directory operation
    } stalls[] = {
        {"a MKCOL, before the status line", "", "100", c_errDirMakeDir},
        {"a GET, in the body", "HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\nsome", "0", c_errDirWriteLocal},
    };
    for (const auto& stall : stalls) {
        for (const bool kept : {false, true}) {
            SCOPED_TRACE(std::string(stall.name) + (kept ? ", kept connection" : ", fresh connection"));
            netif.prefs["NetworkMinRate"] = stall.floor;
            ScriptServer server([kept, &stall](int fd) {
                if (kept) {
                    // The PUT's body is the file's ten digits, so reading up to them takes the
                    // whole request and leaves nothing of it for the read of the next one.
                    const std::string head = ScriptServer::readUntil(fd, "0123456789");
                    if (head.find("PUT ") != 0) return;
                    ScriptServer::writeAll(fd, "HTTP/1.0 201 Created\r\n" + c_keep + "Content-Length: 0\r\n\r\n");
                }
                ScriptServer::readUntil(fd, "\r\n\r\n");
                ScriptServer::writeAll(fd, stall.answer);
                ScriptServer::waitClose(fd, 8000);
            });
            HTTPDirC dir(Url(server).c_str(), &param);
            if (kept) {
                ASSERT_EQ(0u, dir.CopyFile(file.c_str(), "/f"));
            }
            // Drops what the PUT may have said; only the words about the stall count.
            s_words.clear();
            const size_t mark = Mark();
            const auto start = std::chrono::steady_clock::now();
            // The expected code also picks the operation: c_errDirMakeDir stands for the MKCOL,
            // the other for the GET.
            const ErrorT r = stall.failure == c_errDirMakeDir ? dir.MakeDir("/d") : dir.RetrieveFile("/g", dest.c_str());
            EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 10.0);
            EXPECT_EQ(stall.failure, r);
            EXPECT_EQ((std::vector<ErrorT>{c_errNetIdle, stall.failure}), Since(mark));
            EXPECT_NE(std::string::npos, s_words.find("Time-out: 127.0.0.1:" + std::to_string(server.port()) + " "))
                << s_words;
            // In the kept case the one connection carried both requests, so the stall really met a
            // kept connection.
            EXPECT_EQ(1, server.accepted());
            nettest::dropTransferState();
        }
    }
    netif.prefs.erase("NetworkMinRate");
    // The sink stays set after the test, so the earlier one has to go back for the next.
    NetSetWarningSink(before);
}

// Answers whose bodies nobody keeps and that never end: at full speed, at
// 150 bytes a second (above the floor rate) or stalled. Each request ends
// within a few TimeoutWait, judged by its status and the start of its
// answer, and its connection is closed.
TEST_F(HttpDirFaultTest, ABodyNobodyKeepsIsReadOnlyToItsBound) {
    enum OpT { Put, Mkcol, Delete, Probe };
    // 16384 bytes at a time; 15 bytes every 100 ms, which is 150 a second and above the floor of
    // 100; or nothing.
    enum SpeedT { Full, Trickle, Stall };
    const std::string collection =
        "<?xml version=\"1.0\"?><D:multistatus xmlns:D=\"DAV:\"><D:response><D:href>/d/</D:href><D:propstat>"
        "<D:prop><D:resourcetype><D:collection/></D:resourcetype></D:prop></D:propstat></D:response>";
    const struct {
        const char* name;
        OpT op;
        std::string answer;  // status, headers and the body's start; filler follows
        // The start of the answer decides: the folder test succeeds with the collection's
        // response, though the multistatus is never closed, and fails when none is named within
        // the bound.
        ErrorT result;
        std::vector<SpeedT> speeds;
    } cases[] = {
        {"a PUT's page", Put, "HTTP/1.1 201 Created\r\nContent-Type: text/html\r\n\r\n<html>", 0, {Full, Trickle, Stall}},
        {"a MKCOL's page", Mkcol, "HTTP/1.0 201 Created\r\nContent-Length: 1000000000\r\n\r\n", 0, {Full, Trickle}},
        {"a DELETE's page", Delete, "HTTP/1.1 200 OK\r\n\r\n", 0, {Full, Trickle}},
        {"a folder test naming the collection", Probe, "HTTP/1.1 207 Multi-Status\r\n\r\n" + collection, 0,
         {Full, Trickle}},
        {"a folder test naming none", Probe, "HTTP/1.1 207 Multi-Status\r\n\r\n<?xml version=\"1.0\"?>",
         c_errDavNotCollection, {Full, Trickle}},
        {"a login asked on an endless page", Put,
         "HTTP/1.1 401 No\r\nWWW-Authenticate: Basic realm=\"r\"\r\n\r\n", c_errDirWriteRemote, {Full, Trickle}},
        {"a refusal on an endless page", Mkcol, "HTTP/1.1 404 Not Found\r\n\r\n", c_errDirMakeDir, {Full, Trickle}},
    };
    for (const auto& c : cases) {
        for (const SpeedT speed : c.speeds) {
            SCOPED_TRACE(std::string(c.name) + (speed == Full ? ", full speed" : speed == Trickle ? ", 150 B/s" : ", stalled"));
            std::atomic<bool> closed(false);
            // Where the request ends for each operation: a PUT with the file's digits, a PROPFIND
            // with its closing tag, the others with the empty line after the headers.
            const char* until = c.op == Put ? "0123456789" : c.op == Probe ? "</d:propfind>" : "\r\n\r\n";
            ScriptServer server([&c, speed, until, &closed](int fd) {
                ScriptServer::readUntil(fd, until);
                ScriptServer::writeAll(fd, c.answer);
                const std::string filler(speed == Full ? 16384 : 15, ' ');
                const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
                while (std::chrono::steady_clock::now() < end) {
                    if (speed == Stall) {
                        ScriptServer::waitClose(fd, 60000);
                        break;
                    }
                    // A failed send() means that the client has closed.
                    if (send(fd, filler.data(), filler.size(), MSG_NOSIGNAL) < 0) break;
                    if (speed == Trickle) std::this_thread::sleep_for(std::chrono::milliseconds(100));
                }
                // Set after the client's close, or after 60 s. A call within its 10 s and the wait
                // of 60 * 50 ms = 3 s below end long before that, so a true flag there means a
                // close.
                closed = true;
            });
            HTTPDirC dir(Url(server).c_str(), &param);
            const auto start = std::chrono::steady_clock::now();
            ErrorT r = 0;
            switch (c.op) {
            case Put: r = dir.CopyFile(file.c_str(), "/f"); break;
            case Mkcol: r = dir.MakeDir("/d"); break;
            case Delete: r = dir.RemoveFile("/f", false); break;
            case Probe: r = dir.IsDir("/d"); break;
            }
            // Far below the 60 s the server would go on, so the client must have ended the request
            // itself.
            EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 10.0);
            EXPECT_EQ(c.result, r);
            // The server's thread notices the close a little after the call has returned.
            for (int i = 0; i < 60 && !closed; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            EXPECT_TRUE(closed) << "the connection is closed";
            nettest::dropTransferState();
        }
    }
}

// Chunk framing without end: an endless extension or endless trailer lines
// at full speed break the framing at their cap, and a size line that
// trickles meets the deadlines; a break that comes with a chunk's data is
// refused though nothing follows it. Each download fails promptly, in words.
TEST_F(HttpDirFaultTest, EndlessChunkFramingFailsPromptly) {
    static std::string s_words;
    const NetWarningSinkT before =
        NetSetWarningSink([](NetNoteKindT, const std::string& text) { s_words += text + "\n"; });
    const std::string head = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    const struct {
        const char* name;
        std::string start;   // after the headers
        std::string filler;  // sent again and again; none: silence
        // 100 ms between single bytes is 10 bytes a second, a tenth of the floor rate; 0 sends at
        // full speed.
        int pauseMs;         // between fillers
        ErrorT code;
        const char* words;
    } cases[] = {
        {"an endless extension", "5;ext=", std::string(16384, 'e'), 0, c_errHttpProtocol,
         "breaks its chunked framing: a chunk-size line longer than 8192 bytes"},
        {"endless trailer lines", "5\r\nhello\r\n0\r\n", std::string(1000, 'X') + ": t\r\n", 0, c_errHttpProtocol,
         "breaks its chunked framing: more than 100 trailer lines"},
        {"a trickling size line", "5;", "e", 100, c_errNetIdle, "below the floor of 100 bytes per second"},
        {"a chunk, a break and silence", "5\r\nhelloX", "", 0, c_errHttpProtocol,
         "breaks its chunked framing: a chunk longer than its size"},
    };
    const std::string dest = local + "/got";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptServer server([&c, &head](int fd) {
            ScriptServer::readUntil(fd, "\r\n\r\n");
            ScriptServer::writeAll(fd, head + c.start);
            // The X after the five bytes is already the break, so the client must refuse the chunk
            // with what it has and not wait for more.
            if (c.filler.empty()) return ScriptServer::waitClose(fd, 8000);
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (std::chrono::steady_clock::now() < end &&
                   send(fd, c.filler.data(), c.filler.size(), MSG_NOSIGNAL) >= 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(c.pauseMs));
            }
        });
        HTTPDirC dir(Url(server).c_str(), &param);
        s_words.clear();
        const size_t mark = Mark();
        const auto start = std::chrono::steady_clock::now();
        // The caller sees the same code for a broken framing and for a time-out; the cause is in
        // the first entry.
        EXPECT_EQ(c_errDirWriteLocal, dir.RetrieveFile("/f", dest.c_str()));
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 10.0);
        EXPECT_EQ((std::vector<ErrorT>{c.code, c_errDirWriteLocal}), Since(mark));
        EXPECT_NE(std::string::npos, s_words.find("127.0.0.1:" + std::to_string(server.port()) + " ")) << s_words;
        EXPECT_NE(std::string::npos, s_words.find(c.words)) << s_words;
        // The entry says it too, not only that the answer broke the protocol.
        if (c.code == c_errHttpProtocol) {
            EXPECT_NE(std::string::npos, Text(mark).find(c.words)) << Text(mark);
        }
        // Neither the part that came nor the destination is left in the folder.
        EXPECT_EQ(0u, LocalEntries());
        nettest::dropTransferState();
    }
    NetSetWarningSink(before);
}

// An answer past the cap of 100 header lines (its informational answers'
// lines counted) is recorded in the words of that cap, with the status
// line and the URL where one came.
TEST_F(HttpDirFaultTest, AnAnswerPastTheHeaderCapIsRecordedInItsWords) {
    // 51 answers of a status line and an empty line are 102 lines, past the cap with no final
    // answer reached.
    std::string interims;
    for (int i = 0; i < 51; ++i) interims += "HTTP/1.1 102 Processing\r\n\r\n";
    std::string headers = "HTTP/1.1 201 Created\r\n";
    // 101 lines, one more than the cap, in a single answer.
    for (int i = 0; i < 101; ++i) headers += "X-Line: " + std::to_string(i) + "\r\n";
    const struct {
        const char* name;
        std::string answer;
    } cases[] = {
        {"a row of informational answers", interims},
        {"a final answer's own lines", headers + "\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SeenT> seen;
        ScriptServer server(answer({c.answer}, &seen));
        HTTPDirC dir(Url(server).c_str(), &param);
        const size_t mark = Mark();
        EXPECT_EQ(c_errDirWriteRemote, dir.CopyFile(file.c_str(), "/f"));
        ASSERT_EQ((std::vector<ErrorT>{c_errHttpProtocol, c_errDirWriteRemote}), Since(mark));
        const std::string text = Text(mark);
        EXPECT_EQ(0u, text.find("The answer of 127.0.0.1:" + std::to_string(server.port()) +
                                " has more than 100 header lines, those of its informational (1xx) answers "
                                "included"))
            << text;
        EXPECT_NE(std::string::npos, text.find(Url(server) + "f")) << text;
        // The cap's own words replace the general ones for a broken protocol, though the code is
        // the same.
        EXPECT_EQ(std::string::npos, text.find("does not follow the protocol")) << text;
        nettest::dropTransferState();
    }
}

// A server that is too slow, not silent: the recorded failure says what it
// did (how many bytes of its answer came), not that it sent nothing.
TEST_F(HttpDirFaultTest, ASlowAnswerIsRecordedWithWhatCame) {
    const struct {
        const char* name;
        std::string head;     // sent at once
        std::string trickle;  // then 10 bytes every 200 ms (50 B/s)
        // The host, the port and the byte count vary, so only this fixed start is compared.
        std::string text;     // the start of the recorded failure, after "Time-out: host:port "
    } cases[] = {
        {"a body below the floor", "HTTP/1.0 200 OK\r\nContent-Length: 100000\r\n\r\n", std::string(100000, 'b'),
         "sent only "},
        {"headers that trickle", "", "HTTP/1.0 200 OK\r\n" + std::string(1000, 'X') + ": y\r\n\r\n",
         "sent no complete status line and headers within 2 seconds (TimeoutWait)"},
    };
    const std::string dest = local + "/got";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptServer server([&c](int fd) {
            ScriptServer::readUntil(fd, "\r\n\r\n");
            ScriptServer::writeAll(fd, c.head);
            // 50 bytes a second is half the floor. The headers that trickle are 1024 bytes and
            // would take about 20 seconds, so they are incomplete when the 2 seconds are over.
            for (size_t at = 0; at < c.trickle.size(); at += 10) {
                if (send(fd, c.trickle.data() + at, std::min<size_t>(10, c.trickle.size() - at), MSG_NOSIGNAL) < 0) {
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
        });
        HTTPDirC dir(Url(server).c_str(), &param);
        const size_t mark = Mark();
        EXPECT_EQ(c_errDirWriteLocal, dir.RetrieveFile("/f", dest.c_str()));
        ASSERT_EQ((std::vector<ErrorT>{c_errNetIdle, c_errDirWriteLocal}), Since(mark));
        const std::string text = Text(mark);
        const std::string start = "Time-out: 127.0.0.1:" + std::to_string(server.port()) + " " + c.text;
        EXPECT_EQ(0u, text.find(start)) << text;
        EXPECT_EQ(std::string::npos, text.find("sent nothing")) << text;
        EXPECT_NE(std::string::npos, text.find(Url(server) + "f")) << text;
        // Only the body case ends with a count of bytes, so the number right after "sent only "
        // can be read here.
        if (c.text == "sent only ") {
            // Some of the body came: about 100 bytes in 2 seconds.
            const long bytes = std::stol(text.substr(start.size()));
            EXPECT_GT(bytes, 0) << text;
            EXPECT_NE(std::string::npos, text.find(" bytes of its answer in 2 seconds, below the floor of 100 bytes per "
                                                   "second (NetworkMinRate): 'HTTP/1.0 200 OK' from "))
                << text;
        }
        nettest::dropTransferState();
    }
}

// No server is needed: the constructor finds no host in the address and, as it can't return a
// code, leaves it for ErrorCode().
TEST_F(HttpDirFaultTest, ALocationWithoutAHostIsRefused) {
    HTTPDirC dir("/just/a/path", &param);
    EXPECT_EQ(c_errNetResolve, dir.ErrorCode());
}

}  // namespace
