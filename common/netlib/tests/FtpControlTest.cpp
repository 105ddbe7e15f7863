#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <string>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/netlib/BasicCredentialC.h"
#include "common/netlib/FTPC.h"
#include "common/netlib/FTPDataC.h"
#include "common/netlib/FTPGetC.h"
#include "common/netlib/HTTPC.h"
#include "common/netlib/NetParamC.h"
#include "common/netlib/PersistentConnectionPoolC.h"
#include "common/netlib/StreamRegistryC.h"
#include "common/netlib/URLC.h"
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

TEST_F(FtpControlTest, ARefusingGreetingFails) {
    DAEMON_REQUIRED("pyftpdlib");
    testsupport::PyFtpC server;
    ASSERT_TRUE(server.Start("agent", "s3cret", "banner-421")) << server.Log();
    FTPC* ftp = connect(server.Url("/"));
    ASSERT_NE(ftp, nullptr);
    EXPECT_EQ(awaitFailure(ftp), static_cast<long>(c_errFtpGreeting));
}

// Moves the bytes of one transfer: writes m_out while writable (upload),
// or reads into m_in until the server closes (download, listing).
class TransferWatcherC : public StreamWatcherC {
public:
    void Observe(EventStreamC* p_Source, StrNotifyT p_Event, long p_Value) override {
        FTPDataC* data = static_cast<FTPDataC*>(p_Source);
        if (p_Event == SN_Report && p_Value == SR_ContentLength) m_announced = data->ContentLength();
        if (p_Event == SN_Write) {
            while (m_written < m_out.size() && data->Writable()) {
                const sxoff_t n = data->write(m_out.data() + m_written,
                                              static_cast<sxoff_t>(m_out.size() - m_written));
                if (n <= 0) break;
                m_written += static_cast<size_t>(n);
            }
        }
        if (p_Event == SN_Read) {
            char buf[4096];
            const sxoff_t n = data->read(buf, sizeof buf);
            if (n > 0) m_in.append(buf, static_cast<size_t>(n));
            if (n == 0) m_done = true;
        }
        if (p_Event == SN_Close) m_done = true;
        if (p_Event == SN_Error) {
            m_error = p_Value;
            m_done = true;
        }
    }
    StrNotifyT Watching(EventStreamC*) override {
        return SN_Read | SN_Write | SN_Error | SN_Close | SN_Report;
    }
    std::string m_out;
    size_t m_written = 0;
    std::string m_in;
    bool m_done = false;
    long m_error = 0;
    sxoff_t m_announced = -1;
};

// Runs one transfer on the data stream, then waits for the final reply.
void runTransfer(FTPC* p_Ftp, FTPDataC* p_Data, TransferWatcherC& p_Watcher) {
    ASSERT_NE(p_Data, nullptr);
    p_Data->SetWatcher(&p_Watcher);
    const time_t end = time(nullptr) + 30;
    // An upload is done once the server took the command and every byte.
    auto done = [&]() {
        return p_Watcher.m_done || (p_Data->IsPut() && p_Data->server_ready &&
                                    p_Watcher.m_written == p_Watcher.m_out.size());
    };
    while (!done() && p_Ftp->State() != FtpBad && time(nullptr) < end) StreamRegistryC::Poll();
    p_Ftp->SetData(nullptr);
    p_Data->control = nullptr;
    p_Data->Destroy();
    while (p_Ftp->State() == FtpWaiting && time(nullptr) < end) StreamRegistryC::Poll();
}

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
    EXPECT_EQ(FTPC::Commands[FTP_Max_Command], nullptr);
    EXPECT_EQ(FTP_Max_Command, 25);
    EXPECT_EQ(FTPC::AnonymousPassword(), "anonymous@");
}

}  // namespace
