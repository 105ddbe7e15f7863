// HTTPS end to end: netlib_transfer (a fresh process each run, settings from
// its environment) against nginx with TLS and against a TLS peer in the
// test that records the server name and every application byte it got.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "ScriptServer.h"
#include "PeakRss.h"
#include "TlsPeer.h"
#include "common/cmnlib/tests/ForkChild.h"
#include "common/testsupport/RunTool.h"
#include "common/testsupport/WaitLimit.h"
#include "common/testsupport/servers/BodyEndC.h"
#include "common/testsupport/servers/NginxC.h"
#include "common/testsupport/servers/SquidC.h"
#include "common/testsupport/servers/TestCaC.h"

namespace {

namespace fs = std::filesystem;
using testsupport::DaemonC;
using testsupport::ToolResultT;

std::string pattern(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return s;
}

class TlsTransferTest : public ::testing::Test {
protected:
    void SetUp() override {
        DAEMON_REQUIRED("nginx");
        DAEMON_REQUIRED("openssl");
    }

    // netlib_transfer with the TLS module on its search path (unless
    // module is false) and the given settings in its environment.
    ToolResultT transfer(const std::vector<std::string>& settings, const std::vector<std::string>& args,
                         bool module = true) {
        std::vector<std::string> argv = {"/usr/bin/env", "-u", "LD_LIBRARY_PATH"};
        if (module) argv.push_back(std::string("LD_LIBRARY_PATH=") + NETLIB_TLS_MODULE_DIR);
        argv.insert(argv.end(), settings.begin(), settings.end());
        argv.push_back(NETLIB_TRANSFER);
        argv.insert(argv.end(), args.begin(), args.end());
        return testsupport::runTool(argv, "", true);
    }
    // Trust in the test authority; revocation checks off unless a test
    // turns them on.
    std::vector<std::string> trusting(std::vector<std::string> more = {}) {
        std::vector<std::string> s = {"SSLCACertificateFile=" + ca.CaBundle(),
                                      "CheckCertificateRevocation=false"};
        s.insert(s.end(), more.begin(), more.end());
        return s;
    }
    // The good certificate on web, its lists ("current") served by crls.
    void StartWithLists(testsupport::NginxC& web) {
        ASSERT_TRUE(ca.Make({"good"})) << ca.Log();
        testsupport::NginxOptionsT plain;
        plain.dav = false;
        ASSERT_TRUE(ca.ServeCrls(crls.Root(), "current"));
        ASSERT_TRUE(crls.Start(plain)) << crls.Log() << crls.ErrorLog();
        testsupport::NginxOptionsT o;
        o.cert = ca.Chain("good");
        o.key = ca.Key("good");
        ASSERT_TRUE(web.Start(o)) << web.Log() << web.ErrorLog();
    }
    std::string local(const std::string& name, const std::string& text) {
        const std::string path = dir.file(name);
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    cmntest::TempDirT dir;
    testsupport::NginxC crls;
    testsupport::TestCaC ca{crls.Port()};
};

// The right certificate comes only with the server name: the default
// server block presents the wrong host's.
TEST_F(TlsTransferTest, PutAndGetAreByteIdenticalWithTheServerName) {
    ASSERT_TRUE(ca.Make({"good", "wronghost"})) << ca.Log();
    testsupport::NginxC web;
    testsupport::NginxOptionsT o;
    o.cert = ca.Chain("good");
    o.key = ca.Key("good");
    o.other_cert = ca.Chain("wronghost");
    o.other_key = ca.Key("wronghost");
    ASSERT_TRUE(web.Start(o)) << web.Log() << web.ErrorLog();
    const std::string base = "https://localhost:" + std::to_string(web.Port());
    const std::string body = pattern(3 << 20);
    const std::string file = local("inventory.bin", body);

    const ToolResultT put = transfer(trusting(), {"put", file, base + "/in/"});
    ASSERT_EQ(0, put.m_status) << put.m_out << web.ErrorLog();
    EXPECT_TRUE(DaemonC::readText(web.Root() + "/in/inventory.bin") == body);
    const std::string back = dir.file("back.bin");
    const ToolResultT get = transfer(trusting(), {"get", base + "/in/inventory.bin", back});
    ASSERT_EQ(0, get.m_status) << get.m_out;
    EXPECT_TRUE(DaemonC::readText(back) == body);
}

// Many files in one run: one connection, one full handshake, and the
// revocation lists fetched once over one connection to their server.
TEST_F(TlsTransferTest, HundredPutsShareOneConnection) {
    testsupport::NginxC web;
    StartWithLists(web);
    if (HasFatalFailure()) return;
    std::vector<std::string> args = {"put"};
    for (int i = 0; i < 100; ++i) {
        args.push_back(local("f" + std::to_string(i) + ".txt", pattern(2048 + i)));
    }
    args.push_back(web.Url("/many/"));
    const ToolResultT put = transfer({"SSLCACertificateFile=" + ca.CaBundle(),
                                      "CheckCertificateRevocation=true", "SSLCRLPath=" + dir.file("crls")},
                                     args);
    ASSERT_EQ(0, put.m_status) << put.m_out;
    EXPECT_EQ(2u, crls.AccessLog(2).size());
    EXPECT_EQ(1u, crls.Connections(2));
    const std::vector<std::string> lines = web.AccessLog(100);
    ASSERT_EQ(100u, lines.size());
    EXPECT_EQ(1u, web.Connections(100));
    for (const std::string& l : lines) EXPECT_EQ('.', l.back()) << l;  // no session resumed
    EXPECT_TRUE(DaemonC::readText(web.Root() + "/many/f99.txt") == pattern(2048 + 99));
}

struct CertCaseT {
    const char* m_name;
    const char* m_kind;  // the certificate the peer presents
    const char* m_host;
    std::vector<std::string> m_settings;
    int m_status;
    std::vector<std::string> m_output;  // texts the run must print
};

// Every refused certificate ends the connection before any application
// byte (the request with its Authorization) reaches the peer.
TEST_F(TlsTransferTest, Certificates) {
    const std::vector<CertCaseT> cases = {
        {"good", "good", "localhost", {}, 0, {}},
        {"expired", "expired", "localhost", {}, 1,
         {"0xE1BBFC0A", "certificate has expired", "0xE0500452"}},
        {"notyet", "notyet", "localhost", {}, 1, {"0xE1BBFC09", "0xE0500452"}},
        {"selfsigned", "selfsigned", "localhost", {}, 1, {"0xE1BBFC12"}},
        {"wronghost", "wronghost", "localhost", {}, 1, {"0xE050057A"}},
        {"cnonly", "cnonly", "localhost", {}, 0, {}},
        {"address entry", "iponly", "127.0.0.1", {}, 0, {}},
        {"name entry for an address", "good", "127.0.0.1", {}, 0, {}},
        {"common name for an address", "cnip", "127.0.0.1", {}, 1, {"0xE050057A"}},
        {"checks off", "selfsigned", "localhost", {"CheckServerCertificate=FALSE"}, 0,
         {"warning: The server certificate of 'localhost' is not checked (CheckServerCertificate is False)"}},
    };
    std::vector<std::string> kinds;
    for (const CertCaseT& c : cases) kinds.push_back(c.m_kind);
    ASSERT_TRUE(ca.Make(kinds)) << ca.Log();
    const std::string file = local("small.txt", "inventory data\n");
    const std::string login = local("login", "agent:Pa55w0rd!\n");
    for (const CertCaseT& c : cases) {
        nettest::TlsPeerC peer(ca.Chain(c.m_kind), ca.Key(c.m_kind));
        ASSERT_TRUE(peer.Ok()) << c.m_name;
        const ToolResultT r = transfer(trusting(c.m_settings),
                                       {"--auth-file", login, "put", file, peer.Url(c.m_host, "/in/")});
        EXPECT_EQ(c.m_status, r.m_status) << c.m_name << "\n" << r.m_out;
        for (const std::string& text : c.m_output) {
            EXPECT_NE(std::string::npos, r.m_out.find(text)) << c.m_name << ": " << text << "\n" << r.m_out;
        }
        if (c.m_settings.empty()) {
            EXPECT_EQ(std::string::npos, r.m_out.find("warning:")) << c.m_name;
        }
        const std::string got = peer.Received();
        if (c.m_status == 0) {
            EXPECT_NE(std::string::npos, got.find("inventory data")) << c.m_name;
        } else {
            EXPECT_EQ("", got) << c.m_name;
        }
        // A name goes out as SNI, an address never does.
        EXPECT_EQ(std::string(c.m_host) == "localhost" ? "localhost" : "", peer.Sni()) << c.m_name;
    }
}

TEST_F(TlsTransferTest, WithoutTheModuleHttpsIsUnsupported) {
    ASSERT_TRUE(ca.Make({"good"})) << ca.Log();
    nettest::TlsPeerC peer(ca.Chain("good"), ca.Key("good"));
    const ToolResultT r =
        transfer(trusting(), {"put", local("a.txt", "x"), peer.Url("localhost", "/in/")}, false);
    EXPECT_EQ(1, r.m_status);
    EXPECT_NE(std::string::npos, r.m_out.find("0xE0500006")) << r.m_out;
    EXPECT_EQ(0, peer.Connections());
}

// A response cut short by a plain TCP close (no close_notify) is a failure,
// never a short download taken for whole; so is a server that goes away
// while the upload's body is on its way.
TEST_F(TlsTransferTest, EndWithoutCloseNotifyFails) {
    ASSERT_TRUE(ca.Make({"good"})) << ca.Log();
    nettest::TlsPeerC peer(ca.Chain("good"), ca.Key("good"), nettest::TlsPeerC::DropMidBody);
    const std::string target = dir.file("got.bin");
    const ToolResultT r = transfer(trusting(), {"get", peer.Url("localhost", "/f.bin"), target});
    EXPECT_EQ(1, r.m_status) << r.m_out;
    EXPECT_FALSE(fs::exists(target));

    nettest::TlsPeerC dying(ca.Chain("good"), ca.Key("good"), nettest::TlsPeerC::DropInRequest);
    const ToolResultT put =
        transfer(trusting(), {"put", local("big.bin", pattern(4 << 20)), dying.Url("localhost", "/in/")});
    EXPECT_EQ(1, put.m_status) << put.m_out;
}

// A kept connection that the server ends when the next upload's request
// arrives, while its body is being written: the upload goes again once on
// a fresh connection, as on plain http, and the run succeeds.
TEST_F(TlsTransferTest, AKeptConnectionEndedDuringAPutIsTriedAgain) {
    ASSERT_TRUE(ca.Make({"good"})) << ca.Log();
    nettest::TlsPeerC peer(ca.Chain("good"), ca.Key("good"), nettest::TlsPeerC::DropKeptRequest);
    const std::string second = pattern(4 << 20);
    const ToolResultT put = transfer(
        trusting(), {"put", local("first.txt", "first inventory\n"), local("second.bin", second), peer.Url("localhost", "/in/")});
    EXPECT_EQ(0, put.m_status) << put.m_out;
    EXPECT_EQ(std::string::npos, put.m_out.find("TLS handshake")) << put.m_out;
    EXPECT_EQ(2, peer.Connections());
    EXPECT_NE(std::string::npos, peer.Received().find(second.substr(second.size() - 4096)));
}

// Answers without a length whose last bytes come with the server's
// close_notify, the connection left open after it (as stunnel leaves it,
// for a minute): downloads and a delivery end whole, and the client is the
// one that closes the connection, so the close_notify ended the answer:
// neither the server's close (a minute on) nor the idle time-out (two
// minutes) came first. The same answer ended by a TCP close without
// close_notify is not whole.
TEST_F(TlsTransferTest, CloseNotifyEndsAnAnswerAtOnce) {
    ASSERT_TRUE(ca.Make({"good"})) << ca.Log();
    testsupport::BodyEndC web;
    ASSERT_TRUE(web.Start(ca.Chain("good"), ca.Key("good"))) << web.Log();
    const auto run = [&](const std::vector<std::string>& args) {
        std::vector<std::string> all = {"--timeout-wait", "120"};
        all.insert(all.end(), args.begin(), args.end());
        return transfer(trusting(), all);
    };
    // Who ended the connection of the answer at p_Path, as the server logs
    // it once it sees the end.
    const auto endedBy = [&](const std::string& p_Path) {
        const std::string line = "END " + p_Path + " by the ";
        const testsupport::DeadlineC deadline;
        std::string found;
        while (found.empty() && deadline.msLeft() > 0) {
            found = web.AccessLogLine(line);
        }
        return found.empty() ? std::string("(not logged)") : found.substr(line.size());
    };
    for (size_t size : {0, 1, 200000}) {
        SCOPED_TRACE(size);
        const std::string target = dir.file("got" + std::to_string(size));
        const std::string path = "/closenotify/" + std::to_string(size);
        const ToolResultT r = run({"get", web.Url("localhost", path), target});
        EXPECT_EQ(0, r.m_status) << r.m_out;
        EXPECT_TRUE(cmntest::readFile(target) == testsupport::BodyEndC::Body(size));
        EXPECT_EQ("client", endedBy(path));
    }
    const ToolResultT put =
        run({"put", local("up.txt", "hello\n"), web.Url("localhost", "/closenotify/10/")});
    EXPECT_EQ(0, put.m_status) << put.m_out;
    EXPECT_NE("", web.AccessLogLine("PUT /closenotify/10/up.txt 6"));
    EXPECT_EQ("client", endedBy("/closenotify/10/up.txt"));

    const std::string cut = dir.file("cut.bin");
    const ToolResultT r = run({"get", web.Url("localhost", "/tcpclose/200000"), cut});
    EXPECT_EQ(1, r.m_status) << r.m_out;
    EXPECT_FALSE(fs::exists(cut));
}

// A plain HTTP server whose answer announces a huge body and sends it
// for as long as the client reads: as fast as it can, or once trickling,
// 100 bytes every 20 ms (so that only a time limit ends the download).
class EndlessHttpC {
public:
    EndlessHttpC() {
        m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(m_listen, 8);
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~EndlessHttpC() {
        m_stop = true;
        shutdown(m_listen, SHUT_RDWR);
        m_thread.join();
        close(m_listen);
    }
    int Port() const { return m_port; }
    int Connections() const { return m_connections; }
    void Trickle() { m_trickle = true; }

private:
    void serve() {
        for (;;) {
            const int fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) return;
            ++m_connections;
            char buf[4096];
            if (recv(fd, buf, sizeof buf, 0) > 0) {
                const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 100000000000\r\n\r\n";
                const bool trickle = m_trickle;
                const std::string chunk(trickle ? 100 : 16384, 'z');
                bool ok = send(fd, head.data(), head.size(), MSG_NOSIGNAL) > 0;
                while (ok && !m_stop) {
                    ok = send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL) > 0;
                    if (trickle) std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
            }
            close(fd);
        }
    }
    std::atomic<bool> m_trickle{false};
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::thread m_thread;
};

std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& e : fs::directory_iterator(folder, ignored)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

std::string subjectHash(const std::string& cert) {
    ToolResultT r = testsupport::runTool({"openssl", "x509", "-noout", "-subject_hash", "-in", cert});
    while (!r.m_out.empty() && r.m_out.back() == '\n') r.m_out.pop_back();
    return r.m_out;
}

struct CrlCaseT {
    const char* m_name;
    const char* m_served;  // the intermediate's list served at its point; "" none
    const char* m_kind;    // the certificate the peer presents
    const char* m_stale;   // a list already in the folder for the leaf's issuer; "" none
    bool m_crlPath;        // SSLCRLPath set
    int m_status;
    const char* m_output;  // a text the run must print; "" none
    const char* m_words = "";  // and the words of a missing list
    bool m_nested = false;     // SSLCRLPath below folders that do not exist yet
    bool m_pem = false;        // the intermediate's list served in PEM
};

// Revocation checks on: lists fetched from the distribution points into
// "%08x.r0" files, then the connection goes on or fails with the list's
// verdict. A list already there that does not serve is fetched again.
TEST_F(TlsTransferTest, RevocationLists) {
    ASSERT_TRUE(ca.Make({"good", "revoked"})) << ca.Log();
    testsupport::NginxOptionsT plain;
    plain.dav = false;
    ASSERT_TRUE(crls.Start(plain)) << crls.Log() << crls.ErrorLog();
    const std::string leafIssuer = subjectHash(ca.Intermediate()) + ".r0";
    const std::string rootIssuer = subjectHash(ca.Root()) + ".r0";
    ASSERT_NE(".r0", leafIssuer);
    const std::vector<CrlCaseT> cases = {
        {"fetched", "current", "good", "", true, 0, ""},
        {"fetched into a folder made with its parents", "current", "good", "", true, 0, "", "", true},
        {"revoked", "revoking", "revoked", "", true, 1, "0xE1BBFC17"},
        {"no list at the point", "", "good", "", true, 1, "0xE1BBFC03",
         "failure: The server 'localhost' is refused: certificate 'localhost' has no revocation list "
         "(unable to get certificate CRL): its distribution point did not serve one, and the SSLCRLPath "
         "folder '"},
        {"no list folder", "current", "good", "", false, 1, "0xE1BBFC03", "no SSLCRLPath folder is usable"},
        {"a list served in PEM", "current", "good", "", true, 1, "0xE1BBFC03",
         "failure: The server 'localhost' is refused: certificate 'localhost' has no revocation list "
         "(unable to get certificate CRL): its distribution point served one that is not in DER "
         "form (a PEM list, say), the only form read, and the SSLCRLPath folder '",
         false, true},
        {"stale list fetched again", "current", "good", "expired", true, 0, ""},
        {"expired list", "expired", "good", "", true, 1, "0xE1BBFC0C",
         "failure: The server 'localhost' is refused: certificate 'localhost' has no usable revocation list (CRL "
         "has expired): the list its distribution point served fails that check. CheckCertificateRevocation"},
        {"another issuer's list at the point", "root", "good", "", true, 1, "0xE1BBFC03",
         "failure: The server 'localhost' is refused: certificate 'localhost' has no revocation list (unable to "
         "get certificate CRL): its distribution point served a list of another issuer, and the SSLCRLPath "
         "folder '"},
    };
    const std::string file = local("small.txt", "inventory data\n");
    int n = 0;
    for (const CrlCaseT& c : cases) {
        std::error_code ignored;
        fs::remove(crls.Root() + "/intermediate.crl", ignored);
        if (*c.m_served != '\0') {
            ASSERT_TRUE(ca.ServeCrls(crls.Root(), c.m_served));
        }
        if (c.m_pem) {
            const std::string served = crls.Root() + "/intermediate.crl";
            ASSERT_EQ(0, testsupport::runTool({"openssl", "crl", "-inform", "DER", "-in",
                                               ca.Crl(c.m_served), "-outform", "PEM", "-out", served})
                             .m_status);
        }
        const std::string folder =
            dir.file((c.m_nested ? "new/ssl/crls" : "crls") + std::to_string(++n));
        if (!c.m_nested) fs::create_directories(folder);
        if (*c.m_stale != '\0') fs::copy_file(ca.Crl(c.m_stale), folder + "/" + leafIssuer);
        std::vector<std::string> settings = {"SSLCACertificateFile=" + ca.CaBundle(),
                                             "CheckCertificateRevocation=true"};
        if (c.m_crlPath) settings.push_back("SSLCRLPath=" + folder);
        nettest::TlsPeerC peer(ca.Chain(c.m_kind), ca.Key(c.m_kind));
        const ToolResultT r = transfer(settings, {"put", file, peer.Url("localhost", "/in/")});
        EXPECT_EQ(c.m_status, r.m_status) << c.m_name << "\n" << r.m_out;
        for (const char* text : {c.m_output, c.m_words}) {
            if (*text != '\0') {
                EXPECT_NE(std::string::npos, r.m_out.find(text)) << c.m_name << "\n" << r.m_out;
            }
        }
        if (*c.m_words != '\0') {
            EXPECT_NE(std::string::npos,
                      r.m_out.find("CheckCertificateRevocation=False accepts servers without revocation lists"))
                << r.m_out;
        }
        EXPECT_EQ(c.m_status == 0, peer.Received().find("inventory data") != std::string::npos)
            << c.m_name;
        if (c.m_status == 0) {
            EXPECT_EQ((std::vector<std::string>{leafIssuer, rootIssuer}), filesIn(folder)) << c.m_name;
            EXPECT_TRUE(DaemonC::readText(folder + "/" + leafIssuer) == DaemonC::readText(ca.Crl("current")))
                << c.m_name;
        }
    }
}

// The list folder in a folder every user may write (the data folder at
// 1777), as another user (uid 65534) prepares it: a link or a folder of
// theirs on the way refuses the folder, and nothing is made where the
// link leads; in a folder that passes, a pipe, a link or another user's
// file at a list's name is not read (the run neither hangs on the pipe nor
// follows the link), is named in the log and is replaced by a download.
// The run's own lists there serve without any download.
TEST_F(TlsTransferTest, TheListFolderIsJudgedAndItsListsOpenedSafely) {
    if (geteuid() != 0) GTEST_SKIP() << "playing another user needs root";
    ASSERT_TRUE(ca.Make({"good"})) << ca.Log();
    testsupport::NginxOptionsT plain;
    plain.dav = false;
    ASSERT_TRUE(ca.ServeCrls(crls.Root(), "current"));
    ASSERT_TRUE(crls.Start(plain)) << crls.Log() << crls.ErrorLog();
    const std::string leafIssuer = subjectHash(ca.Intermediate()) + ".r0";
    const std::string rootIssuer = subjectHash(ca.Root()) + ".r0";
    const uid_t other = 65534;
    enum PlantE { LinkOnTheWay, FolderOnTheWay, PipeAtTheName, LinkAtTheName, OthersList, OwnLists };
    const struct {
        const char* m_name;
        PlantE m_plant;
        int m_status;
        const char* m_words;  // in the run's output
    } cases[] = {
        {"a link on the way", LinkOnTheWay, 1, "is owned by uid 65534"},
        {"a folder on the way", FolderOnTheWay, 1, "is owned by uid 65534"},
        {"a pipe at the list's name", PipeAtTheName, 0, "' is not used: it is not a regular file"},
        {"a link at the list's name", LinkAtTheName, 0, "' is not used: it is a symbolic link"},
        {"another user's list", OthersList, 0, "' is not used: it is owned by uid 65534"},
        {"the run's own lists", OwnLists, 0, ""},
    };
    const std::string file = local("small.txt", "inventory data\n");
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_name);
        const std::string shared = dir.file("shared" + std::to_string(++n));
        const std::string elsewhere = dir.file("elsewhere" + std::to_string(n));
        fs::create_directories(shared);
        fs::create_directories(elsewhere);
        ASSERT_EQ(0, chmod(shared.c_str(), 01777));
        std::string folder = shared;
        const std::string list = shared + "/" + leafIssuer;
        switch (c.m_plant) {
        case LinkOnTheWay:
            ASSERT_EQ(0, symlink(elsewhere.c_str(), (shared + "/ssl").c_str()));
            ASSERT_EQ(0, lchown((shared + "/ssl").c_str(), other, other));
            folder = shared + "/ssl/crls";
            break;
        case FolderOnTheWay:
            ASSERT_EQ(0, mkdir((shared + "/ssl").c_str(), 0755));
            ASSERT_EQ(0, chown((shared + "/ssl").c_str(), other, other));
            folder = shared + "/ssl/crls";
            break;
        case PipeAtTheName:
            ASSERT_EQ(0, mkfifo(list.c_str(), 0666));
            ASSERT_EQ(0, chown(list.c_str(), other, other));
            break;
        case LinkAtTheName:
            fs::copy_file(ca.Crl("current"), elsewhere + "/list");
            ASSERT_EQ(0, symlink((elsewhere + "/list").c_str(), list.c_str()));
            ASSERT_EQ(0, lchown(list.c_str(), other, other));
            break;
        case OthersList:
            fs::copy_file(ca.Crl("current"), list);
            ASSERT_EQ(0, chown(list.c_str(), other, other));
            break;
        case OwnLists:
            fs::copy_file(ca.Crl("current"), list);
            fs::copy_file(ca.Crl("root"), shared + "/" + rootIssuer);
            break;
        }
        const size_t fetched = crls.AccessLog().size();
        nettest::TlsPeerC peer(ca.Chain("good"), ca.Key("good"));
        const auto start = std::chrono::steady_clock::now();
        const ToolResultT r = transfer({"SSLCACertificateFile=" + ca.CaBundle(), "CheckCertificateRevocation=true",
                                        "SSLCRLPath=" + folder},
                                       {"--timeout-wait", "5", "put", file, peer.Url("localhost", "/in/")});
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(c.m_status, r.m_status) << r.m_out;
        EXPECT_LT(seconds, 15.0);
        EXPECT_NE(std::string::npos, r.m_out.find(c.m_words)) << r.m_out;
        if (c.m_status != 0) {
            EXPECT_NE(std::string::npos, r.m_out.find("The revocation-list folder (SSLCRLPath) '" + folder +
                                                      "' is not used: "))
                << r.m_out;
            EXPECT_NE(std::string::npos, r.m_out.find("the SSLCRLPath folder '" + folder + "' is not used ("))
                << r.m_out;
            EXPECT_EQ(std::vector<std::string>{}, filesIn(elsewhere));
            EXPECT_EQ("", peer.Received());
        } else {
            EXPECT_NE(std::string::npos, peer.Received().find("inventory data"));
            EXPECT_TRUE(DaemonC::readText(list) == DaemonC::readText(ca.Crl("current")));
            EXPECT_EQ(c.m_plant == OwnLists ? fetched : fetched + 2,
                      crls.AccessLog(c.m_plant == OwnLists ? 0 : fetched + 2).size());
        }
    }
}

