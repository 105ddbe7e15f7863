#include <gtest/gtest.h>

#include <unistd.h>

#include <ctime>
#include <string>

#include "common/netlib/BasicCredentialC.h"
#include "common/netlib/FTPC.h"
#include "common/netlib/HTTPC.h"
#include "common/netlib/NetParamC.h"
#include "common/netlib/PersistentConnectionPoolC.h"
#include "common/netlib/StreamRegistryC.h"
#include "common/netlib/URLC.h"
#include "common/netlib/tests/NetTestSupport.h"
#include "common/testsupport/servers/PyFtpC.h"
#include "common/testsupport/servers/VsftpdC.h"

namespace {

// The FTP engine registered with the pool for each test.
class FtpControlTest : public nettest::RegistryTest {
protected:
    void SetUp() override {
        nettest::RegistryTest::SetUp();
        StreamRegistryC::Initialise(250, nullptr);
        PersistentConnectionPoolC::SetBuilder(21, &FTPC::Build);
    }
    void TearDown() override {
        if (PersistentConnectionPoolC* pool = HTTPC::PersistentConnectionsWeakRef()) delete pool;
        PersistentConnectionPoolC::SetBuilder(21, nullptr);
        StreamRegistryC::Terminate();
        nettest::RegistryTest::TearDown();
    }
    // A logged-in (or failed) connection for the URL.
    FTPC* connect(const std::string& p_Url, CredentialC* p_Creds = nullptr) {
        URLC url(p_Url.c_str(), nullptr);
        ErrorT error = 0;
        PersistC* made = HTTPC::PersistentConnections()->GetStream(&url, nullptr, nullptr, &m_param,
                                                                   p_Creds, nullptr, &error);
        EXPECT_NE(made, nullptr) << std::hex << error;
        FTPC* ftp = static_cast<FTPC*>(made);
        if (ftp != nullptr) {
            ftp->SetWatcher(&m_watcher);
            await(ftp);
        }
        return ftp;
    }
    // Runs the poll loop until the connection is no longer waiting (20 s at most).
    void await(FTPC* p_Ftp) {
        const time_t end = time(nullptr) + 20;
        while (p_Ftp->State() == FtpWaiting && time(nullptr) < end) StreamRegistryC::Poll();
    }
    // Runs it until the connection has failed; the code reported.
    long awaitFailure(FTPC* p_Ftp) {
        const time_t end = time(nullptr) + 20;
        while (p_Ftp->State() != FtpBad && time(nullptr) < end) StreamRegistryC::Poll();
        EXPECT_EQ(p_Ftp->State(), FtpBad);
        return m_watcher.lastParam(SN_Error);
    }

    NetParamC m_param;
    nettest::RecordingWatcher m_watcher{SN_Error | SN_Close};
};

TEST_F(FtpControlTest, AnonymousLoginAndDirectoryCommandsAgainstVsftpd) {
    DAEMON_REQUIRED("vsftpd");
    if (geteuid() != 0) GTEST_SKIP() << "vsftpd needs root";
    testsupport::VsftpdC server;
    ASSERT_TRUE(server.Start()) << server.Log() << server.ErrorLog();
    FTPC* ftp = connect(server.Url("/"));
    ASSERT_NE(ftp, nullptr);
    ASSERT_EQ(ftp->State(), FtpConn) << server.ErrorLog();
    EXPECT_STREQ(ftp->CurrentDirectory(), "/");
    EXPECT_STREQ(ftp->first_hop.User(), "anonymous");
    ftp->Mkdir("upload/a \"q\" dir");
    await(ftp);
    EXPECT_EQ(ftp->Response(), 2);
    EXPECT_STREQ(ftp->ResponseString(), "/upload/a \"q\" dir");  // the doubled quotes read as one
    ftp->Chdir("upload/a \"q\" dir");
    await(ftp);
    EXPECT_EQ(ftp->State(), FtpConn);
    EXPECT_STREQ(ftp->CurrentDirectory(), "/upload/a \"q\" dir");
    ftp->Chdir("/nowhere");
    await(ftp);
    EXPECT_EQ(ftp->State(), FtpConn);  // a refused CWD leaves it idle
    EXPECT_EQ(ftp->Response(), 5);
    ftp->Chdir("/upload");
    await(ftp);
    ftp->Rmdir("a \"q\" dir");
    await(ftp);
    EXPECT_EQ(ftp->Response(), 2);
    ftp->Delete("missing.txt");
    await(ftp);
    EXPECT_EQ(ftp->Response(), 5);
    EXPECT_TRUE(ftp->Reuseable());
    // A line break in an argument is refused before anything is sent.
    ftp->Mkdir("x\r\nRMD upload");
    EXPECT_EQ(ftp->State(), FtpBad);
    EXPECT_EQ(m_watcher.lastParam(SN_Error), static_cast<long>(c_errFtpBadArgument));
    EXPECT_FALSE(ftp->Reuseable());
}

TEST_F(FtpControlTest, NamedUsersAndRefusedLogins) {
    DAEMON_REQUIRED("pyftpdlib");
    testsupport::PyFtpC server;
    ASSERT_TRUE(server.Start("agent", "s3cret")) << server.Log();
    BasicCredentialC good(nullptr, "agent", "s3cret");
    FTPC* ftp = connect(server.Url("/"), &good);
    ASSERT_NE(ftp, nullptr);
    ASSERT_EQ(ftp->State(), FtpConn) << server.Log();
    EXPECT_STREQ(ftp->first_hop.User(), "agent");
    ftp->Mkdir("made");
    await(ftp);
    EXPECT_EQ(ftp->Response(), 2);
    // A refused login is tried once, then fails instead of asking for ever.
    BasicCredentialC bad(nullptr, "agent", "wrong");
    FTPC* refused = connect(server.Url("/"), &bad);
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(awaitFailure(refused), static_cast<long>(c_errFtpNoLogin));
}

TEST_F(FtpControlTest, ARefusingGreetingFails) {
    DAEMON_REQUIRED("pyftpdlib");
    testsupport::PyFtpC server;
    ASSERT_TRUE(server.Start("agent", "s3cret", "banner-421")) << server.Log();
    FTPC* ftp = connect(server.Url("/"));
    ASSERT_NE(ftp, nullptr);
    EXPECT_EQ(awaitFailure(ftp), static_cast<long>(c_errFtpGreeting));
}

TEST(FtpControl, CommandTable) {
    EXPECT_STREQ(FTPC::Commands[FTP_Null], "");
    EXPECT_STREQ(FTPC::Commands[FTP_AllocateSpace], "ALLO");
    EXPECT_STREQ(FTPC::Commands[FTP_Passive], "PASV");
    EXPECT_STREQ(FTPC::Commands[FTP_Restart], "REST");
    EXPECT_STREQ(FTPC::Commands[FTP_User], "USER");
    EXPECT_EQ(FTPC::Commands[FTP_Max_Command], nullptr);
    EXPECT_EQ(FTP_Max_Command, 25);
    EXPECT_EQ(FTPC::AnonymousPassword(), "anonymous@");
}

}  // namespace
