// FTP transfers against the scripted server's faults: a refused or aborted
// final reply, a data connection dropped part way either way, a download
// shorter than announced, and the answers a client must work around (REST
// refused, SIZE refused). No fault may end as a success or leave a file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/error/api/ErrBufI.h"
#include "common/error/api/ErrEntryI.h"
#include "common/netlib/FTPC.h"
#include "common/netlib/FTPDataC.h"
#include "common/netlib/FTPDirC.h"
#include "common/testsupport/StringText.h"
#include "common/netlib/tests/FtpTestSupport.h"
#include "common/testsupport/servers/PyFtpC.h"

namespace {

using nettest::codesSince;

class FtpFaultTest : public ftptest::FtpFixture {
protected:
    static std::string body(size_t p_Size) {
        std::string out(p_Size, '\0');
        for (size_t i = 0; i < p_Size; ++i) out[i] = static_cast<char>(i * 7 + 3);
        return out;
    }
    static bool holds(const std::vector<ErrorT>& p_Codes, ErrorT p_Code) {
        for (ErrorT c : p_Codes) {
            if (c == p_Code) return true;
        }
        return false;
    }
    // The command lines the server read, in order.
    static std::vector<std::string> lines(const std::string& p_Text) {
        std::vector<std::string> out;
        size_t from = 0;
        for (size_t at; (at = p_Text.find('\n', from)) != std::string::npos; from = at + 1) {
            out.push_back(p_Text.substr(from, at - from));
        }
        return out;
    }