// A chain that names no distribution point and whose lists are not in the
// folder is refused, in words that say which certificate and how to
// accept servers without lists.
TEST_F(TlsTransferTest, AChainWithoutDistributionPointsIsRefusedInWords) {
    ASSERT_TRUE(ca.Make({"selfsigned"})) << ca.Log();
    nettest::TlsPeerC peer(ca.Chain("selfsigned"), ca.Key("selfsigned"));
    const std::string folder = dir.file("crls");
    const ToolResultT r = transfer({"SSLCACertificateFile=" + ca.Cert("selfsigned"),
                                    "CheckCertificateRevocation=true", "SSLCRLPath=" + folder},
                                   {"put", local("a.txt", "inventory data"), peer.Url("localhost", "/")});
    EXPECT_EQ(1, r.m_status) << r.m_out;
    EXPECT_NE(std::string::npos, r.m_out.find("0xE1BBFC03")) << r.m_out;
    EXPECT_NE(std::string::npos,
              r.m_out.find("failure: The server 'localhost' is refused: certificate 'localhost' has no "
                           "revocation list (unable to get certificate CRL): it names no distribution point "
                           "over plain http, and the SSLCRLPath folder '" + folder +
                           "' holds none for its issuer. CheckCertificateRevocation=False accepts servers "
                           "without revocation lists"))
        << r.m_out;
    EXPECT_EQ("", peer.Received());
}

