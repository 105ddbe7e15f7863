// The transfer facade over local folders and over a recording directory:
// layout and slots, connecting per protocol, status callbacks, options,
// remote names, space checks, folder sends, removals and listings.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "NetKitSupport.h"
#include "common/error/api/ErrBufI.h"
#include "common/error/api/ResultCodes.h"
#include "common/netlib/HTTPDirC.h"
#include "common/netlib/LocalDirC.h"
#include "common/netlib/NetParamC.h"
#include "common/netlib/StreamRegistryC.h"
#include "common/testsupport/ErrBufFixture.h"
#include "common/testsupport/ErrorRecords.h"
#include "common/testsupport/LayoutCheck.h"
#include "common/testsupport/SlotTable.h"
#include "sxklib/SxkLocationAuthC.h"
#include "sxklib/SxkNetErrors.h"
#include "sxklib/SxkNetFileListSinkC.h"
#include "sxklib/SxkNetPrefsC.h"
#include "sxklib/SxkNetTransFileC.h"

namespace {

using kittest::FakeDirC;
using kittest::StatusRecorderT;
using testsupport::recordedCodes;

static_assert(NET_PROTOCOL_INVALID == 0 && NET_PROTOCOL_LOCAL == 1 && NET_PROTOCOL_FTP == 2 &&
                  NET_PROTOCOL_HTTP == 3 && NET_PROTOCOL_HTTPS == 4,
              "protocol values");
static_assert(NET_ACCESS_DEFAULT == 0 && NET_ACCESS_DIRECT == 1 && NET_ACCESS_PROXY == 2,
              "access values");
static_assert(NET_OPTION_CONNECT_TIMEOUT == 0 && NET_OPTION_FTP_RECEIVE_TIMEOUT == 5 &&
                  NET_OPTION_MAX_TRANSFER_RATE == 8 && NET_OPTION_IGNORE_RM_FAILURES == 9 &&
                  NET_OPTION_BANDWIDTH_POOL == 10 && NET_OPTION_PRIORITY == 11,
              "option values");
static_assert(NET_STATUS_CONNECTING_TO_SERVER == 1 && NET_STATUS_SENT_DATA == 5 &&
                  NET_STATUS_CLOSING_CONNECTION == 9 && NET_STATUS_SENDING_FILE == 11 &&
                  NET_STATUS_REMOVING_FILE == 13 && NET_STATUS_RETRIEVED_FILE == 16,
              "status values");

#define ORDERED(a, b) (FIELD_OFFSET(SxkNetTransFileC, a) < FIELD_OFFSET(SxkNetTransFileC, b))
static_assert(ORDERED(m_poDir, m_poGUIStream) && ORDERED(m_poGUIStream, m_poPrefs) &&
                  ORDERED(m_poPrefs, NetStatus_fp) && ORDERED(NetStatus_fp, NetContext_id) &&
                  ORDERED(NetContext_id, m_IgnoreRmFailures) &&
                  ORDERED(m_IgnoreRmFailures, m_Protocol) && ORDERED(m_Protocol, m_poNetParam) &&
                  ORDERED(m_poNetParam, m_poBasicAuth) && ORDERED(m_poBasicAuth, m_poNTLMAuth) &&
                  ORDERED(m_poNTLMAuth, m_poKerbAuth),
              "facade fields in their documented order");
#undef ORDERED
static_assert(sizeof(BooleanT) == 1 && sizeof(U64BitT) == 8, "flag and context widths");

class NetTransFileTest : public kittest::FacadeTest {
protected:
    // A recording directory in place of a connection.
    FakeDirC* fake() {
        FakeDirC* dir = new FakeDirC();
        dir->SetWatcher(m_net.get());
        m_net->m_poDir = dir;
        return dir;
    }
    bool openLocal() { return m_net->ConnectOpen("file:///", "", "", "file"); }
};

TEST_F(NetTransFileTest, SlotOrderAndConstruction) {
    const testsupport::SlotT slots[] = {SLOT(SxkNetTransFileC, Observe),
                                        SLOT(SxkNetTransFileC, Watching)};
    testsupport::expectSlots(slots, 2, 2);
    EXPECT_EQ(nullptr, m_net->m_poDir);
    EXPECT_NE(nullptr, m_net->m_poGUIStream);
    ASSERT_NE(nullptr, m_net->m_poPrefs);
    EXPECT_EQ(0u, m_net->m_poPrefs->Timeout());
    EXPECT_EQ(RateUnlimited, m_net->m_poPrefs->maxrate);
    EXPECT_STREQ("Meridane/12.2", m_net->m_poNetParam->UserAgent());
    EXPECT_STREQ("Linux", m_net->m_poNetParam->Platform());
    EXPECT_FALSE(m_net->m_IgnoreRmFailures);
    EXPECT_EQ(NET_PROTOCOL_INVALID, m_net->m_Protocol);
    EXPECT_TRUE(m_net->AddStatusCallback(nullptr, 0));
    EXPECT_EQ(0, static_cast<int>(m_net->Watching(nullptr)));
}

TEST_F(NetTransFileTest, CodesAndTexts) {
    struct CaseT {
        ErrorT m_code;
        const char* m_text;
    };
    const CaseT cases[] = {
        {0xE0690096, "Network protocol not supported"},
        {0xE0690098, "Error while attempting to connect to remote host"},
        {0xE0690099, "Specified remote directory is invalid, or could not be created"},
        {0xE069009A, "Error transferring data (Network error?)"},
        {0xE069009B, "Failed to set option value"},
        {0xE069009C, "Attempted to set unknown option"},
        {0xE069009D, "Data transfer terminated (User cancelled)"},
        {0xE069009E, "Error removing remote file"},
        {0xE06900A2, "Insufficient disk space"},
    };
    for (const CaseT& c : cases) {
        buf()->reset();
        EXPECT_EQ(c.m_code, sxk_NetError(c.m_code));
        EXPECT_EQ(c.m_text, testsupport::lastText()) << std::hex << c.m_code;
        EXPECT_EQ(ERR_SEV_ERROR, last()->severity()) << std::hex << c.m_code;
    }
    buf()->reset();
    // A transfer library code takes that library's text; others the
    // unknown-code text.
    sxk_NetUnknownError(0xE0500013);
    EXPECT_EQ("The server sent nothing within the time-out", testsupport::lastText());
    EXPECT_EQ(0xE0500013u, testsupport::lastCode());
    sxk_NetUnknownError(0xE05012AB);
    EXPECT_EQ("Unknown network error 0xe05012ab", testsupport::lastText());
}

TEST_F(NetTransFileTest, TheFirstFacadesPreferencesServeTheRegistry) {
    EXPECT_EQ(m_net->m_poPrefs, StreamRegistryC::interface_p);
    std::unique_ptr<SxkNetTransFileC> second(
        new SxkNetTransFileC(NET_ACCESS_DEFAULT, "http://proxy.example:3128", nullptr));
    EXPECT_EQ(m_net->m_poPrefs, StreamRegistryC::interface_p);
    // The first ends while the second still runs the registry: the registry
    // keeps the first's preferences until its own end.
    NetIfC* first = m_net->m_poPrefs;
    m_net.reset();
    EXPECT_EQ(first, StreamRegistryC::interface_p);
    EXPECT_STREQ(nullptr, StreamRegistryC::GetPrefStr("http_proxy"));
    second.reset();
    EXPECT_EQ(nullptr, StreamRegistryC::interface_p);
    m_net.reset(new SxkNetTransFileC(NET_ACCESS_DEFAULT, "http://proxy.example:3128", nullptr));
    EXPECT_STREQ("http://proxy.example:3128", StreamRegistryC::GetPrefStr("http_proxy"));
}

TEST_F(NetTransFileTest, ConnectOpenPicksTheDirectoryByProtocol) {
    struct CaseT {
        const char* m_address;
        const char* m_protocol;
        bool m_ok;
        NetProtocolT m_kind;
        std::vector<ErrorT> m_codes;
    };
    const CaseT cases[] = {
        {"file:///", "file", true, NET_PROTOCOL_LOCAL, {}},
        {"file:///", "FILE", true, NET_PROTOCOL_LOCAL, {}},
        {"http://127.0.0.1:1", "http", true, NET_PROTOCOL_HTTP, {}},
        {"https://127.0.0.1:1", "HTTPS", true, NET_PROTOCOL_HTTPS, {}},
        {"http://127.0.0.1:1", "gopher", false, NET_PROTOCOL_INVALID, {c_errSxkProtocol}},
        {"http://127.0.0.1:1", nullptr, false, NET_PROTOCOL_INVALID, {c_errSxkProtocol}},
        // a directory that reports a problem at construction is not kept
        {"http:///nohost", "http", false, NET_PROTOCOL_HTTP, {0xE0500005, c_errSxkConnect}},
    };
    for (const CaseT& c : cases) {
        buf()->reset();
        EXPECT_EQ(c.m_ok, m_net->ConnectOpen(c.m_address, "user", "pw", c.m_protocol))
            << c.m_address << " " << (c.m_protocol != nullptr ? c.m_protocol : "(null)");
        EXPECT_EQ(c.m_kind, m_net->m_Protocol) << c.m_address;
        EXPECT_EQ(c.m_codes, recordedCodes()) << c.m_address;
        EXPECT_EQ(c.m_ok, m_net->Connected()) << c.m_address;
        if (c.m_ok && c.m_kind >= NET_PROTOCOL_HTTP) {
            EXPECT_NE(nullptr, dynamic_cast<HTTPDirC*>(m_net->m_poDir));
        }
        if (c.m_ok && c.m_kind == NET_PROTOCOL_LOCAL) {
            EXPECT_NE(nullptr, dynamic_cast<LocalDirC*>(m_net->m_poDir));
        }
        EXPECT_TRUE(m_net->ConnectClose());
        EXPECT_FALSE(m_net->Connected());
    }
    buf()->reset();
    EXPECT_EQ("Unknown network error 0x00000000", [] {
        sxk_NetUnknownError(0);
        return testsupport::lastText();
    }());
}

TEST_F(NetTransFileTest, EachConnectOpenReplacesTheBasicAuthoriser) {
    ASSERT_TRUE(m_net->ConnectOpen("http://127.0.0.1:8", "u1", "p1", "http"));
    AuthoriserC* first = m_net->m_poBasicAuth;
    ASSERT_NE(nullptr, first);
    ASSERT_TRUE(m_net->ConnectOpen("http://127.0.0.1:8", "u2", "p2", "http"));
    ASSERT_NE(nullptr, m_net->m_poBasicAuth);
    AuthoriserC* found = nullptr;
    ASSERT_TRUE(m_net->m_poNetParam->FindAuthoriser(CRED_UserPass, &found));
    EXPECT_EQ(m_net->m_poBasicAuth, found);
    AuthoriserC* next = nullptr;
    EXPECT_FALSE(m_net->m_poNetParam->FindAuthoriser(CRED_UserPass, &next, found));
    EXPECT_EQ("u2", static_cast<SxkLocationAuthC*>(found)->username);
}

TEST_F(NetTransFileTest, TheBasicAuthoriserAnswersOnlyTheLocationsServer) {
    const SxkLocationAuthC web("http://Host.Example:8080", "user", "pw");
    const SxkLocationAuthC ftp("ftp://files.example", "user", "pw");
    const SxkLocationAuthC proxy("http://proxy.example:3128", "user", "pw", true);
    struct CaseT {
        const SxkLocationAuthC* m_auth;
        AuthDomainC m_domain;
        bool m_serves;
    };
    const CaseT cases[] = {
        {&web, AuthDomainC("realm", "host.example", 8080, AuthWWW), true},
        {&web, AuthDomainC("realm", "host.example", 80, AuthWWW), false},
        {&web, AuthDomainC("realm", "other.example", 8080, AuthWWW), false},
        {&web, AuthDomainC("realm", "host.example", 8080, AuthWWW_Proxy), false},
        {&web, AuthDomainC("FTP", "host.example", 8080, AuthFTP), false},
        {&ftp, AuthDomainC("FTP", "files.example", 21, AuthFTP), true},
        {&ftp, AuthDomainC("FTP", "files.example", 21, AuthFTP_Default), true},
        {&ftp, AuthDomainC("realm", "files.example", 21, AuthWWW), false},
        {&proxy, AuthDomainC("realm", "proxy.example", 3128, AuthWWW_Proxy), true},
        {&proxy, AuthDomainC("realm", "proxy.example", 3128, AuthWWW), false},
        {&proxy, AuthDomainC("realm", "proxy.example", 8080, AuthWWW_Proxy), false},
        {&proxy, AuthDomainC("realm", "other.example", 3128, AuthWWW_Proxy), false},
    };
    for (const CaseT& c : cases) {
        EXPECT_EQ(c.m_serves, c.m_auth->Serves(&c.m_domain))
            << c.m_domain.Host() << ":" << c.m_domain.Port() << " " << c.m_domain.AuthType();
    }
    SxkLocationAuthC asked("http://host.example:8080", "user", "pw");
    AuthDomainC stranger("realm", "evil.example", 8080, AuthWWW);
    ErrorT error = 0;
    EXPECT_EQ(nullptr, asked.GetCredentials(CRED_UserPass, &stranger, &error, nullptr));
    EXPECT_EQ(0u, error);
    AuthDomainC own("realm", "host.example", 8080, AuthWWW);
    std::unique_ptr<CredentialC> cred(asked.GetCredentials(CRED_UserPass, &own, &error, nullptr));
    ASSERT_NE(nullptr, cred);
    std::unique_ptr<char[]> header(cred->Authorization());
    EXPECT_NE(nullptr, header);
}

// A login in the proxy's URL answers that proxy's challenge once (a second
// challenge of the same proxy is a refusal), never the location's server.
TEST(NetTransFileProxyTest, TheProxyURLsLoginAnswersOnlyTheProxy) {
    SxkNetTransFileC net(NET_ACCESS_DEFAULT, "http://agent:s3cret@127.0.0.1:3128", nullptr);
    ASSERT_NE(nullptr, net.m_poProxyAuth);
    AuthDomainC proxy("realm", "127.0.0.1", 3128, AuthWWW_Proxy);
    AuthDomainC server("realm", "127.0.0.1", 3128, AuthWWW);
    ErrorT error = 0;
    EXPECT_EQ(nullptr, net.m_poProxyAuth->GetCredentials(CRED_UserPass, &server, &error, nullptr));
    EXPECT_EQ(0u, error);
    CredentialC* first = net.m_poProxyAuth->GetCredentials(CRED_UserPass, &proxy, &error, nullptr);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(nullptr, net.m_poProxyAuth->GetCredentials(CRED_UserPass, &proxy, &error, first));
    EXPECT_EQ(c_errNetCredentialsRefused, error);
    const SxkNetTransFileC plain(NET_ACCESS_DEFAULT, "http://127.0.0.1:3128", nullptr);
    EXPECT_EQ(nullptr, plain.m_poProxyAuth);
}

TEST_F(NetTransFileTest, StatusCallbacksAndEachStepStopping) {
    kittest::writeFile(m_dir + "/local/data.txt", "payload");
    kittest::writeFile(m_dir + "/remote/old.txt", "old");
    struct OpT {
        const char* m_name;
        std::vector<NetTransferStatusT> m_steps;
        std::function<bool(SxkNetTransFileC&)> m_run;  // true: the operation succeeded
    };
    const std::string dir = m_dir;
    const OpT ops[] = {
        {"send",
         {NET_STATUS_CONNECTING_TO_SERVER, NET_STATUS_CONNECTED_TO_SERVER, NET_STATUS_SENDING_FILE,
          NET_STATUS_SENT_FILE},
         [dir](SxkNetTransFileC& n) {
             return n.SendFile((dir + "/remote").c_str(), (dir + "/local/data.txt").c_str(),
                               "copy.txt", true) != 0;
         }},
        {"retrieve",
         {NET_STATUS_CONNECTING_TO_SERVER, NET_STATUS_CONNECTED_TO_SERVER,
          NET_STATUS_RETRIEVING_FILE, NET_STATUS_RETRIEVED_FILE},
         [dir](SxkNetTransFileC& n) {
             return n.RetrieveFile((dir + "/remote/old.txt").c_str(),
                                   (dir + "/local/got.txt").c_str()) == 0;
         }},
        {"remove",
         {NET_STATUS_CONNECTING_TO_SERVER, NET_STATUS_CONNECTED_TO_SERVER,
          NET_STATUS_REMOVING_FILE},
         [dir](SxkNetTransFileC& n) {
             kittest::writeFile(dir + "/remote/gone.txt", "x");
             return n.Remove(StringC((dir + "/remote/gone.txt").c_str(), StringC::CC_SYS8), false,
                             false) == 0;
         }},
    };
    for (const OpT& op : ops) {
        // Untouched: every step in order, then the close at the end.
        {
            buf()->reset();
            StatusRecorderT rec;
            m_net->AddStatusCallback(&StatusRecorderT::callback, reinterpret_cast<U64BitT>(&rec));
            ASSERT_TRUE(openLocal()) << op.m_name;
            EXPECT_TRUE(op.m_run(*m_net)) << op.m_name;
            m_net->ConnectClose();
            std::vector<NetTransferStatusT> expected = op.m_steps;
            expected.push_back(NET_STATUS_CLOSING_CONNECTION);
            expected.push_back(NET_STATUS_CLOSED_CONNECTION);
            EXPECT_EQ(expected, rec.steps()) << op.m_name;
            EXPECT_EQ(reinterpret_cast<U64BitT>(&rec), rec.context);
            EXPECT_TRUE(recordedCodes().empty()) << op.m_name;
        }
        // Each step answered false once: the connection is closed and the
        // cancel recorded.
        for (NetTransferStatusT stop : op.m_steps) {
            buf()->reset();
            StatusRecorderT rec;
            rec.stopAt = stop;
            m_net->AddStatusCallback(&StatusRecorderT::callback, reinterpret_cast<U64BitT>(&rec));
            const bool opened = openLocal();
            bool ok = opened;
            if (opened) ok = op.m_run(*m_net);
            EXPECT_FALSE(ok) << op.m_name << " stopped at " << stop;
            EXPECT_FALSE(m_net->Connected()) << op.m_name << " stopped at " << stop;
            EXPECT_EQ(c_errSxkCancelled, testsupport::lastCode()) << op.m_name << " at " << stop;
            EXPECT_EQ("Data transfer terminated (User cancelled)", testsupport::lastText());
        }
        m_net->AddStatusCallback(nullptr, 0);
    }
    buf()->reset();
    // Bytes of a copy reach the callback as counts.
    StatusRecorderT rec;
    m_net->AddStatusCallback(&StatusRecorderT::callback, reinterpret_cast<U64BitT>(&rec));
    ASSERT_TRUE(openLocal());
    ASSERT_TRUE(m_net->SendFile((m_dir + "/remote").c_str(), (m_dir + "/local/data.txt").c_str(),
                                "counted.txt", false));
    EXPECT_EQ(7u, rec.sentBytes);
    EXPECT_EQ("payload", kittest::readFile(m_dir + "/remote/counted.txt"));
    m_net->AddStatusCallback(nullptr, 0);
}

TEST_F(NetTransFileTest, SetOption) {
    struct CaseT {
        NetOptionT m_option;
        U64BitT m_value;
        int m_length;
        bool m_ok;
        ErrorT m_code;
        StreamTimeT m_timeout;
        U64BitT m_rate;
    };
    const U64BitT unlimited = RateUnlimited;
    const CaseT cases[] = {
        {NET_OPTION_CONNECT_TIMEOUT, 30, 8, true, 0, 30, unlimited},
        {NET_OPTION_CONNECT_DELAY_TIMEOUT, 31, 8, true, 0, 31, unlimited},
        {NET_OPTION_LISTEN_TIMEOUT, 32, 8, true, 0, 32, unlimited},
        {NET_OPTION_FTP_SEND_TIMEOUT, 33, 8, true, 0, 33, unlimited},
        {NET_OPTION_FTP_RECEIVE_TIMEOUT, 34, 8, true, 0, 34, unlimited},
        {NET_OPTION_CONNECT_TIMEOUT, 99, 4, true, 0, 34, unlimited},  // wrong length: no change
        {NET_OPTION_MAX_TRANSFER_RATE, 262144, 8, true, 0, 34, 262144},
        {NET_OPTION_MAX_TRANSFER_RATE, 1, 4, true, 0, 34, 262144},
        {NET_OPTION_CONNECT_RETRIES, 5, 4, true, 0, 34, 262144},
        {NET_OPTION_READ_BUFFER_SIZE, 5, 8, true, 0, 34, 262144},
        {NET_OPTION_WRITE_BUFFER_SIZE, 5, 2, true, 0, 34, 262144},
        {NET_OPTION_PRIORITY, 3, 8, true, 0, 34, 262144},
        {NET_OPTION_CONNECT_TIMEOUT, 1, 0, false, c_errSxkOptionValue, 34, 262144},
        {static_cast<NetOptionT>(12), 1, 8, false, c_errSxkUnknownOption, 34, 262144},
        {static_cast<NetOptionT>(15), 1, 8, false, c_errSxkUnknownOption, 34, 262144},
        {static_cast<NetOptionT>(40), 1, 8, false, c_errSxkUnknownOption, 34, 262144},
        {static_cast<NetOptionT>(-1), 1, 8, false, c_errSxkUnknownOption, 34, 262144},
        {static_cast<NetOptionT>(0x7FFFFFFF), 1, 8, false, c_errSxkUnknownOption, 34, 262144},
    };
    for (const CaseT& c : cases) {
        buf()->reset();
        EXPECT_EQ(c.m_ok, m_net->SetOption(c.m_option, &c.m_value, c.m_length)) << c.m_option;
        EXPECT_EQ(c.m_code, testsupport::lastCode()) << c.m_option;
        EXPECT_EQ(c.m_timeout, m_net->m_poPrefs->Timeout()) << c.m_option;
        EXPECT_EQ(c.m_rate, m_net->m_poPrefs->maxrate) << c.m_option;
    }
    buf()->reset();
    EXPECT_FALSE(m_net->SetOption(NET_OPTION_PRIORITY, nullptr, 8));
    EXPECT_EQ(c_errSxkOptionValue, testsupport::lastCode());
    const U8BitT on = 1;
    EXPECT_TRUE(m_net->SetOption(NET_OPTION_IGNORE_RM_FAILURES, &on, 1));
    EXPECT_TRUE(m_net->m_IgnoreRmFailures);
    const U8BitT off = 0;
    EXPECT_TRUE(m_net->SetOption(NET_OPTION_IGNORE_RM_FAILURES, &off, 8));  // wrong length
    EXPECT_TRUE(m_net->m_IgnoreRmFailures);
    const StringC pool("pool", StringC::CC_ASCII);
    EXPECT_TRUE(m_net->SetOption(NET_OPTION_BANDWIDTH_POOL, &pool, 8));
}

TEST_F(NetTransFileTest, SendFileNames) {
    struct CaseT {
        const char* m_remotedir;
        const char* m_local;
        const char* m_remote;
        const char* m_copy;
    };
    const CaseT cases[] = {
        {"/up", "data.txt", nullptr, "copy data.txt /up/data.txt"},
        {"/up/", "data.txt", nullptr, "copy data.txt /up/data.txt"},
        {"/up", "sub/data.txt", nullptr, "copy sub/data.txt /up/sub/data.txt"},
        {"/up", "/tmp/x/data.txt", "other.txt", "copy /tmp/x/data.txt /up/other.txt"},
    };
    for (const CaseT& c : cases) {
        FakeDirC* dir = fake();
        dir->existing.insert("/up");
        dir->existing.insert("/up/sub");
        StatusRecorderT rec;
        m_net->AddStatusCallback(&StatusRecorderT::callback, reinterpret_cast<U64BitT>(&rec));
        EXPECT_TRUE(m_net->SendFile(c.m_remotedir, c.m_local, c.m_remote, false));
        EXPECT_EQ(c.m_copy, dir->calls.back());
        ASSERT_EQ(2u, rec.names.size());
        EXPECT_EQ(c.m_local, rec.names[0]);
        EXPECT_EQ(std::string(c.m_copy).substr(std::string(c.m_copy).rfind(' ') + 1), rec.names[1]);
        m_net->AddStatusCallback(nullptr, 0);
        m_net->ConnectClose();
    }
    // Folders are made parents first, each asked once.
    FakeDirC* dir = fake();
    EXPECT_TRUE(m_net->SendFile("/a/b", "f", nullptr, false));
    const std::vector<std::string> made = {"isdir /a/b", "isdir /a", "mkdir /a", "mkdir /a/b",
                                           "copy f /a/b/f"};
    EXPECT_EQ(made, dir->calls);
    // Not connected.
    m_net->ConnectClose();
    buf()->reset();
    EXPECT_FALSE(m_net->SendFile("/up", "f", nullptr, false));
    EXPECT_EQ(std::vector<ErrorT>{c_errSxkConnect}, recordedCodes());
    EXPECT_FALSE(m_net->MakeDirIfNot("/x"));
    fake();
    buf()->reset();
    EXPECT_TRUE(m_net->MakeDirIfNot(""));
    EXPECT_FALSE(m_net->MakeDirIfNot(nullptr));
    EXPECT_EQ(std::vector<ErrorT>{c_errNoOutPointer}, recordedCodes());
}

TEST_F(NetTransFileTest, SpaceChecks) {
    kittest::writeFile(m_dir + "/big.bin", std::string(1000, 'b'));
    const std::string big = m_dir + "/big.bin";
    struct CaseT {
        LongLongT m_free;
        bool m_ok;
        std::vector<ErrorT> m_codes;
    };
    const CaseT cases[] = {
        {999, false, {c_errSxkDiskSpace}},  // a quota smaller than the file
        {1000, true, {}},
        {0, true, {}},   // nothing known
        {-1, true, {}},  // unknown
    };
    for (const CaseT& c : cases) {
        buf()->reset();
        FakeDirC* dir = fake();
        dir->existing.insert("/up");
        dir->diskFree = c.m_free;
        EXPECT_EQ(c.m_ok, m_net->SendFile("/up", big.c_str(), "big.bin", true) != 0) << c.m_free;
        EXPECT_EQ(c.m_codes, recordedCodes()) << c.m_free;
        EXPECT_EQ(c.m_ok, dir->calls.back() == "copy " + big + " /up/big.bin") << c.m_free;
        // The same check over a folder: the sum of its files.
        buf()->reset();
        EXPECT_EQ(c.m_ok ? 1 : 0, m_net->SendDir("/up", m_dir.c_str(), false)) << c.m_free;
        EXPECT_EQ(c.m_codes, recordedCodes()) << c.m_free;
        m_net->ConnectClose();
    }
    // Unchecked sends make no space question.
    FakeDirC* dir = fake();
    dir->existing.insert("/up");
    dir->diskFree = 1;
    EXPECT_TRUE(m_net->SendFile("/up", big.c_str(), "big.bin", false));
    for (const std::string& call : dir->calls) EXPECT_NE(0u, call.rfind("df ", 0)) << call;
    // Retrieval: a remote file larger than the local free space.
    dir->length = std::numeric_limits<LongLongT>::max();
    buf()->reset();
    EXPECT_EQ(c_errSxkDiskSpace, m_net->RetrieveFile("/up/huge", (m_dir + "/huge").c_str()));
    dir->length = 10;
    EXPECT_EQ(0u, m_net->RetrieveFile("/up/small", (m_dir + "/small").c_str()));
}

TEST_F(NetTransFileTest, FolderSends) {
    const std::string empty = m_dir + "/empty";
    std::filesystem::create_directories(empty);
    const std::string tree = m_dir + "/tree";
    kittest::writeFile(tree + "/a.txt", "a");
    kittest::writeFile(tree + "/sub/b.txt", "bb");
    kittest::writeFile(tree + "/sub/deeper/c.txt", "ccc");
    FakeDirC* dir = fake();
    dir->existing.insert("/up");
    // An empty folder sends nothing and says so when nothing else did.
    EXPECT_EQ(0, m_net->SendDir("/up", empty.c_str(), true));
    EXPECT_EQ(std::vector<ErrorT>{c_errSxkTransfer}, recordedCodes());
    EXPECT_EQ("Error transferring data (Network error?)", testsupport::lastText());
    buf()->reset();
    // Recursive or not, with or without a trailing '/'.
    EXPECT_EQ(3, m_net->SendDir("/up", (tree + "/").c_str(), true));
    EXPECT_TRUE(recordedCodes().empty());
    std::set<std::string> copies;
    for (const std::string& c : dir->calls) {
        if (c.rfind("copy ", 0) == 0) copies.insert(c);
    }
    const std::set<std::string> expected = {
        "copy " + tree + "/a.txt /up/a.txt", "copy " + tree + "/sub/b.txt /up/sub/b.txt",
        "copy " + tree + "/sub/deeper/c.txt /up/sub/deeper/c.txt"};
    EXPECT_EQ(expected, copies);
    dir->calls.clear();
    EXPECT_EQ(1, m_net->SendDir("/up", tree.c_str(), false));
    // The first failure stops the walk; the directory's entry stays the last.
    dir->failCopy = {"/up/sub/b.txt"};
    FileNameArrayC list(true);
    for (const char* n : {"a.txt", "sub/b.txt", "sub/deeper/c.txt"}) {
        list.add(new FileNameC(StringC(n, StringC::CC_ASCII)));
    }
    buf()->reset();
    const long sent = m_net->SendFileArray(&list, "/up", tree.c_str());
    EXPECT_EQ(1, sent);
    EXPECT_EQ((std::vector<ErrorT>{0xE0500452, c_errSxkTransfer}), recordedCodes());
}

TEST_F(NetTransFileTest, RemoveDirOrderAndTheNotFoundRule) {
    FakeDirC* dir = fake();
    dir->existing = {"/up"};
    dir->tree["/up"] = {"f1", "a/", "b/"};
    dir->tree["/up/a"] = {"f2", "deep/"};
    dir->tree["/up/a/deep"] = {"f3"};
    EXPECT_EQ(0u, m_net->RemoveDir(StringC("/up", StringC::CC_ASCII), StringC(), true, false));
    std::vector<std::string> removals;
    for (const std::string& c : dir->calls) {
        if (c.rfind("rm", 0) == 0) removals.push_back(c);
    }
    // Files first, then folders deepest first, the folder itself last.
    const std::vector<std::string> expected = {"rm /up/f1",       "rm /up/a/f2",  "rm /up/a/deep/f3",
                                               "rmdir /up/b",     "rmdir /up/a/deep",
                                               "rmdir /up/a",     "rmdir /up"};
    EXPECT_EQ(expected, removals);
    EXPECT_TRUE(recordedCodes().empty());

    struct CaseT {
        const char* m_name;
        ErrorT m_isDir;  // the directory's answer once the folder is asked about again
        ErrorT m_result;
    };
    const CaseT cases[] = {
        {"gone (ENOENT)", errnoResult(ENOENT), 0},
        {"gone (HTTP 404)", 0xE0500194, 0},
        {"unreachable", 0xE0500013, c_errSxkRemove},
        {"still there", 0, c_errSxkRemove},
    };
    for (const CaseT& c : cases) {
        m_net->ConnectClose();
        buf()->reset();
        FakeDirC* d = fake();
        d->tree["/up"] = {"f1"};
        d->failRemove = {"/up/f1"};
        d->isDirAnswer = c.m_isDir;
        if (c.m_isDir == 0) d->existing.insert("/up");
        EXPECT_EQ(c.m_result,
                  m_net->RemoveDir(StringC("/up", StringC::CC_ASCII), StringC(), true, false))
            << c.m_name;
    }
    // A failing listing stays the result and nothing is removed.
    m_net->ConnectClose();
    buf()->reset();
    FakeDirC* d = fake();
    d->listFails = {"/up"};
    d->existing.insert("/up");
    EXPECT_EQ(0xE0500111u, m_net->RemoveDir(StringC("/up", StringC::CC_ASCII), StringC(), true,
                                            false));
    for (const std::string& c : d->calls) EXPECT_NE(0u, c.rfind("rm", 0)) << c;
}

TEST_F(NetTransFileTest, RemovalFailuresStopUnlessIgnored) {
    for (const bool ignore : {false, true}) {
        m_net->ConnectClose();
        buf()->reset();
        const U8BitT flag = ignore;
        m_net->SetOption(NET_OPTION_IGNORE_RM_FAILURES, &flag, 1);
        FakeDirC* dir = fake();
        dir->failRemove = {"/up/f1", "/up/a"};
        FileNameArrayC files(true);
        for (const char* n : {"f1", "f2"}) files.add(new FileNameC(StringC(n, StringC::CC_ASCII)));
        FileNameArrayC dirs(true);
        for (const char* n : {"b", "a"}) dirs.add(new FileNameC(StringC(n, StringC::CC_ASCII)));
        const StringC up("/up", StringC::CC_ASCII);
        EXPECT_EQ(c_errSxkRemove, m_net->RemoveFileArray(&files, up, false));
        EXPECT_EQ(ignore ? 0u : c_errSxkRemove, m_net->RemoveDirArray(&dirs, up, false));
        std::vector<std::string> removals;
        for (const std::string& c : dir->calls) removals.push_back(c);
        const std::vector<std::string> expected =
            ignore ? std::vector<std::string>{"rm /up/f1", "rm /up/f2", "rmdir /up/b", "rmdir /up/a",
                                              "rmdir /up"}
                   : std::vector<std::string>{"rm /up/f1", "rmdir /up/b", "rmdir /up/a"};
        EXPECT_EQ(expected, removals) << ignore;
    }
}

TEST_F(NetTransFileTest, ListingsAndFolderQuestions) {
    kittest::writeFile(m_dir + "/loc/x.txt", "x");
    kittest::writeFile(m_dir + "/loc/s/y.txt", "y");
    FakeDirC* dir = fake();
    dir->tree["/up"] = {"f1", "a/"};
    dir->tree["/up/a"] = {"f2"};
    SxkNetFileListSinkC sink;
    EXPECT_EQ(0u, m_net->ListDir(StringC("/up", StringC::CC_ASCII), StringC(), &sink, true));
    ASSERT_EQ(2u, sink.GetFileList()->size());
    EXPECT_EQ("f1", kittest::text((*sink.GetFileList())[0]));
    EXPECT_EQ("a/f2", kittest::text((*sink.GetFileList())[1]));
    // A local folder's names, relative.
    SxkNetFileListSinkC local;
    EXPECT_EQ(0u, m_net->ListDir(StringC("/up", StringC::CC_ASCII),
                                 StringC((m_dir + "/loc").c_str(), StringC::CC_SYS8), &local, true));
    std::set<std::string> names;
    for (size_t i = 0; i < local.GetFileList()->size(); ++i) {
        names.insert(kittest::text((*local.GetFileList())[i]));
    }
    EXPECT_EQ((std::set<std::string>{"x.txt", "s/y.txt"}), names);
    dir->existing.insert("/up");
    EXPECT_TRUE(m_net->ExistDir(StringC("/up", StringC::CC_ASCII)));
    EXPECT_FALSE(m_net->ExistDir(StringC("/none", StringC::CC_ASCII)));
    EXPECT_EQ(0u, m_net->RenameDir(StringC("/up/a", StringC::CC_ASCII),
                                   StringC("/up/b", StringC::CC_ASCII), false));
    EXPECT_EQ("mvdir /up/a /up/b", dir->calls.back());
    m_net->ConnectClose();
    // Without a connection nothing is touched.
    buf()->reset();
    EXPECT_FALSE(m_net->ExistDir(StringC("/up", StringC::CC_ASCII)));
    EXPECT_EQ(c_errSxkConnect, m_net->RenameDir(StringC("/a", StringC::CC_ASCII),
                                                StringC("/b", StringC::CC_ASCII), false));
    EXPECT_EQ(c_errSxkConnect, m_net->Remove(StringC("/a", StringC::CC_ASCII), false, false));
    EXPECT_EQ(c_errSxkConnect, m_net->RetrieveFile("/a", "/tmp/never"));
}

TEST_F(NetTransFileTest, LocalLocationEndToEnd) {
    kittest::writeFile(m_dir + "/src/one.txt", "1");
    kittest::writeFile(m_dir + "/src/two/three.txt", "333");
    ASSERT_TRUE(openLocal());
    const std::string remote = m_dir + "/remote";
    EXPECT_EQ(2, m_net->SendDir(remote.c_str(), (m_dir + "/src").c_str(), true));
    EXPECT_EQ("333", kittest::readFile(remote + "/two/three.txt"));
    EXPECT_EQ(0u, m_net->RetrieveFile((remote + "/one.txt").c_str(), (m_dir + "/back").c_str()));
    EXPECT_EQ("1", kittest::readFile(m_dir + "/back"));
    EXPECT_EQ(0u, m_net->RemoveDir(StringC(remote.c_str(), StringC::CC_SYS8), StringC(), true,
                                   false));
    EXPECT_FALSE(std::filesystem::exists(remote));
    // Removing the folder again: it is not found, which counts as done.
    EXPECT_EQ(0u, m_net->RemoveDir(StringC(remote.c_str(), StringC::CC_SYS8), StringC(), true,
                                   false));
}

}  // namespace