    cmntest::TempDirT m_local;
    NetParamC m_param;
};

TEST_F(FtpFaultTest, NoFaultEndsAsSuccess) {
    DAEMON_REQUIRED("pyftpdlib");
    const size_t c_size = 300000;
    const struct {
        const char* m_fault;
        bool m_upload;
        ErrorT m_code;  // a code that must be among those recorded (0: any)
        const char* m_reply;  // the server's reply line the first entry keeps ("": none)
    } cases[] = {
        {"550-after-stor", true, 0, "550 "},
        // Every STOR refused before its data: the file is refused for good.
        {"stor-550", true, c_errDirFileRefused, "550 Anonymous users may not overwrite existing files"},
        {"final-426", true, 0, ""},
        {"final-426", false, 0, "Connection closed; transfer aborted."},
        {"drop-stor:1000", true, 0, ""},
        {"drop-retr:1000", false, 0, ""},
        {"drop-retr:0", false, 0, ""},
        {"short-retr", false, c_errFtpShort, ""},
    };
    for (const auto& c : cases) {
        const std::string what = std::string(c.m_fault) + (c.m_upload ? " upload" : " download");
        SCOPED_TRACE(what);
        testsupport::PyFtpC server;
        ASSERT_TRUE(server.Start("agent", "s3cret", c.m_fault)) << server.Log();
        const std::string data = body(c_size);
        ASSERT_TRUE(cmntest::writeFile(server.Root() + "/remote.bin", data));
        const std::string local = m_local.file("local.bin");
        ASSERT_TRUE(cmntest::writeFile(m_local.file("source.bin"), data));
        FTPDirC dir(server.Url("/").c_str(), &m_param);
        ASSERT_EQ(dir.Open(), 0) << server.Log();
        const size_t before = getErrBuf(2)->count();
        const ErrorT rc = c.m_upload ? dir.CopyFile(m_local.file("source.bin").c_str(), "/stored.bin")
                                     : dir.RetrieveFile("/remote.bin", local.c_str());
        EXPECT_NE(rc, 0) << server.Log();
        const std::vector<ErrorT> codes = codesSince(before);
        EXPECT_FALSE(codes.empty());
        if (c.m_code != 0) {
            EXPECT_TRUE(holds(codes, c.m_code)) << std::hex << c.m_code;
        }
        if (*c.m_reply != '\0' && !codes.empty()) {
            const std::string first = testsupport::str(getErrBuf(2)->get(before)->message());
            EXPECT_NE(std::string::npos, first.find(c.m_reply)) << first;
        }
        if (!c.m_upload) {
            EXPECT_NE(access(local.c_str(), F_OK), 0) << "nothing half-written is left";
        }
        dir.Close();
    }
}

// A server that refuses REST: the login's REST 0 turns restarts off, and a
// later download with an offset asks for the whole file without REST.
TEST_F(FtpFaultTest, RestRefusedTurnsRestartsOff) {
    DAEMON_REQUIRED("pyftpdlib");
    testsupport::PyFtpC server;
    ASSERT_TRUE(server.Start("agent", "s3cret", "rest-502")) << server.Log();
    const std::string whole = body(5000);
    ASSERT_TRUE(cmntest::writeFile(server.Root() + "/remote.bin", whole));
    FTPDirC dir(server.Url("/").c_str(), &m_param);
    ASSERT_EQ(dir.Open(), 0) << server.Log();
    ASSERT_NE(dir.Control(), nullptr);
    EXPECT_FALSE(dir.Control()->does_restart);
    // A download that asks to resume at 100 gets the whole file.
    FTPC* ftp = dir.Control();
    FTPDataC* data = ftp->GetFile("remote.bin");
    ASSERT_NE(data, nullptr);
    data->restart = 100;
    ftptest::TransferWatcherC watcher;
    runTransfer(ftp, data, watcher);
    EXPECT_TRUE(watcher.m_in == whole) << watcher.m_in.size();
    const std::vector<std::string> sent = lines(server.Commands());
    size_t rests = 0, retrs = 0;
    for (const std::string& l : sent) {
        if (l.rfind("REST", 0) == 0) ++rests;
        if (l.rfind("RETR", 0) == 0) ++retrs;
    }
    EXPECT_EQ(rests, 1u) << server.Commands();  // the login's REST 0 only
    EXPECT_EQ(retrs, 1u);
}

// A greeting of three lines is one reply: the login follows it.
TEST_F(FtpFaultTest, AThreeLineGreeting) {
    DAEMON_REQUIRED("pyftpdlib");
    testsupport::PyFtpC server;
    ASSERT_TRUE(server.Start("agent", "s3cret", "greeting-3")) << server.Log();
    FTPDirC dir(server.Url("/").c_str(), &m_param);
    ASSERT_EQ(dir.Open(), 0) << server.Log();
    const std::vector<std::string> sent = lines(server.Commands());
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front(), "USER anonymous");
    EXPECT_EQ(dir.m_sDir, "/");
}

// SIZE refused: the size comes from the STAT listing, and a download whose
// bytes match it succeeds.
TEST_F(FtpFaultTest, SizeRefusedAsksStat) {
    DAEMON_REQUIRED("pyftpdlib");
    testsupport::PyFtpC server;
    ASSERT_TRUE(server.Start("agent", "s3cret", "size-550")) << server.Log();
    const std::string data = body(1234);
    ASSERT_TRUE(cmntest::writeFile(server.Root() + "/remote.bin", data));
    FTPDirC dir(server.Url("/").c_str(), &m_param);
    ASSERT_EQ(dir.Open(), 0) << server.Log();
    const std::string local = m_local.file("local.bin");
    ASSERT_EQ(dir.RetrieveFile("/remote.bin", local.c_str()), 0) << server.Log();
    EXPECT_TRUE(cmntest::readFile(local) == data);
    const std::string sent = server.Commands();
    const size_t size = sent.find("SIZE ");
    const size_t stat = sent.find("STAT ");
    const size_t retr = sent.find("RETR ");
    ASSERT_NE(size, std::string::npos) << sent;
    ASSERT_NE(stat, std::string::npos) << sent;
    EXPECT_LT(size, stat);
    EXPECT_LT(stat, retr);
}

}  // namespace