// A self-signed server certificate trusted as it stands is judged by the
// list it issued itself, as every certificate is by its issuer's, on every
// OpenSSL release: its own list in the folder lets the upload through, one
// that names it refuses it.
TEST_F(TlsTransferTest, ASelfSignedServerIsJudgedByItsOwnList) {
    ASSERT_TRUE(ca.Make({"selfsigned"})) << ca.Log();
    const struct {
        const char* m_list;
        int m_status;
        const char* m_output;
    } cases[] = {{"self", 0, ""}, {"self-revoking", 1, "0xE1BBFC17"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_list);
        const std::string folder = dir.file(std::string("crls-") + c.m_list);
        fs::create_directories(folder);
        fs::copy_file(ca.Crl(c.m_list), folder + "/" + subjectHash(ca.Cert("selfsigned")) + ".r0");
        nettest::TlsPeerC peer(ca.Chain("selfsigned"), ca.Key("selfsigned"));
        const ToolResultT r = transfer({"SSLCACertificateFile=" + ca.Cert("selfsigned"),
                                        "CheckCertificateRevocation=true", "SSLCRLPath=" + folder},
                                       {"put", local("a.txt", "inventory data"), peer.Url("localhost", "/")});
        EXPECT_EQ(c.m_status, r.m_status) << r.m_out;
        EXPECT_NE(std::string::npos, r.m_out.find(c.m_output)) << r.m_out;
        EXPECT_EQ(c.m_status == 0, peer.Received().find("inventory data") != std::string::npos) << r.m_out;
    }
}

