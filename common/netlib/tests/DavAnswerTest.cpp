// How the WebDAV directory reads a server's multistatus answer: the
// resource type of a folder test and of listing members, whatever way the
// server writes its collection element, and a listing whose one response
// is larger than any listing entry can be.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DirTestFixture.h"
#include "HttpTestSupport.h"
#include "ListSink.h"
#include "ScriptServer.h"
#include "common/netlib/DavListingC.h"
#include "common/netlib/DavResourceType.h"
#include "common/netlib/HTTPDirC.h"
#include "common/netlib/NetMessages.h"
#include "common/string/api/Sys8C.h"
#include "common/testsupport/RunTool.h"

using nettest::ListSink;
using nettest::ScriptServer;

namespace {

// One response of a multistatus answer with resourcetype's content as given.
std::string davResponse(const std::string& href, const std::string& type) {
    return "<D:response><D:href>" + href + "</D:href><D:propstat><D:prop><D:resourcetype>" + type +
           "</D:resourcetype></D:prop><D:status>HTTP/1.1 200 "
           "OK</D:status></D:propstat></D:response>";
}

// rclone's answer to a PROPFIND of a folder (golang.org/x/net/webdav), as
// it writes it: the collection element declares its namespace again.
std::string rcloneFolder(const std::string& href) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><D:multistatus "
           "xmlns:D=\"DAV:\"><D:response><D:href>" +
           href +
           "</D:href><D:propstat><D:prop><D:resourcetype><D:collection "
           "xmlns:D=\"DAV:\"/></D:resourcetype>"
           "</D:prop><D:status>HTTP/1.1 200 "
           "OK</D:status></D:propstat></D:response></D:multistatus>";
}

