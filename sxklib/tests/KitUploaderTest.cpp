// The kit uploader: URL work, connection attempts, and uploads to file
// locations and to nginx.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "NetKitSupport.h"
#include "common/netlib/URLC.h"
#include "common/testsupport/ErrBufFixture.h"
#include "common/testsupport/ErrorRecords.h"
#include "common/testsupport/servers/NginxC.h"
#include "common/testsupport/servers/VsftpdC.h"
#include "sxklib/SxkNetFileListSinkC.h"
#include "sxklib/SxkNetErrors.h"
#include "sxklib/SxkNetTransFileC.h"
#include "sxklib/SxkUploaderC.h"

namespace {

StringC s(const std::string& t) { return StringC(t.c_str(), StringC::CC_SYS8); }
std::string t(const StringC& v) { return Sys8C(v).value(); }

// Accepts connections on 127.0.0.1 and closes each at once.
class SlamListenerC {
public:
    SlamListenerC() {
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && listen(m_fd, 16) == 0 &&
            getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len) == 0) {
            m_port = ntohs(a.sin_port);
        }
        m_thread = std::thread([this] {
            while (!m_stop) {
                pollfd p = {m_fd, POLLIN, 0};
                if (poll(&p, 1, 50) <= 0) continue;
                const int c = accept(m_fd, nullptr, nullptr);
                if (c < 0) continue;
                ++m_accepted;
                close(c);
            }
        });
    }
    ~SlamListenerC() {
        m_stop = true;
        m_thread.join();
        close(m_fd);
    }
    int port() const { return m_port; }
    int accepted() const { return m_accepted; }