// A distribution point answering with a redirection to https: the list
// download does not follow it (an https download would need lists of its
// own), the handshake starts a few downloads at most, and the run stays
// as small as one that fetches nothing.
TEST_F(TlsTransferTest, AListRedirectedToHttpsIsNotFollowed) {
    std::atomic<int> target{1};
    nettest::ScriptServer point(
        [&target](int fd) {
            nettest::ScriptServer::readUntil(fd, "\r\n\r\n");
            nettest::ScriptServer::writeAll(
                fd, "HTTP/1.0 302 Found\r\nLocation: https://127.0.0.1:" + std::to_string(target.load()) +
                        "/intermediate.crl\r\nContent-Length: 0\r\n\r\n");
        },
        50);
    testsupport::TestCaC pointCa(point.port());
    ASSERT_TRUE(pointCa.Make({"good"})) << pointCa.Log();
    nettest::TlsPeerC elsewhere(pointCa.Chain("good"), pointCa.Key("good"));
    target = elsewhere.Port();
    nettest::TlsPeerC peer(pointCa.Chain("good"), pointCa.Key("good"));
    const std::string file = local("a.txt", "inventory data");
    std::vector<std::string> argv = {"/usr/bin/env", "-u", "LD_LIBRARY_PATH",
                                     std::string("LD_LIBRARY_PATH=") + NETLIB_TLS_MODULE_DIR,
                                     "SSLCACertificateFile=" + pointCa.CaBundle(), "SSLCRLPath=" + dir.file("crls")};
    std::vector<std::string> tail = {NETLIB_TRANSFER, "put", file, peer.Url("localhost", "/in/")};
    std::vector<std::string> off = argv, on = argv;
    off.push_back("CheckCertificateRevocation=false");
    on.push_back("CheckCertificateRevocation=true");
    off.insert(off.end(), tail.begin(), tail.end());
    on.insert(on.end(), tail.begin(), tail.end());
    long baseline = 0, checked = 0;
    const ToolResultT plain = nettest::peakRss(off, &baseline);
    ASSERT_EQ(0, plain.m_status) << plain.m_out;
    const ToolResultT r = nettest::peakRss(on, &checked);
    EXPECT_EQ(1, r.m_status) << r.m_out;
    EXPECT_NE(std::string::npos, r.m_out.find("0xE1BBFC03")) << r.m_out;
    EXPECT_NE(std::string::npos, r.m_out.find("its distribution point did not serve one")) << r.m_out;
    EXPECT_EQ(0, elsewhere.Connections());
    EXPECT_LE(point.accepted(), 8);
    EXPECT_GT(baseline, 0) << plain.m_out;
    EXPECT_LT(checked - baseline, 32 * 1024) << "kB more than a run without revocation checks";
}