std::string multistatus207(const std::string& body) {
    return "HTTP/1.1 207 Multi-Status\r\nContent-Type: text/xml; "
           "charset=utf-8\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

TEST(DavResourceTypeTest, ACollectionIsFoundHoweverItsElementIsWritten) {
    const struct {
        const char* text;
        bool collection;
    } cases[] = {
        {"<D:resourcetype><D:collection/></D:resourcetype>", true},
        {"<lp1:resourcetype><lp1:collection /></lp1:resourcetype>", true},
        {"<D:resourcetype><D:collection xmlns:D=\"DAV:\"/></D:resourcetype>", true},
        {"<resourcetype xmlns=\"DAV:\"><collection></collection></resourcetype>", true},
        {"<d:resourcetype>\r\n  <d:collection\tx='a>b'/>\r\n</d:resourcetype>", true},
        {"<D:resourcetype><x:principal/><D:collection/></D:resourcetype>", true},
        {"<D:resourcetype/>", false},
        {"<D:resourcetype></D:resourcetype>", false},
        {"<D:resourcetype><D:collectionx/></D:resourcetype>", false},
        {"<D:resourcetype><!-- <D:collection/> --></D:resourcetype>", false},
        {"<D:resourcetype><![CDATA[<D:collection/>]]></D:resourcetype>", false},
        {"<D:resourcetype/><D:collection/>", false},
        {"<D:displayname>collection</D:displayname><D:resourcetype/>", false},
        {"<D:resourcetype><D:collection", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.collection, DavNamesCollection(c.text)) << c.text;
}

TEST(DavResourceTypeTest, ListingMembersWrittenLikeRclonesAreFolders) {
    const std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><D:multistatus xmlns:D=\"DAV:\">" +
        davResponse("/up/", "<D:collection xmlns:D=\"DAV:\"/>") +
        davResponse("/up/sub/", "<D:collection xmlns:D=\"DAV:\"/>") + davResponse("/up/a.xml", "") +
        "</D:multistatus>";
    ListSink sink;
    HTTPDirC::ParseListingText(text, &sink);
    EXPECT_EQ((std::vector<std::string>{"sub/", "a.xml"}), sink.names);
}

// The listing's prefix comes from the first DAV: declaration, wherever the
// answer's pieces are cut: fed a byte at a time it lists the same members
// as whole (an answer that declares DAV: as the default namespace lists
// none).
TEST(DavResourceTypeTest, AListingReadsItsDeclaredPrefixInAnyPieces) {
    const std::string bare = "<response><href>/up/</href><propstat><prop><resourcetype><collection/>"
                             "</resourcetype></prop></propstat></response>"
                             "<response><href>/up/a.xml</href><propstat><prop><resourcetype/></prop>"
                             "</propstat></response></multistatus>";
    const struct {
        std::string text;
        std::vector<std::string> names;
    } cases[] = {
        {"<?xml version=\"1.0\"?>\r\n<lp1:multistatus xmlns:lp1=\"DAV:\"><lp1:response><lp1:href>/up/"
         "</lp1:href></lp1:response><lp1:response><lp1:href>/up/b</lp1:href></lp1:response></lp1:multistatus>",
         {"b"}},
        {"<?xml version=\"1.0\"?><multistatus xmlns=\"DAV:\">" + bare, {}},
    };
    for (const auto& c : cases) {
        ListSink whole;
        HTTPDirC::ParseListingText(c.text, &whole);
        EXPECT_EQ(c.names, whole.names) << c.text;
        ListSink bytes;
        DavListingC listing(&bytes, 0);
        for (char ch : c.text) listing.Feed(&ch, 1);
        listing.Finish();
        EXPECT_EQ(c.names, bytes.names) << c.text;
    }
    // A response of a megabyte of bare names (the shape of an answer that
    // once took minutes to read) is read, its collection found.
    std::string big = "<resourcetype>";
    while (big.size() < (1u << 20) - 100) big += "<getetag a=\"1\">x</getetag><lockdiscovery/>";
    EXPECT_TRUE(DavNamesCollection(big + "<collection/></resourcetype>"));
    EXPECT_FALSE(DavNamesCollection(big + "</resourcetype><collection/>"));
}

class DavAnswerServerTest : public nettest::DirTestFixture {};

// An existing folder on rclone's server is found by its folder test, so the
// upload makes no MKCOL for it: the server sees one PROPFIND and nothing else.
TEST_F(DavAnswerServerTest, RclonesFolderIsFoundAndNotMadeAgain) {
    std::vector<std::string> seen;
    ScriptServer server(
        [&seen](int fd) {
            const std::string req = ScriptServer::readUntil(fd, "</d:propfind>");
            seen.push_back(req.substr(0, req.find("\r\n")));
            if (req.rfind("PROPFIND ", 0) == 0) {
                ScriptServer::writeAll(fd, multistatus207(rcloneFolder("/in/")));
            } else {
                ScriptServer::writeAll(fd,
                                       "HTTP/1.1 405 Method Not Allowed\r\nContent-Length: "
                                       "0\r\nConnection: close\r\n\r\n");
            }
        },
        2);
    HTTPDirC dir(Url(server).c_str(), &param);
    EXPECT_TRUE(dir.DirExists("/in") == 0 || dir.MakeDir("/in") == 0);
    EXPECT_EQ(std::vector<std::string>{"PROPFIND /in/ HTTP/1.0"}, seen);
}

// A listing with one response over 1 MB fails with its own code and words,
// on both roads: the directory's ListDir and the command-line driver's ls.
// The members before it are passed on; none after it is taken for the
// whole listing.
TEST_F(DavAnswerServerTest, AnOversizedListingEntryFailsTheListing) {
    const std::string body =
        "<?xml version=\"1.0\"?><D:multistatus xmlns:D=\"DAV:\">" +
        davResponse("/up/", "<D:collection/>") + davResponse("/up/before", "") +
        davResponse("/up/huge", "<D:x>" + std::string(DavListingC::c_maxResponse, 'x') + "</D:x>") +
        davResponse("/up/after", "") + "</D:multistatus>";
    auto serve = [&body](int fd) {
        ScriptServer::readUntil(fd, "</d:propfind>");
        ScriptServer::writeAll(fd, multistatus207(body));
        ScriptServer::waitClose(fd, 3000);
    };
    {
        ScriptServer server(serve);
        HTTPDirC dir(Url(server).c_str(), &param);
        ListSink sink;
        const size_t mark = Mark();
        EXPECT_EQ(c_errDavEntryTooLarge, dir.ListDir("/up", &sink));
        ASSERT_EQ(std::vector<ErrorT>{c_errDavEntryTooLarge}, Since(mark));
        EXPECT_EQ(
            "An entry of the server's folder listing is larger than 1 MB: 'HTTP/1.1 207 "
            "Multi-Status' from " +
                Url(server) + "up/",
            Text(mark));
        EXPECT_EQ(std::vector<std::string>{"before"}, sink.names);
    }
    ScriptServer server(serve);
    const testsupport::ToolResultT ls =
        testsupport::runTool({NETLIB_TRANSFER, "ls", Url(server) + "up/"}, "", true);
    EXPECT_NE(0, ls.m_status) << ls.m_out;
    EXPECT_NE(
        std::string::npos,
        ls.m_out.find("0xE0500458 An entry of the server's folder listing is larger than 1 MB"))
        << ls.m_out;
}

}  // namespace