private:
    int m_fd = -1;
    int m_port = 0;
    std::atomic<int> m_accepted{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

class KitUploaderTest : public testsupport::ErrBufFixture {
protected:
    void SetUp() override {
        ErrBufFixture::SetUp();
        m_dir = kittest::makeTempDir("kitup");
        ASSERT_FALSE(m_dir.empty());
    }
    void TearDown() override {
        kittest::dropNetworkLeftovers();
        std::filesystem::remove_all(m_dir);
        ErrBufFixture::TearDown();
    }
    std::string m_dir;
};

TEST_F(KitUploaderTest, UnescapeURL) {
    struct CaseT {
        const char* m_url;
        const char* m_path;
    };
    const CaseT cases[] = {
        {"file:///tmp/my%20dir/", "/tmp/my dir/"},
        {"FILE:///tmp/a%2fb", "/tmp/a/b"},
        // decoded once: an escaped '%' and two hex digits stay as they read
        {"file:///x/%2541", "/x/%41"},
        {"file:///x/%zz%4g%", "/x/%zz%4g%"},
        {"file:///x/end%4", "/x/end%4"},
        {"file:///x/%41%42", "/x/AB"},
        // an FTP server takes names as they are: decoded once as well
        {"ftp://host/a%20b/site%232/%2541", "/a b/site#2/%41"},
        {"ftp://host/%2Fsrv/in", "//srv/in"},
        // the web keeps its escapes
        {"http://host/my%20dir/", "/my%20dir/"},
        {"http://host", "/"},
    };
    for (const CaseT& c : cases) {
        const URLC url(c.m_url, nullptr);
        EXPECT_EQ(c.m_path, t(SxkUploaderC::UnescapeURL(url))) << c.m_url;
    }
}

TEST_F(KitUploaderTest, LocationsAndServerAddresses) {
    struct CaseT {
        const char* m_location;
        const char* m_normal;
        const char* m_address;
    };
    const CaseT cases[] = {
        {"http://host.example/up", "http://host.example/up/", "http://host.example:80"},
        {"http://host.example/up/", "http://host.example/up/", "http://host.example:80"},
        {"https://host.example:8443/a/b", "https://host.example:8443/a/b/", "https://host.example:8443"},
        {"ftp://files.example/in/", "ftp://files.example/in/", "ftp://files.example:21"},
        {"file:///var/spool/up", "file:///var/spool/up/", "file:///"},
    };
    for (const CaseT& c : cases) {
        const SxkUploaderC up(s(c.m_location));
        EXPECT_EQ(c.m_normal, t(up.Location())) << c.m_location;
        const URLC url(c.m_normal, nullptr);
        EXPECT_EQ(c.m_address, t(SxkUploaderC::ServerAddress(url))) << c.m_location;
    }
    EXPECT_EQ("", t(SxkUploaderC(StringC()).Location()));
    // A UNC path becomes a file URL with its unusual characters escaped.
    const SxkUploaderC unc(s("\\\\server\\share dir"));
    EXPECT_EQ(0u, t(unc.Location()).rfind("file:", 0)) << t(unc.Location());
    EXPECT_NE(std::string::npos, t(unc.Location()).find("%20")) << t(unc.Location());
    EXPECT_EQ('/', t(unc.Location()).back());
}

TEST_F(KitUploaderTest, ConnectionAttempts) {
    struct CaseT {
        int m_retries;
        int m_accepts;
    };
    const CaseT cases[] = {{2, 3}, {0, 1}, {-1, 1}};
    size_t oneAttempt = 0;
    for (const CaseT& c : cases) {
        buf()->reset();
        SlamListenerC listener;
        ASSERT_NE(0, listener.port());
        SxkUploaderC up(s("ftp://127.0.0.1:" + std::to_string(listener.port()) + "/in/"));
        const ErrorT r = up.Connect(s("u"), s("p"), StringC(), c.m_retries, 0, 5);
        EXPECT_NE(0u, r) << c.m_retries;
        EXPECT_EQ(testsupport::lastCode(), r) << c.m_retries;
        EXPECT_EQ(c_errSxkConnect, r) << c.m_retries;
        EXPECT_EQ(c.m_accepts, listener.accepted()) << c.m_retries;
        // Only the last attempt's entries remain.
        if (oneAttempt == 0) oneAttempt = buf()->count();
        EXPECT_EQ(oneAttempt, buf()->count()) << c.m_retries;
        // A failed connection keeps the facade: transfers fail with its code.
        buf()->reset();
        EXPECT_EQ(c_errSxkConnect, up.UploadFile(s("x.txt")));
        kittest::dropNetworkLeftovers();
    }
    // Without Connect nothing is sent either.
    buf()->reset();
    SxkUploaderC never(s("file:///tmp/"));
    EXPECT_EQ(c_errSxkConnect, never.UploadFile(s("x")));
    EXPECT_EQ(c_errSxkConnect, never.UploadFolder(s("/tmp/x")));
    EXPECT_EQ(c_errSxkConnect, never.RenameFolder(s("a"), s("b"), false));
}

TEST_F(KitUploaderTest, FileLocationWithAnEscapedSpace) {
    const std::string target = m_dir + "/my dir";
    std::filesystem::create_directories(target);
    kittest::writeFile(m_dir + "/src/inv.sxi.gz", "inventory");
    kittest::writeFile(m_dir + "/tree/a.txt", "a");
    kittest::writeFile(m_dir + "/tree/sub/b.txt", "b");
    for (const char* slash : {"", "/"}) {
        buf()->reset();
        SxkUploaderC up(s("file://" + m_dir + "/my%20dir" + slash));
        ASSERT_EQ(0u, up.Connect(StringC(), StringC(), StringC(), 0, 0, 0));
        // Names are relative to the current directory, as the engine passes them.
        const std::filesystem::path before = std::filesystem::current_path();
        std::filesystem::current_path(m_dir + "/src");
        const ErrorT r = up.UploadFile(s("inv.sxi.gz"));
        std::filesystem::current_path(before);
        EXPECT_EQ(0u, r) << testsupport::lastText();
        EXPECT_EQ("inventory", kittest::readFile(target + "/inv.sxi.gz"));
        std::filesystem::remove(target + "/inv.sxi.gz");
        EXPECT_EQ(0u, up.UploadFolder(s(m_dir + "/tree")));
        EXPECT_EQ("b", kittest::readFile(target + "/tree/sub/b.txt"));
        EXPECT_EQ(0u, up.RenameFolder(s("tree"), s("renamed"), false)) << testsupport::lastText();
        EXPECT_TRUE(std::filesystem::exists(target + "/renamed/a.txt"));
        std::filesystem::remove_all(target + "/renamed");
    }
    // A missing source file: the directory's own code comes back.
    buf()->reset();
    SxkUploaderC up(s("file://" + m_dir + "/my%20dir/"));
    ASSERT_EQ(0u, up.Connect(StringC(), StringC(), StringC(), 0, 0, 0));
    const ErrorT r = up.UploadFile(s(m_dir + "/no/such/file"));
    EXPECT_NE(0u, r);
    EXPECT_EQ(testsupport::lastCode(), r);
    // An empty folder: nothing sent, the facade's fall-back code.
    std::filesystem::create_directories(m_dir + "/nothing");
    buf()->reset();
    EXPECT_EQ(c_errSxkTransfer, up.UploadFolder(s(m_dir + "/nothing")));
}

TEST_F(KitUploaderTest, HttpLocationOnNginx) {
    DAEMON_REQUIRED("nginx");
    DAEMON_REQUIRED("nginx-dav-ext");
    testsupport::NginxC web;
    testsupport::NginxOptionsT o;
    o.locations = "location /fail/ { return 500; }\n";
    ASSERT_TRUE(web.Start(o)) << web.Log();
    kittest::writeFile(m_dir + "/src/inv.sxi.gz", "inventory");
    kittest::writeFile(m_dir + "/tree/a.txt", "a");
    kittest::writeFile(m_dir + "/tree/b.txt", "b");
    {
        SxkUploaderC up(s(web.Url("/in%20box")));
        ASSERT_EQ(0u, up.Connect(StringC(), StringC(), StringC(), 2, 1000000, 30));
        const std::filesystem::path before = std::filesystem::current_path();
        std::filesystem::current_path(m_dir + "/src");
        const ErrorT r = up.UploadFile(s("inv.sxi.gz"));
        std::filesystem::current_path(before);
        EXPECT_EQ(0u, r) << testsupport::lastText();
        EXPECT_EQ("inventory", kittest::readFile(web.Root() + "/in box/inv.sxi.gz"));
        EXPECT_EQ(0u, up.UploadFolder(s(m_dir + "/tree")));
        EXPECT_EQ("b", kittest::readFile(web.Root() + "/in box/tree/b.txt"));
    }
    // The escape reaches the server as written.
    // (nginx logs a request after answering it: the line is waited for.)
    EXPECT_NE("", web.AccessLogLine("PUT /in%20box/inv.sxi.gz 201"));
    // A folder upload that fails: the failure's code, not a success.
    buf()->reset();
    SxkUploaderC failing(s(web.Url("/fail/")));
    ASSERT_EQ(0u, failing.Connect(StringC(), StringC(), StringC(), 0, 0, 0));
    const ErrorT r = failing.UploadFolder(s(m_dir + "/tree"));
    EXPECT_NE(0u, r);
    EXPECT_EQ(testsupport::lastCode(), r);
}

// Names a URL would read otherwise arrive under their own names, file by
// file and in a folder, on a web server and on an FTP server, and list back.
TEST_F(KitUploaderTest, NamesArriveAsTheyAreGiven) {
    const std::vector<std::string> names = {"c#d.txt", "e%41.txt", "f?g.txt", "h i.txt",
                                            "j+k.txt", "l;m.txt",  "\xC3\xB1\xC3\xA9.txt"};
    for (const std::string& n : names) {
        kittest::writeFile(m_dir + "/src/" + n, "file " + n);
        kittest::writeFile(m_dir + "/tree#1/" + n, "tree " + n);
    }
    struct ServerT {
        const char* kind;
        std::string location;  // the folder "box" of the server
        std::string served;    // the same folder on disk
    };
    std::vector<ServerT> servers;
    testsupport::NginxC web;
    testsupport::VsftpdC ftp;
    if (testsupport::daemonInstalled("nginx") && testsupport::daemonInstalled("nginx-dav-ext") && web.Start()) {
        servers.push_back({"http", web.Url("/box/"), web.Root() + "/box"});
    }
    if (testsupport::daemonInstalled("vsftpd") && ftp.Start()) {
        servers.push_back({"ftp", ftp.Url("/upload/box/"), ftp.Upload() + "/box"});
    }
    if (servers.empty()) GTEST_SKIP() << "neither nginx with WebDAV nor vsftpd (root) could be started";
    for (const ServerT& server : servers) {
        SCOPED_TRACE(server.kind);
        buf()->reset();
        SxkUploaderC up(s(server.location));
        ASSERT_EQ(0u, up.Connect(StringC(), StringC(), StringC(), 0, 0, 0)) << testsupport::lastText();
        const std::filesystem::path before = std::filesystem::current_path();
        std::filesystem::current_path(m_dir + "/src");
        for (const std::string& n : names) EXPECT_EQ(0u, up.UploadFile(s(n))) << n << testsupport::lastText();
        std::filesystem::current_path(before);
        EXPECT_EQ(0u, up.UploadFolder(s(m_dir + "/tree#1"))) << testsupport::lastText();
        std::set<std::string> expected;
        for (const std::string& n : names) {
            EXPECT_EQ("file " + n, kittest::readFile(server.served + "/" + n)) << n;
            EXPECT_EQ("tree " + n, kittest::readFile(server.served + "/tree#1/" + n)) << n;
            expected.insert(n);
            expected.insert("tree#1/" + n);
        }
        SxkNetTransFileC net(NET_ACCESS_DEFAULT, nullptr, nullptr);
        const URLC url(server.location.c_str(), nullptr);
        const std::string address = std::string(server.kind) + "://127.0.0.1:" + std::to_string(url.Port());
        ASSERT_TRUE(net.ConnectOpen(address.c_str(), "", "", server.kind)) << testsupport::lastText();
        SxkNetFileListSinkC sink;
        ASSERT_EQ(0u, net.ListDir(s(url.File()), StringC(), &sink, true)) << testsupport::lastText();
        std::set<std::string> listed;
        FileNameArrayC* files = sink.GetFileList();
        for (size_t i = 0; i < files->size(); ++i) listed.insert(t((*files)[i]->getPath()));
        EXPECT_EQ(expected, listed);
    }
}

}  // namespace