// A list server that never ends its body: the download gives up at the
// size limit, or (the body trickling in) at the time limit, and the
// missing list decides.
TEST_F(TlsTransferTest, EndlessListIsCapped) {
    EndlessHttpC endless;
    testsupport::TestCaC endlessCa(endless.Port());
    ASSERT_TRUE(endlessCa.Make({"good"})) << endlessCa.Log();
    nettest::TlsPeerC peer(endlessCa.Chain("good"), endlessCa.Key("good"));
    const std::string folder = dir.file("crls");
    const ToolResultT r = transfer({"SSLCACertificateFile=" + endlessCa.CaBundle(),
                                    "CheckCertificateRevocation=true", "SSLCRLPath=" + folder,
                                    "SSLCRLMaxSize=200000"},
                                   {"put", local("a.txt", "inventory data"), peer.Url("localhost", "/")});
    EXPECT_EQ(1, r.m_status) << r.m_out;
    EXPECT_NE(std::string::npos, r.m_out.find("0xE1BBFC03")) << r.m_out;
    EXPECT_EQ("", peer.Received());
    EXPECT_GE(endless.Connections(), 1);
    EXPECT_TRUE(filesIn(folder).empty());

    endless.Trickle();  // far below the size limit: only the time limit ends it
    const ToolResultT timed = transfer({"SSLCACertificateFile=" + endlessCa.CaBundle(),
                                        "CheckCertificateRevocation=true", "SSLCRLPath=" + folder,
                                        "SSLCRLTimeout=1"},
                                       {"put", local("b.txt", "inventory data"), peer.Url("localhost", "/")});
    EXPECT_EQ(1, timed.m_status) << timed.m_out;
    EXPECT_NE(std::string::npos, timed.m_out.find("0xE1BBFC03")) << timed.m_out;
    EXPECT_EQ("", peer.Received());
    EXPECT_TRUE(filesIn(folder).empty());
}

