// How the WebDAV directory reads a server's multistatus answer: the
// resource type of a folder test and of listing members, whatever way the
// server writes its collection element.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "HttpTestSupport.h"
#include "ListSink.h"
#include "ScriptServer.h"
#include "common/error/api/ErrBufI.h"
#include "common/error/api/ErrEntryI.h"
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
           "</D:resourcetype></D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>";
}

// rclone's answer to a PROPFIND of a folder (golang.org/x/net/webdav), as
// it writes it: the collection element declares its namespace again.
std::string rcloneFolder(const std::string& href) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><D:multistatus xmlns:D=\"DAV:\"><D:response><D:href>" + href +
           "</D:href><D:propstat><D:prop><D:resourcetype><D:collection xmlns:D=\"DAV:\"/></D:resourcetype>"
           "</D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response></D:multistatus>";
}

std::string multistatus207(const std::string& body) {
    return "HTTP/1.1 207 Multi-Status\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: " +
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
    const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><D:multistatus xmlns:D=\"DAV:\">" +
                             davResponse("/up/", "<D:collection xmlns:D=\"DAV:\"/>") +
                             davResponse("/up/sub/", "<D:collection xmlns:D=\"DAV:\"/>") +
                             davResponse("/up/a.xml", "") + "</D:multistatus>";
    ListSink sink;
    HTTPDirC::ParseListingText(text, &sink);
    EXPECT_EQ((std::vector<std::string>{"sub/", "a.xml"}), sink.names);
}

class DavAnswerServerTest : public nettest::LoopbackTest {
protected:
    void TearDown() override {
        nettest::dropTransferState();
        nettest::LoopbackTest::TearDown();
    }
    std::string Url(const ScriptServer& s) { return "http://127.0.0.1:" + std::to_string(s.port()) + "/"; }
    size_t Mark() { return getErrBuf(2)->count(); }
    ErrorT Code(size_t i) { return getErrBuf(2)->get(i)->error(); }
    std::string Text(size_t i) { return std::string(static_cast<const char*>(Sys8C(getErrBuf(2)->get(i)->message()))); }
    NetParamC param;
};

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
                ScriptServer::writeAll(fd, "HTTP/1.1 405 Method Not Allowed\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            }
        },
        2);
    HTTPDirC dir(Url(server).c_str(), &param);
    EXPECT_TRUE(dir.DirExists("/in") == 0 || dir.MakeDir("/in") == 0);
    EXPECT_EQ(std::vector<std::string>{"PROPFIND /in/ HTTP/1.0"}, seen);
}

}  // namespace
