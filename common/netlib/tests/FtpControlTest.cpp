#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <string>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/netlib/BasicCredentialC.h"
#include "common/netlib/FTPC.h"
#include "common/netlib/FTPDataC.h"
#include "common/netlib/FTPGetC.h"
#include "common/netlib/HTTPBasicAuthC.h"
#include "common/netlib/HTTPC.h"
#include "common/netlib/NetParamC.h"
#include "common/netlib/PersistentConnectionPoolC.h"
#include "common/netlib/StreamRegistryC.h"
#include "common/netlib/URLC.h"
#include "common/netlib/URLProxyC.h"
#include "common/netlib/tests/FtpTestSupport.h"
#include "common/testsupport/servers/PyFtpC.h"
#include "common/testsupport/servers/VsftpdC.h"

namespace {

// The FTP engine registered with the pool for each test.
class FtpControlTest : public ftptest::FtpFixture {
protected:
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
    FTPTEST_START_VSFTPD(server);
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

// A login through an authoriser of the transfer parameters: it takes the
// held (anonymous) credential over and answers with its own; asked again
// after a refusal, it refuses, and the connection fails with its code.
TEST_F(FtpControlTest, LoginsThroughAnAuthoriser) {
    DAEMON_REQUIRED("pyftpdlib");
    testsupport::PyFtpC server;
    ASSERT_TRUE(server.Start("agent", "s3cret")) << server.Log();
    const struct {
        const char* m_password;
        FtpStateT m_state;
        long m_error;
    } cases[] = {
        {"s3cret", FtpConn, 0},
        {"wrong", FtpBad, static_cast<long>(c_errNetCredentialsRefused)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_password);
        NetParamC param;
        param.AddAuthoriser(new HTTPBasicAuthC("agent", c.m_password), ITEM_DELETABLE);
        m_watcher.events.clear();
        URLC url(server.Url("/").c_str(), nullptr);
        ErrorT error = 0;
        FTPC* ftp = static_cast<FTPC*>(HTTPC::PersistentConnections()->GetStream(
            &url, nullptr, nullptr, &param, nullptr, nullptr, &error));
        ASSERT_NE(ftp, nullptr) << std::hex << error;
        ftp->SetWatcher(&m_watcher);
        const time_t end = time(nullptr) + 20;
        while ((ftp->State() == FtpWaiting || ftp->State() == FtpLogin) && time(nullptr) < end) {
            StreamRegistryC::Poll();
        }
        EXPECT_EQ(ftp->State(), c.m_state) << server.Log();
        EXPECT_EQ(m_watcher.lastParam(SN_Error), c.m_error);
        if (c.m_state == FtpConn) {
            EXPECT_STREQ(ftp->first_hop.User(), "agent");
        }
        ftp->SetWatcher(nullptr);
        ftp->Destroy();
    }
}

TEST_F(FtpControlTest, ARefusingGreetingFails) {
    DAEMON_REQUIRED("pyftpdlib");
    testsupport::PyFtpC server;
    ASSERT_TRUE(server.Start("agent", "s3cret", "banner-421")) << server.Log();
    FTPC* ftp = connect(server.Url("/"));
    ASSERT_NE(ftp, nullptr);
    EXPECT_EQ(awaitFailure(ftp), static_cast<long>(c_errFtpGreeting));
}

using ftptest::TransferWatcherC;
using ftptest::runTransfer;

TEST_F(FtpControlTest, UploadDownloadAndListingOverPassiveDataConnections) {
    FTPTEST_START_VSFTPD(server);
    FTPC* ftp = connect(server.Url("/"));
    ASSERT_NE(ftp, nullptr);
    ASSERT_EQ(ftp->State(), FtpConn);
    for (size_t size : {size_t{0}, size_t{1}, size_t{16383}, size_t{16385}}) {
        SCOPED_TRACE(size);
        std::string body(size, '\0');
        for (size_t i = 0; i < size; ++i) body[i] = static_cast<char>(i * 7 + 3);
        const std::string name = "upload/f" + std::to_string(size) + ".bin";
        TransferWatcherC up;
        up.m_out = body;
        runTransfer(ftp, ftp->PutFile(name.c_str()), up);
        EXPECT_EQ(ftp->State(), FtpConn) << ftp->ResponseString() << " " << up.m_written;
        EXPECT_EQ(ftp->Response(), 2);
        EXPECT_TRUE(testsupport::DaemonC::readText(server.Root() + "/" + name) == body);
        EXPECT_EQ(access((server.Root() + "/" + name).c_str(), F_OK), 0);

        TransferWatcherC down;
        runTransfer(ftp, ftp->GetFile(name.c_str()), down);
        EXPECT_EQ(ftp->State(), FtpConn);
        EXPECT_EQ(ftp->Response(), 2);
        EXPECT_EQ(down.m_in.size(), body.size()) << ftp->ResponseString();
        EXPECT_TRUE(down.m_in == body);
        EXPECT_EQ(down.m_announced, static_cast<sxoff_t>(size));  // from SIZE, before the data
    }
    TransferWatcherC list;
    runTransfer(ftp, ftp->Lsdir("upload/"), list);
    EXPECT_NE(list.m_in.find("f16385.bin"), std::string::npos) << list.m_in;
    // A refused download fails the connection with the refusal.
    TransferWatcherC missing;
    FTPDataC* data = ftp->GetFile("upload/none.bin");
    ASSERT_NE(data, nullptr);
    data->SetWatcher(&missing);
    EXPECT_EQ(awaitFailure(ftp), static_cast<long>(c_errFtpRefused));
}

TEST_F(FtpControlTest, ABoundDownloadStreamRunsOnItsControlConnection) {
    FTPTEST_START_VSFTPD(server);
    const std::string body(20000, 'b');
    ASSERT_TRUE(cmntest::writeFile(server.Root() + "/A b.txt", body));
    ASSERT_EQ(chmod((server.Root() + "/A b.txt").c_str(), 0644), 0);
    URLC url(server.Url("/").c_str(), nullptr);
    ErrorT error = 0;
    FTPC* ftp = static_cast<FTPC*>(HTTPC::PersistentConnections()->GetStream(
        &url, nullptr, nullptr, &m_param, nullptr, nullptr, &error));
    ASSERT_NE(ftp, nullptr);
    TransferWatcherC watcher;
    FTPGetC* get = new FTPGetC(ftp, "/%41%20b.txt", &watcher);
    EXPECT_STREQ(get->File(), "A b.txt");
    const time_t end = time(nullptr) + 20;
    while (!watcher.m_done && ftp->State() != FtpBad && time(nullptr) < end) StreamRegistryC::Poll();
    EXPECT_TRUE(watcher.m_in == body) << watcher.m_in.size();
    EXPECT_EQ(watcher.m_announced, static_cast<sxoff_t>(body.size()));
    get->Destroy();
    while (ftp->State() == FtpWaiting && time(nullptr) < end) StreamRegistryC::Poll();
    EXPECT_EQ(ftp->State(), FtpConn);
    EXPECT_EQ(ftp->Response(), 2);
    EXPECT_EQ(ftp->data, nullptr);
}

// Polls until the download stream's watcher saw its end.
void awaitDownload(TransferWatcherC& p_Watcher) {
    const time_t end = time(nullptr) + 30;
    while (!p_Watcher.m_done && time(nullptr) < end) StreamRegistryC::Poll();
}

TEST_F(FtpControlTest, UrlDownloadsOfFtpLocations) {
    FTPTEST_START_VSFTPD(server);
    const std::string body(20000, 'u');
    ASSERT_TRUE(cmntest::writeFile(server.Root() + "/u v.bin", body));
    ASSERT_EQ(chmod((server.Root() + "/u v.bin").c_str(), 0644), 0);
    URLC url(server.Url("/u%20v.bin").c_str(), nullptr);
    TransferWatcherC watcher;
    URLGetC* get = new URLGetC(&url, &watcher, &m_param, nullptr);
    ASSERT_EQ(get->ErrorCode(), 0u);
    awaitDownload(watcher);
    EXPECT_TRUE(watcher.m_in == body) << watcher.m_in.size();
    EXPECT_EQ(watcher.m_error, 0);
    get->Destroy();
    // A missing file is an error, not an empty download.
    URLC missing(server.Url("/absent.bin").c_str(), nullptr);
    TransferWatcherC refused;
    get = new URLGetC(&missing, &refused, &m_param, nullptr);
    if (get->ErrorCode() == 0) awaitDownload(refused);
    EXPECT_TRUE(refused.m_in.empty());
    EXPECT_TRUE(get->ErrorCode() != 0 || refused.m_error != 0);
    get->Destroy();
}

// The user name and password of the URL log in.
TEST_F(FtpControlTest, UrlDownloadsLogInWithTheUrlsCredential) {
    DAEMON_REQUIRED("pyftpdlib");
    testsupport::PyFtpC server;
    ASSERT_TRUE(server.Start("agent", "s3cret")) << server.Log();
    ASSERT_TRUE(cmntest::writeFile(server.Root() + "/a.txt", "named"));
    std::string at = server.Url("/a.txt");
    at.insert(strlen("ftp://"), "agent:s3cret@");
    URLC url(at.c_str(), nullptr);
    TransferWatcherC watcher;
    URLGetC* get = new URLGetC(&url, &watcher, &m_param, nullptr);
    ASSERT_EQ(get->ErrorCode(), 0u) << server.Log();
    awaitDownload(watcher);
    EXPECT_EQ(watcher.m_in, "named") << server.Log();
    get->Destroy();
}

// A user name without a password is no credential: the login is anonymous
// (the server's command log shows which user logged in).
TEST_F(FtpControlTest, UrlDownloadsWithAUserNameOnlyLogInAnonymously) {
    DAEMON_REQUIRED("pyftpdlib");
    testsupport::PyFtpC server;
    ASSERT_TRUE(server.Start("agent", "s3cret")) << server.Log();
    ASSERT_TRUE(cmntest::writeFile(server.Root() + "/a.txt", "public"));
    std::string at = server.Url("/a.txt");
    at.insert(strlen("ftp://"), "agent@");
    URLC url(at.c_str(), nullptr);
    TransferWatcherC watcher;
    URLGetC* get = new URLGetC(&url, &watcher, &m_param, nullptr);
    ASSERT_EQ(get->ErrorCode(), 0u) << server.Log();
    awaitDownload(watcher);
    EXPECT_EQ(watcher.m_in, "public") << server.Log();
    get->Destroy();
    const std::string sent = server.Commands();
    EXPECT_NE(sent.find("USER anonymous\n"), std::string::npos) << sent;
    EXPECT_EQ(sent.find("USER agent"), std::string::npos) << sent;
}

TEST(FtpControl, BoundDownloadPaths) {
    EXPECT_EQ(ftp_GetPath("/dir/%41%00x"), "dir/A%00x");
    EXPECT_EQ(ftp_GetPath("/pub/a%20b.txt"), "pub/a b.txt");
    EXPECT_EQ(ftp_GetPath("//x%4"), "/x%4");
    EXPECT_EQ(ftp_GetPath(nullptr), "");
}

TEST(FtpControl, CommandTable) {
    EXPECT_STREQ(FTPC::Commands[FTP_Null], "");
    EXPECT_STREQ(FTPC::Commands[FTP_AllocateSpace], "ALLO");
    EXPECT_STREQ(FTPC::Commands[FTP_Passive], "PASV");
    EXPECT_STREQ(FTPC::Commands[FTP_Restart], "REST");
    EXPECT_STREQ(FTPC::Commands[FTP_User], "USER");
    // The rename pair follows the table's first 25 commands.
    EXPECT_EQ(FTP_User, 24);
    EXPECT_STREQ(FTPC::Commands[FTP_RenameFrom], "RNFR");
    EXPECT_STREQ(FTPC::Commands[FTP_RenameTo], "RNTO");
    EXPECT_EQ(FTPC::Commands[FTP_Max_Command], nullptr);
    EXPECT_EQ(FTP_Max_Command, 27);
    EXPECT_EQ(FTPC::AnonymousPassword(), "anonymous@");
}

}  // namespace