// A redirection from https to http is refused: the request (and its
// credentials) never go out in clear.
TEST_F(TlsTransferTest, RedirectToPlainHttpFails) {
    ASSERT_TRUE(ca.Make({"good"})) << ca.Log();
    EndlessHttpC plain;
    nettest::TlsPeerC peer(ca.Chain("good"), ca.Key("good"), nettest::TlsPeerC::Redirect);
    peer.m_location = "http://127.0.0.1:" + std::to_string(plain.Port()) + "/in/a.txt";
    const ToolResultT r = transfer(trusting(), {"get", peer.Url("localhost", "/in/a.txt"), dir.file("a")});
    EXPECT_EQ(1, r.m_status) << r.m_out;
    EXPECT_EQ(0, plain.Connections());
}

// Through an HTTP proxy HTTPS runs in one CONNECT tunnel per origin; a
// proxy that wants a login refuses the tunnel.
TEST_F(TlsTransferTest, ThroughProxies) {
    DAEMON_REQUIRED("tinyproxy");
    ASSERT_TRUE(ca.Make({"good"})) << ca.Log();
    testsupport::NginxC web;
    testsupport::NginxOptionsT o;
    o.cert = ca.Chain("good");
    o.key = ca.Key("good");
    ASSERT_TRUE(web.Start(o)) << web.Log() << web.ErrorLog();
    testsupport::TinyproxyC tiny;
    ASSERT_TRUE(tiny.Start({web.Port()})) << tiny.Log();
    const std::string a = local("a.bin", pattern(300000));
    const std::string b = local("b.bin", pattern(5000));
    const std::string via = "https_proxy=http://127.0.0.1:" + std::to_string(tiny.Port()) + "/";
    const ToolResultT put = transfer(trusting({via}), {"put", a, b, web.Url("/in/")});
    ASSERT_EQ(0, put.m_status) << put.m_out << tiny.Log();
    EXPECT_TRUE(DaemonC::readText(web.Root() + "/in/a.bin") == pattern(300000));
    EXPECT_TRUE(DaemonC::readText(web.Root() + "/in/b.bin") == pattern(5000));
    EXPECT_EQ(1u, web.Connections(2));
    const std::string log = tiny.Log();
    size_t tunnels = 0;
    for (size_t at = log.find("CONNECT 127.0.0.1:"); at != std::string::npos;
         at = log.find("CONNECT 127.0.0.1:", at + 1)) {
        ++tunnels;
    }
    EXPECT_EQ(1u, tunnels) << log;

    // A proxy that asks a login gets the one of its URL on the CONNECT;
    // without one, or with a wrong one, the tunnel is refused in words.
    if (!testsupport::daemonInstalled("squid")) return;
    testsupport::SquidC squid;
    ASSERT_TRUE(squid.Start("agent", "secret")) << squid.Log() << squid.ErrorLog();
    const std::string at = "127.0.0.1:" + std::to_string(squid.Port()) + "/";
    const ToolResultT logged = transfer(trusting({"https_proxy=http://agent:secret@" + at}),
                                        {"put", b, web.Url("/login/")});
    EXPECT_EQ(0, logged.m_status) << logged.m_out << squid.ErrorLog();
    EXPECT_TRUE(DaemonC::readText(web.Root() + "/login/b.bin") == pattern(5000));
    EXPECT_NE("", squid.AccessLogLine("CONNECT 127.0.0.1:" + std::to_string(web.Port()) + " agent"))
        << squid.ErrorLog();
    // Without one in the URL, the proxy's authoriser answers the CONNECT's
    // 407, and the tunnel is asked again once with its login.
    const ToolResultT asked = transfer(trusting({"https_proxy=http://" + at}),
                                       {"--proxy-auth-file", local("proxy.login", "agent:secret\n"), "put", b,
                                        web.Url("/asked/")});
    EXPECT_EQ(0, asked.m_status) << asked.m_out << squid.ErrorLog();
    EXPECT_TRUE(DaemonC::readText(web.Root() + "/asked/b.bin") == pattern(5000));
    const struct {
        const char* m_login;
        const char* m_authoriser;  // a --proxy-auth-file line, or none
        const char* m_words;
    } refusals[] = {
        {"", nullptr, "asks a login for the tunnel to 127.0.0.1:"},
        {"agent:wrong@", nullptr, "refused the login for the tunnel to 127.0.0.1:"},
        {"", "agent:wrong\n", "refused the login for the tunnel to 127.0.0.1:"},
    };
    for (const auto& c : refusals) {
        std::vector<std::string> args = {"put", b, web.Url("/refused/")};
        if (c.m_authoriser != nullptr) {
            args.insert(args.begin(), {"--proxy-auth-file", local("wrong.login", c.m_authoriser)});
        }
        const ToolResultT refused = transfer(trusting({"https_proxy=http://" + std::string(c.m_login) + at}), args);
        EXPECT_EQ(1, refused.m_status) << c.m_login;
        EXPECT_NE(std::string::npos, refused.m_out.find("0xE050274D")) << refused.m_out;
        EXPECT_NE(std::string::npos,
                  refused.m_out.find("failure: The proxy 127.0.0.1:" + std::to_string(squid.Port()) + " " +
                                     c.m_words))
            << refused.m_out;
        EXPECT_EQ(std::string::npos, refused.m_out.find("wrong")) << refused.m_out;
        EXPECT_FALSE(fs::exists(web.Root() + "/refused/b.bin"));
    }
}

