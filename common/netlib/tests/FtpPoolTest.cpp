// Pooled FTP control connections and the users they logged in as: an idle
// anonymous connection serves the next request without a user, a named
// login only later requests of the same user.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "common/netlib/FTPC.h"
#include "common/netlib/BasicCredentialC.h"
#include "common/netlib/HTTPC.h"
#include "common/netlib/PersistentConnectionPoolC.h"
#include "common/netlib/URLC.h"
#include "common/netlib/tests/FtpTestSupport.h"
#include "common/testsupport/servers/PyFtpC.h"

namespace {

class FtpPoolTest : public ftptest::FtpFixture {
protected:
    // A logged-in connection from the pool for the URL (its user name is
    // the pool's key), with the credential when given; handed back idle.
    FTPC* takeAndGiveBack(const std::string& p_Url, CredentialC* p_Creds = nullptr) {
        URLC url(p_Url.c_str(), nullptr);
        ErrorT error = 0;
        PersistentConnectionPoolC* pool = HTTPC::PersistentConnections();
        PersistC* got = pool->GetStream(&url, nullptr, nullptr, &m_param, p_Creds, nullptr, &error);
        EXPECT_NE(got, nullptr) << std::hex << error;
        FTPC* ftp = static_cast<FTPC*>(got);
        if (ftp == nullptr) return nullptr;
        ftp->SetWatcher(&m_watcher);
        const time_t end = time(nullptr) + 20;
        while (ftp->State() == FtpWaiting && time(nullptr) < end) StreamRegistryC::Poll();
        EXPECT_EQ(ftp->State(), FtpConn) << p_Url;
        ftp->SetWatcher(nullptr);
        pool->DoneStream(ftp);
        return ftp;
    }
    static size_t count(const std::string& p_Text, const std::string& p_Line) {
        size_t n = 0;
        for (size_t at = p_Text.find(p_Line); at != std::string::npos; at = p_Text.find(p_Line, at + 1)) ++n;
        return n;
    }
    NetParamC m_param;
    nettest::RecordingWatcher m_watcher{SN_Error | SN_Close};
};

TEST_F(FtpPoolTest, AnonymousAndNamedLoginsServeOnlyTheirOwn) {
    DAEMON_REQUIRED("pyftpdlib");
    testsupport::PyFtpC server;
    ASSERT_TRUE(server.Start("agent", "s3cret")) << server.Log();
    const std::string port = std::to_string(server.Port());
    const std::string anonymous = server.Url("/");
    const std::string agent = "ftp://agent@127.0.0.1:" + port + "/";
    BasicCredentialC agentLogin(nullptr, "agent", "s3cret");

    FTPC* anon = takeAndGiveBack(anonymous);
    ASSERT_NE(anon, nullptr);
    EXPECT_EQ(takeAndGiveBack(anonymous), anon) << "a request without a user takes the anonymous one";

    FTPC* named = takeAndGiveBack(agent, &agentLogin);
    ASSERT_NE(named, nullptr);
    EXPECT_NE(named, anon) << "a named request does not take the anonymous login";
    EXPECT_EQ(takeAndGiveBack(agent, &agentLogin), named) << "its own user takes it again";
    EXPECT_EQ(takeAndGiveBack(anonymous), anon) << "a request without a user never takes a named login";

    // The anonymous user named in the URL is the anonymous login.
    BasicCredentialC anonLogin(nullptr, "anonymous", "guest@");
    EXPECT_EQ(takeAndGiveBack("ftp://anonymous@127.0.0.1:" + port + "/", &anonLogin), anon);

    // Another user's request gets a connection of its own (which the server
    // refuses: it knows no such user).
    BasicCredentialC otherLogin(nullptr, "other", "pw");
    URLC url(("ftp://other@127.0.0.1:" + port + "/").c_str(), nullptr);
    ErrorT error = 0;
    PersistC* got = HTTPC::PersistentConnections()->GetStream(&url, nullptr, nullptr, &m_param,
                                                              &otherLogin, nullptr, &error);
    ASSERT_NE(got, nullptr);
    FTPC* other = static_cast<FTPC*>(got);
    EXPECT_NE(other, named);
    EXPECT_NE(other, anon);
    other->SetWatcher(&m_watcher);
    const time_t end = time(nullptr) + 20;
    while (other->State() != FtpBad && time(nullptr) < end) StreamRegistryC::Poll();
    EXPECT_EQ(m_watcher.lastParam(SN_Error), static_cast<long>(c_errFtpNoLogin));
    other->SetWatcher(nullptr);

    const std::string sent = server.Commands();
    EXPECT_EQ(count(sent, "USER anonymous\n"), 1u) << sent;
    EXPECT_EQ(count(sent, "USER agent\n"), 1u) << sent;
    EXPECT_EQ(count(sent, "USER other\n"), 1u) << sent;
    EXPECT_EQ(sent.find("s3cret"), std::string::npos) << "the server log shows no password";
}

}  // namespace
