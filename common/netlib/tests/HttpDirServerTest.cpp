// test-unit: alone (file-local names shared with other tests)
// The WebDAV directory against real servers on loopback, nginx (dav-ext)
// and Apache (mod_dav), each case on both: copies byte for byte, listings
// with awkward names, renames, removals, Basic, the error entries of a
// failure, and one kept connection for a run of requests.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "HttpTestSupport.h"
#include "ScriptServer.h"
#include "common/error/api/ErrBufI.h"
#include "common/error/api/ErrEntryI.h"
#include "common/file/FileNameC.h"
#include "common/netlib/HTTPBasicAuthC.h"
#include "common/netlib/HTTPC.h"
#include "common/netlib/HTTPDirC.h"
#include "common/netlib/LocalDirC.h"
#include "common/netlib/PersistentConnectionPoolC.h"
#include "common/netlib/URLC.h"
#include "common/netlib/URLProxyC.h"
#include "common/string/api/Sys8C.h"
#include "common/testsupport/servers/ApacheC.h"
#include "common/testsupport/servers/NginxC.h"

namespace {

using testsupport::DaemonC;

struct NginxServer {
    static void Require(bool* skip) { *skip = !testsupport::daemonInstalled("nginx") ||
                                              !testsupport::daemonInstalled("nginx-dav-ext"); }
    bool Start(const std::string& user, const std::string& password) {
        testsupport::NginxOptionsT o;
        o.user = user;
        o.password = password;
        return d.Start(o);
    }
    // Answers every request under /old/ with a 308 to the same name in /.
    bool StartMoved(const std::string& user, const std::string& password) {
        testsupport::NginxOptionsT o;
        o.user = user;
        o.password = password;
        o.locations = "location ~ ^/old/(.*)$ { absolute_redirect off; return 308 /$1; }\n";
        return d.Start(o);
    }
    testsupport::NginxC d;
};

struct ApacheServer {
    static void Require(bool* skip) { *skip = !testsupport::daemonInstalled("apache2"); }
    bool Start(const std::string& user, const std::string& password) { return d.Start(user, password); }
    bool StartMoved(const std::string& user, const std::string& password) {
        return d.Start(user, password, "Redirect 308 /old/ /\n");
    }
    testsupport::ApacheC d;
};

std::string pattern(size_t n) {
    std::string s(n, '\0');
    char* p = &s[0];  // the test sources build without optimisation
    for (size_t i = 0; i < n; ++i) p[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return s;
}

struct ListSink : FileListSinkI {
    ActionT addFile(FileNameC* n) override { return add(n, ""); }
    ActionT addDir(FileNameC* n) override { return add(n, "/"); }
    ActionT warning(const FileNameC*, ErrorT) override { return Continue; }
    ActionT add(FileNameC* n, const char* suffix) {
        names.insert(std::string(static_cast<const char*>(Sys8C(n->getPath()))) + suffix);
        delete n;
        return Continue;
    }
    std::set<std::string> names;
};

template <class ServerT>
class HttpDirServerTest : public nettest::LoopbackTest {
protected:
    void SetUp() override {
        bool skip = false;
        ServerT::Require(&skip);
        if (skip) {
            if (testsupport::inCI()) FAIL() << "server not installed";
            GTEST_SKIP() << "server not installed";
        }
        nettest::LoopbackTest::SetUp();
        char tmpl[] = "/tmp/httpdir_test_XXXXXX";
        local = mkdtemp(tmpl);
    }
    void TearDown() override {
        dir.reset();
        nettest::dropTransferState();
        nettest::LoopbackTest::TearDown();
        if (!local.empty()) testsupport::runTool({"rm", "-rf", local});
    }
    void Start(const std::string& user = "", const std::string& password = "") {
        ASSERT_TRUE(server.Start(user, password)) << server.d.Log() << server.d.ErrorLog();
        dir.reset(new HTTPDirC(server.d.Url("/").c_str(), &param));
        ASSERT_EQ(0u, dir->ErrorCode());
    }
    std::string Served(const std::string& path) { return DaemonC::readText(server.d.Root() + path); }
    std::string Local(const std::string& name, const std::string& content) {
        const std::string p = local + "/" + name;
        std::ofstream(p, std::ios::binary) << content;
        return p;
    }
    // The codes of the error-buffer entries recorded since mark.
    std::vector<ErrorT> Since(size_t mark) { return nettest::codesSince(mark); }
    std::string Text(size_t i) { return nettest::errorText(i); }
    size_t Mark() { return nettest::errorMark(); }

    ServerT server;
    NetParamC param;
    std::unique_ptr<HTTPDirC> dir;
    std::string local;
};

using Servers = ::testing::Types<NginxServer, ApacheServer>;
TYPED_TEST_SUITE(HttpDirServerTest, Servers);

TYPED_TEST(HttpDirServerTest, CopiesArriveByteForByteAndComeBack) {
    this->Start();
    for (size_t n : {size_t(0), size_t(1), size_t(16383), size_t(16384), size_t(16385), size_t(3) << 20}) {
        SCOPED_TRACE(n);
        const std::string content = pattern(n);
        const std::string name = "f" + std::to_string(n);
        ASSERT_EQ(0u, this->dir->CopyFile(this->Local(name, content).c_str(), ("/" + name).c_str()));
        EXPECT_EQ(content, this->Served("/" + name));
        const std::string back = this->local + "/back" + std::to_string(n);
        ASSERT_EQ(0u, this->dir->RetrieveFile(("/" + name).c_str(), back.c_str()));
        EXPECT_EQ(content, DaemonC::readText(back));
    }
}

TYPED_TEST(HttpDirServerTest, CollectionsAreMadeTestedListedMovedAndRemoved) {
    this->Start();
    ASSERT_EQ(0u, this->dir->MakeDir("/up/"));
    ASSERT_EQ(0u, this->dir->MakeDir("/up/sub/"));
    EXPECT_EQ(0u, this->dir->IsDir("/up/"));
    EXPECT_EQ(0u, this->dir->IsDir(""));
    const std::vector<std::string> names = {"a b.txt", "100%.txt", "\xC3\xA9t\xC3\xA9.txt"};
    for (const std::string& n : names) {
        std::unique_ptr<char[]> escaped(URLC::URLEscape(n.c_str()));
        ASSERT_EQ(0u, this->dir->CopyFile(this->Local("x", n).c_str(), ("/up/" + std::string(escaped.get())).c_str()));
        EXPECT_EQ(n, this->Served("/up/" + n));
    }
    ListSink sink;
    ASSERT_EQ(0u, this->dir->ListDir("/up", &sink));
    EXPECT_EQ((std::set<std::string>{"a b.txt", "100%.txt", "\xC3\xA9t\xC3\xA9.txt", "sub/"}), sink.names);

    ASSERT_EQ(0u, this->dir->RenameFile("/up/a%20b.txt", "/up/moved.txt", false));
    EXPECT_EQ("a b.txt", this->Served("/up/moved.txt"));
    struct stat st;
    EXPECT_NE(0, stat((this->server.d.Root() + "/up/a b.txt").c_str(), &st));
    // Without overwriting, an existing destination refuses the move.
    const size_t mark = this->Mark();
    EXPECT_EQ(c_errDavMoveFile, this->dir->RenameFile("/up/moved.txt", "/up/100%25.txt", false));
    EXPECT_EQ(c_errDavMoveFile, this->Since(mark).back());
    EXPECT_EQ(0u, this->dir->RenameFile("/up/moved.txt", "/up/100%25.txt", true));
    EXPECT_EQ("a b.txt", this->Served("/up/100%.txt"));

    ASSERT_EQ(0u, this->dir->RenameDir("/up/sub/", "/up/sub2/", false));
    EXPECT_EQ(0u, this->dir->IsDir("/up/sub2/"));
    EXPECT_EQ(0u, this->dir->RemoveFile("/up/100%25.txt", false));
    EXPECT_NE(0, stat((this->server.d.Root() + "/up/100%.txt").c_str(), &st));
    EXPECT_EQ(0u, this->dir->RemoveDir("/up/", true));
    EXPECT_NE(0, stat((this->server.d.Root() + "/up").c_str(), &st));
}

TYPED_TEST(HttpDirServerTest, ANegativeDirectoryTestLeavesNoEntries) {
    this->Start();
    ASSERT_EQ(0u, this->dir->CopyFile(this->Local("f", "x").c_str(), "/file.txt"));
    const size_t mark = this->Mark();
    // PROPFIND of depth 0: 404 for a missing folder, and a plain file is
    // no collection, whichever status its server gives.
    EXPECT_EQ(c_errHttpStatus | 404, this->dir->IsDir("/missing/"));
    EXPECT_NE(0u, this->dir->IsDir("/file.txt"));
    EXPECT_EQ(0u, this->dir->IsDir("/"));
    EXPECT_TRUE(this->Since(mark).empty());
}

TYPED_TEST(HttpDirServerTest, FailuresRecordTheStatusThenTheOperation) {
    this->Start();
    size_t mark = this->Mark();
    const std::string out = this->local + "/never";
    EXPECT_EQ(c_errDirWriteLocal, this->dir->RetrieveFile("/missing.txt", out.c_str()));
    EXPECT_EQ((std::vector<ErrorT>{0xE0500194, c_errDirWriteLocal}), this->Since(mark));
    EXPECT_EQ("HTTP error 404: 'HTTP/1.1 404 Not Found' from " + this->server.d.Url("/missing.txt"),
              this->Text(mark));
    struct stat st;
    EXPECT_NE(0, stat(out.c_str(), &st)) << "nothing half-written";
    for (const auto& e : std::filesystem::directory_iterator(this->local)) {
        EXPECT_EQ(std::string::npos, e.path().filename().string().find("never")) << "no temporary left";
    }

    mark = this->Mark();
    EXPECT_EQ(c_errDirRemoveFile, this->dir->RemoveFile("/missing.txt", false));
    EXPECT_EQ((std::vector<ErrorT>{0xE0500194, c_errDirRemoveFile}), this->Since(mark));

    mark = this->Mark();
    EXPECT_EQ(c_errDirReadLocal, this->dir->CopyFile((this->local + "/absent").c_str(), "/x"));
    EXPECT_EQ(2u, this->Since(mark).size());
}

TYPED_TEST(HttpDirServerTest, BasicIsAnsweredOnceAndAWrongPasswordIsRefused) {
    this->Start("agent", "s3cret");
    this->param.AddAuthoriser(new HTTPBasicAuthC("agent", "s3cret"), ITEM_DELETABLE);
    ASSERT_EQ(0u, this->dir->CopyFile(this->Local("f", "inventory").c_str(), "/inv.xml"));
    EXPECT_EQ("inventory", this->Served("/inv.xml"));
    const std::vector<std::string> log = this->server.d.AccessLog(2);
    ASSERT_EQ(2u, log.size());
    EXPECT_NE(std::string::npos, log[0].find(" 401 "));
    EXPECT_NE(std::string::npos, log[1].find(" agent"));

    NetParamC wrong;
    wrong.AddAuthoriser(new HTTPBasicAuthC("agent", "wrong"), ITEM_DELETABLE);
    HTTPDirC other(this->server.d.Url("/").c_str(), &wrong);
    const size_t mark = this->Mark();
    EXPECT_EQ(c_errDirWriteRemote, other.CopyFile(this->Local("g", "other").c_str(), "/inv.xml"));
    EXPECT_EQ((std::vector<ErrorT>{c_errNetCredentialsRefused, c_errDirWriteRemote}), this->Since(mark));
    EXPECT_EQ("inventory", this->Served("/inv.xml"));
}

// After the first challenge of the run every request carries the login with
// its first try: one 401 in all, so each copy's body crosses once.
TYPED_TEST(HttpDirServerTest, OnceTheServerAskedEveryRequestCarriesTheLogin) {
    this->Start("agent", "s3cret");
    this->param.AddAuthoriser(new HTTPBasicAuthC("agent", "s3cret"), ITEM_DELETABLE);
    const std::string content = pattern(size_t(1) << 20);
    ASSERT_EQ(0u, this->dir->MakeDir("/in/"));
    for (int i = 0; i < 3; ++i) {
        const std::string name = "/in/" + std::to_string(i) + ".bin";
        ASSERT_EQ(0u, this->dir->CopyFile(this->Local("f", content).c_str(), (name + ".tmp").c_str()));
        ASSERT_EQ(0u, this->dir->RenameFile((name + ".tmp").c_str(), name.c_str(), true));
        EXPECT_TRUE(content == this->Served(name));
    }
    const std::vector<std::string> log = this->server.d.AccessLog(8);
    ASSERT_LE(8u, log.size());
    size_t challenged = 0;
    for (const std::string& line : log) challenged += line.find(" 401 ") != std::string::npos ? 1 : 0;
    EXPECT_EQ(1u, challenged) << testing::PrintToString(log);
    EXPECT_NE(std::string::npos, log[0].find(" 401 "));
    for (size_t i = 1; i < log.size(); ++i) EXPECT_NE(std::string::npos, log[i].find(" agent")) << log[i];
}

// A 308 keeps the method and the body as a 307 does: the PUT lands where
// the server sent it, whole, with the login; a GET follows it too.
TYPED_TEST(HttpDirServerTest, A308IsFollowedWithTheMethodAndTheBody) {
    ASSERT_TRUE(this->server.StartMoved("agent", "s3cret")) << this->server.d.Log() << this->server.d.ErrorLog();
    this->param.AddAuthoriser(new HTTPBasicAuthC("agent", "s3cret"), ITEM_DELETABLE);
    HTTPDirC moved(this->server.d.Url("/").c_str(), &this->param);
    const std::string content = pattern(size_t(3) << 20);
    ASSERT_EQ(0u, moved.CopyFile(this->Local("f", content).c_str(), "/old/f.bin"));
    EXPECT_TRUE(content == this->Served("/f.bin"));
    const std::string back = this->local + "/back";
    ASSERT_EQ(0u, moved.RetrieveFile("/old/f.bin", back.c_str()));
    EXPECT_TRUE(content == DaemonC::readText(back));
    const std::vector<std::string> log = this->server.d.AccessLog(3);
    size_t moves = 0;
    for (const std::string& line : log) moves += line.find(" PUT /old/f.bin 308") != std::string::npos ? 1 : 0;
    EXPECT_EQ(1u, moves) << testing::PrintToString(log);
}

TYPED_TEST(HttpDirServerTest, ARunOfRequestsKeepsOneConnection) {
    this->Start();
    const std::string file = this->Local("f", "content");
    this->dir->IsDir("/run/");
    ASSERT_EQ(0u, this->dir->MakeDir("/run/"));
    for (int i = 0; i < 100; ++i) {
        const std::string n = "/run/" + std::to_string(i);
        ASSERT_EQ(0u, this->dir->CopyFile(file.c_str(), (n + ".tmp").c_str()));
        ASSERT_EQ(0u, this->dir->RenameFile((n + ".tmp").c_str(), (n + ".xml").c_str(), true));
    }
    EXPECT_EQ(1u, this->server.d.Connections(202));
    EXPECT_EQ(202u, this->server.d.AccessLog(202).size());
}

// The command-line driver: a put of a large file leaves a byte-identical
// file; with every trace class on, neither the password nor its Base64
// form reaches the trace.
TYPED_TEST(HttpDirServerTest, TheDriverPutsByteForByteAndTracesNoSecret) {
    this->Start("agent", "Pa55w0rd!");
    const std::string login = this->Local("login", "agent:Pa55w0rd!\n");
    auto driver = [&login](std::vector<std::string> args, const std::string& trace = "") {
        std::vector<std::string> argv = {NETLIB_TRANSFER, "--auth-file", login};
        if (!trace.empty()) argv.insert(argv.end(), {"--trace", trace});
        argv.insert(argv.end(), args.begin(), args.end());
        return testsupport::runTool(argv, "", true);
    };
    const testsupport::ToolResultT made = driver({"mkdir", this->server.d.Url("/in/")});
    ASSERT_EQ(0, made.m_status) << made.m_out;
    const std::string big = this->Local("big.bin", pattern(size_t(32) << 20));
    const testsupport::ToolResultT put = driver({"put", big, this->server.d.Url("/in/")});
    ASSERT_EQ(0, put.m_status) << put.m_out;
    EXPECT_TRUE(DaemonC::readText(big) == this->Served("/in/big.bin"));

    const std::string trace = this->local + "/trace.txt";
    const testsupport::ToolResultT small = driver({"put", this->Local("small.txt", "inventory"),
                                                   this->server.d.Url("/in/")}, trace);
    ASSERT_EQ(0, small.m_status) << small.m_out;
    const std::string traced = DaemonC::readText(trace);
    EXPECT_NE(std::string::npos, traced.find("PUT")) << "the trace was written";
    EXPECT_EQ(std::string::npos, traced.find("Pa55w0rd!"));
    EXPECT_EQ(std::string::npos, traced.find("YWdlbnQ6UGE1NXcwcmQh"));

    const testsupport::ToolResultT ls = driver({"ls", this->server.d.Url("/in/")});
    EXPECT_EQ(0, ls.m_status) << ls.m_out;
    EXPECT_TRUE(ls.m_out == "big.bin\nsmall.txt\n" || ls.m_out == "small.txt\nbig.bin\n") << ls.m_out;
    const testsupport::ToolResultT bad =
        testsupport::runTool({NETLIB_TRANSFER, "ls", this->server.d.Url("/in/")}, "", true);
    EXPECT_EQ(1, bad.m_status);
    EXPECT_NE(std::string::npos, bad.m_out.find("0xE0500016")) << bad.m_out;
}

// A refused answer with a short body is read to its end and its connection
// serves the next request: nginx sees every request on one connection.
TEST(HttpKeepAliveTest, ARefusedAnswerKeepsTheConnection) {
    if (!testsupport::daemonInstalled("nginx")) GTEST_SKIP() << "nginx not installed";
    nettest::dropTransferState();
    testsupport::NginxC web;
    testsupport::NginxOptionsT o;
    o.locations = "location /fail/ { return 500 \"refused for a while\\n\"; }\n";
    ASSERT_TRUE(web.Start(o)) << web.ErrorLog();
    char tmpl[] = "/tmp/httpkeep_test_XXXXXX";
    const std::string local = mkdtemp(tmpl);
    {
        NetParamC param;
        HTTPDirC dir(web.Url("/").c_str(), &param);
        std::ofstream(local + "/ok.txt") << "ok";
        ASSERT_EQ(0u, dir.CopyFile((local + "/ok.txt").c_str(), "/ok.txt"));
        for (int i = 0; i < 3; ++i) {
            EXPECT_NE(0u, dir.RetrieveFile("/fail/x", (local + "/x").c_str()));
            EXPECT_NE(0u, dir.CopyFile((local + "/ok.txt").c_str(), "/fail/y"));
            EXPECT_EQ(0u, dir.RetrieveFile("/ok.txt", (local + "/back").c_str()));
        }
    }
    const std::vector<std::string> lines = web.AccessLog(10);
    EXPECT_EQ(10u, lines.size());
    EXPECT_EQ(1u, web.Connections(10)) << testing::PrintToString(lines);
    nettest::dropTransferState();
    testsupport::runTool({"rm", "-rf", local});
}

}  // namespace