// The cleartext trace shows the requests with the credentials masked.
TEST_F(TlsTransferTest, CleartextTraceHoldsNoCredentials) {
    ASSERT_TRUE(ca.Make({"good"})) << ca.Log();
    testsupport::NginxC web;
    testsupport::NginxOptionsT o;
    o.cert = ca.Chain("good");
    o.key = ca.Key("good");
    o.user = "agent";
    o.password = "Pa55w0rd!";
    ASSERT_TRUE(web.Start(o)) << web.Log() << web.ErrorLog();
    const std::string trace = dir.file("trace.txt");
    const ToolResultT put = transfer(trusting(), {"--auth-file", local("login", "agent:Pa55w0rd!\n"),
                                                  "--trace", trace, "put", local("s.txt", "inv"),
                                                  web.Url("/in/")});
    ASSERT_EQ(0, put.m_status) << put.m_out;
    const std::string traced = DaemonC::readText(trace);
    EXPECT_NE(std::string::npos, traced.find("cleartext bytes")) << "the cleartext was traced";
    EXPECT_EQ(std::string::npos, traced.find("Pa55w0rd!"));
    EXPECT_EQ(std::string::npos, traced.find("YWdlbnQ6UGE1NXcwcmQh"));
}

// Over https the server is named by its certificate before anything is
// sent: the location's login goes with the first request (as with curl -u),
// so no body is sent twice; a wrong one is refused after that one try.
TEST_F(TlsTransferTest, AnHttpsLocationsLoginGoesWithTheFirstRequest) {
    ASSERT_TRUE(ca.Make({"good"})) << ca.Log();
    testsupport::NginxC web;
    testsupport::NginxOptionsT o;
    o.cert = ca.Chain("good");
    o.key = ca.Key("good");
    o.user = "agent";
    o.password = "s3cret";
    ASSERT_TRUE(web.Start(o)) << web.Log() << web.ErrorLog();
    const std::string a = local("a.bin", pattern(300000));
    const ToolResultT put = transfer(trusting(), {"--auth-file", local("login", "agent:s3cret\n"), "put", a,
                                                  local("b.txt", "inv"), web.Url("/in/")});
    ASSERT_EQ(0, put.m_status) << put.m_out;
    EXPECT_TRUE(DaemonC::readText(web.Root() + "/in/a.bin") == pattern(300000));
    const std::vector<std::string> log = web.AccessLog(2);
    ASSERT_LE(2u, log.size());
    for (const std::string& line : log) EXPECT_NE(std::string::npos, line.find(" 201 agent")) << line;

    const size_t before = web.AccessLog().size();
    const ToolResultT wrong =
        transfer(trusting(), {"--auth-file", local("wrong", "agent:wrong\n"), "put", a, web.Url("/in/")});
    EXPECT_EQ(1, wrong.m_status) << wrong.m_out;
    EXPECT_NE(std::string::npos, wrong.m_out.find("0xE050001F")) << wrong.m_out;
    EXPECT_EQ(before + 1, web.AccessLog(before + 1).size());
}

// With revocation checks on, the lists of a connection tunnelled through a
// proxy go through that proxy with the tunnel's login, whether it came from
// the proxy's URL (escapes decoded) or from the proxy's authoriser: squid
// names the user on each list's GET, tinyproxy (which refuses any request
// without its login) lets every one through. No http_proxy is set: the
// lists follow the connection, not the settings of plain http.
TEST_F(TlsTransferTest, ListsGoThroughTheTunnelsProxyWithItsLogin) {
    DAEMON_REQUIRED("squid");
    DAEMON_REQUIRED("tinyproxy");
    testsupport::NginxC web;
    StartWithLists(web);
    if (HasFatalFailure()) return;
    testsupport::SquidC squid;
    ASSERT_TRUE(squid.Start("agent", "Pr0xy:pw@1")) << squid.Log() << squid.ErrorLog();
    testsupport::TinyproxyC tiny;
    ASSERT_TRUE(tiny.Start({web.Port()}, "agent", "Pr0xy.pw-1")) << tiny.Log();
    const std::string b = local("b.bin", pattern(5000));
    const std::string squidAt = "127.0.0.1:" + std::to_string(squid.Port()) + "/";
    const struct {
        const char* m_name;
        std::string m_proxy;
        const char* m_authoriser;  // a --proxy-auth-file line, or none
    } cases[] = {
        {"squid, the URL's login", "http://agent:Pr0xy%3Apw%401@" + squidAt, nullptr},
        {"squid, the authoriser's login", "http://" + squidAt, "agent:Pr0xy:pw@1\n"},
        {"tinyproxy, the URL's login", "http://agent:Pr0xy%2Epw%2D1@127.0.0.1:" + std::to_string(tiny.Port()) + "/",
         nullptr},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_name);
        const std::string folder = "/lists" + std::to_string(++n) + "/";
        std::vector<std::string> args = {"put", b, web.Url(folder)};
        if (c.m_authoriser != nullptr) {
            args.insert(args.begin(), {"--proxy-auth-file", local("proxy.login", c.m_authoriser)});
        }
        const ToolResultT put = transfer({"SSLCACertificateFile=" + ca.CaBundle(), "CheckCertificateRevocation=true",
                                          "SSLCRLPath=" + dir.file("crls" + std::to_string(n)),
                                          "https_proxy=" + c.m_proxy},
                                         args);
        EXPECT_EQ(0, put.m_status) << put.m_out << squid.ErrorLog() << tiny.Log();
        EXPECT_TRUE(DaemonC::readText(web.Root() + folder + "b.bin") == pattern(5000));
        EXPECT_EQ(std::string::npos, put.m_out.find("Pr0xy")) << put.m_out;
    }
    EXPECT_EQ(6u, crls.AccessLog(6).size()) << "both lists, each run";
    for (const char* list : {"intermediate.crl", "root.crl"}) {
        const std::string get = "GET " + ca.CrlUrl(list);
        size_t logged = 0;
        for (const std::string& l : squid.AccessLog(4)) {
            if (l.find(get) == std::string::npos) continue;
            ++logged;
            EXPECT_NE(std::string::npos, l.find("/200 " + get + " agent")) << l;
        }
        EXPECT_EQ(2u, logged) << list;
        EXPECT_NE(std::string::npos, tiny.Log().find(get)) << tiny.Log();
    }
    const std::string log = tiny.Log();
    size_t requests = 0, through = 0;
    for (size_t at = log.find("Request ("); at != std::string::npos; at = log.find("Request (", at + 1)) ++requests;
    for (size_t at = log.find("opensock: opening"); at != std::string::npos; at = log.find("opensock: opening", at + 1)) {
        ++through;
    }
    EXPECT_EQ(3u, requests) << log;  // the tunnel and two lists
    EXPECT_EQ(requests, through) << log;
}

}  // namespace
