/*
 * Exercises an FTP directory client against real vsftpd and pyftpdlib servers, against a port
 * where nothing listens, and through the command-line transfer tool. The usual path is to prepare
 * files in a local temporary folder or in the server's root, build an FTPDirC from a URL, call
 * Open, run operations, and compare the files on both sides. Calls return 0 on success. Failures
 * also leave entries in a shared error buffer, so a test that checks them notes the buffer's count
 * first and reads from there on.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/error/api/ErrBufI.h"
#include "common/error/api/ErrEntryI.h"
#include "common/file/FileNameC.h"
#include "common/netlib/FTPC.h"
#include "common/netlib/FTPDirC.h"
#include "common/netlib/FTPText.h"
#include "common/netlib/HTTPC.h"
#include "common/netlib/LocalDirC.h"
#include "common/netlib/PersistentConnectionPoolC.h"
#include "common/netlib/StreamRegistryC.h"
#include "common/netlib/tests/FtpTestSupport.h"
#include "common/testsupport/RunTool.h"
#include "common/testsupport/StringText.h"
#include "common/testsupport/servers/PyFtpC.h"
#include "common/testsupport/servers/VsftpdC.h"

namespace {

class FtpDirTest : public ftptest::FtpFixture {
protected:
    // Holds the local ends of the transfers, upload sources and download targets; the server's own
    // files are under server.Root().
    cmntest::TempDirT m_local;
    // Handed to the directories by address. As a fixture member it outlives them, since they are
    // locals of the test bodies.
    NetParamC m_param;
};

TEST_F(FtpDirTest, FilesAndFoldersOnVsftpd) {
    FTPTEST_START_VSFTPD(server);
    FTPDirC dir(server.Url("/").c_str(), &m_param);
    // A constructor cannot return a code, so a bad URL shows up here; AUrlWithoutHost checks the
    // failing side.
    ASSERT_EQ(dir.ErrorCode(), 0);
    ASSERT_EQ(dir.Open(), 0) << server.ErrorLog();
    EXPECT_EQ(dir.m_sDir, "/");
    // Empty, one byte, and 16384 with its neighbours on either side; 300000 is 18 blocks of 16384
    // and 5088 bytes more. A slip at a block's edge then shows as a difference in content.
    for (size_t size : {size_t{0}, size_t{1}, size_t{16383}, size_t{16384}, size_t{16385}, size_t{300000}}) {
        SCOPED_TRACE(size);
        std::string body(size, '\0');
        // 13 is odd, so 256 consecutive bytes take all 256 values (1, 14, 27 and so on). The
        // larger files therefore hold CR, LF and NUL, and a text-mode conversion would change
        // them.
        for (size_t i = 0; i < size; ++i) body[i] = static_cast<char>(i * 13 + 1);
        const std::string source = m_local.file("src" + std::to_string(size));
        ASSERT_TRUE(cmntest::writeFile(source, body));
        const std::string remote = "/upload/f" + std::to_string(size);
        ASSERT_EQ(dir.CopyFile(source.c_str(), remote.c_str()), 0);
        // Compared inside EXPECT_TRUE so that a mismatch does not print up to 300000 binary bytes.
        EXPECT_TRUE(cmntest::readFile(server.Root() + remote) == body);
        EXPECT_NE(access((server.Root() + "/upload/.f" + std::to_string(size) + ".part").c_str(), F_OK),
                  0)
            << "the temporary name took the final one";
        const std::string back = m_local.file("back" + std::to_string(size));
        ASSERT_EQ(dir.RetrieveFile(remote.c_str(), back.c_str()), 0);
        EXPECT_TRUE(cmntest::readFile(back) == body);
    }
    ASSERT_EQ(dir.MakeDir("/upload/a dir"), 0);
    // IsDir returns an error code, not a bool: 0 means yes.
    EXPECT_EQ(dir.IsDir("/upload/a dir"), 0);
    EXPECT_NE(dir.IsDir("/upload/f1"), 0);  // a file
    EXPECT_NE(dir.IsDir("/upload/none"), 0);
    ftptest::NamesSinkT sink;
    ASSERT_EQ(dir.ListDir("upload", &sink), 0);
    // In the sink a folder's name ends in a slash and a file's does not, which is how the two are
    // told apart.
    EXPECT_NE(std::find(sink.m_names.begin(), sink.m_names.end(), "a dir/"), sink.m_names.end());
    EXPECT_NE(std::find(sink.m_names.begin(), sink.m_names.end(), "f16385"), sink.m_names.end());
    // Relative paths still start from the directory of Open after a listing.
    ASSERT_EQ(dir.RemoveDir("upload/a dir", false), 0);
    EXPECT_NE(dir.RemoveDir("upload/a dir", false), 0);
    ASSERT_EQ(dir.RemoveFile("/upload/f1", false), 0);
    EXPECT_NE(access((server.Root() + "/upload/f1").c_str(), F_OK), 0);
    ASSERT_EQ(dir.RenameFile("/upload/f0", "/upload/g0", false), 0);
    EXPECT_EQ(access((server.Root() + "/upload/g0").c_str(), F_OK), 0);
    EXPECT_NE(access((server.Root() + "/upload/f0").c_str(), F_OK), 0);
    EXPECT_EQ(dir.RenameFile("/upload/f0", "/upload/h0", false), c_errDirMoveFile);  // no such file
    EXPECT_EQ(dir.RenameDir("/upload", "/x", false), c_errFtpMoveDir);
    // A missing local folder fails before anything is asked of the server.
    EXPECT_EQ(dir.RetrieveFile("/upload/f0", m_local.file("no/such/file").c_str()), c_errDirWriteLocal);
    // A refused download leaves no partial file behind.
    const std::string missing = m_local.file("missing");
    EXPECT_NE(dir.RetrieveFile("/upload/none", missing.c_str()), 0);
    EXPECT_NE(access(missing.c_str(), F_OK), 0);
    std::vector<std::string> leftovers;
    // A partial download could sit beside its target under a name starting with .ftp-part-, which
    // the check of the final name alone would miss.
    for (const auto& e : std::filesystem::directory_iterator(m_local.path())) {
        // rfind from position 0 can match only at the start, so this tests for a prefix.
        if (e.path().filename().string().rfind(".ftp-part-", 0) == 0) leftovers.push_back(e.path());
    }
    EXPECT_TRUE(leftovers.empty());
    dir.Close();
}

// Judges the tool by its exit status, its output and the files it leaves. The steps build on one
// uploaded file and their order matters: mv takes away the name that get and ls rely on.
TEST_F(FtpDirTest, TheTransferDriverSpeaksFtp) {
    FTPTEST_START_VSFTPD(server);
    std::string body(100000, '\0');
    // 251 does not divide the usual block sizes: 4096 % 251 is 80, so a block written 4096 bytes
    // out of place would not match.
    for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i % 251);
    const std::string source = m_local.file("inventory.sxi.gz");
    ASSERT_TRUE(cmntest::writeFile(source, body));
    // The URL ends in a slash, so the remote file takes the source's own name.
    EXPECT_EQ(testsupport::runTool({NETLIB_TRANSFER, "put", source, server.Url("/upload/")}, "", true).m_status, 0);
    EXPECT_TRUE(cmntest::readFile(server.Upload() + "/inventory.sxi.gz") == body);
    const std::string back = m_local.file("back.gz");
    EXPECT_EQ(testsupport::runTool({NETLIB_TRANSFER, "get", server.Url("/upload/inventory.sxi.gz"), back}).m_status, 0);
    EXPECT_TRUE(cmntest::readFile(back) == body);
    const testsupport::ToolResultT list = testsupport::runTool({NETLIB_TRANSFER, "ls", server.Url("/upload")});
    EXPECT_EQ(list.m_status, 0);
    EXPECT_NE(list.m_out.find("inventory.sxi.gz"), std::string::npos) << list.m_out;
    // The new name is given bare, not as a URL, and lands in the source's folder: x becomes
    // /upload/x.
    EXPECT_EQ(
        testsupport::runTool({NETLIB_TRANSFER, "mv", server.Url("/upload/inventory.sxi.gz"), "x"})
            .m_status,
        0);
    EXPECT_TRUE(cmntest::readFile(server.Upload() + "/x") == body);
    // The source is already called x by now, so the server has nothing to rename. The message must
    // name both paths and carry the server's 550; the words after the code are left open.
    const testsupport::ToolResultT refused = testsupport::runTool(
        {NETLIB_TRANSFER, "mv", server.Url("/upload/inventory.sxi.gz"), "y"}, "", true);
    EXPECT_EQ(refused.m_status, 1);
    EXPECT_NE(refused.m_out.find(
                  "The FTP server refused to rename upload/inventory.sxi.gz to upload/y: 550 "),
              std::string::npos)
        << refused.m_out;
}

// What a cut upload left under the temporary name (a run killed while
// sending) is replaced by the next upload of that file, and an older file
// under the final name gives way to the new one.
TEST_F(FtpDirTest, ACutUploadsTemporaryIsReplacedByTheNextUpload) {
    FTPTEST_START_VSFTPD(server);
    // Null when the system has no such user. The result points to storage that a later lookup may
    // overwrite, so it is used up before the transfer.
    const struct passwd* ftp = getpwnam("ftp");
    ASSERT_NE(ftp, nullptr);
    const std::string part = server.Upload() + "/.inv.sxi.part";
    const std::string final = server.Upload() + "/inv.sxi";
    // Left by the server's own user, as an earlier session would have.
    ASSERT_TRUE(cmntest::writeFile(part, "\x1f\x8b cut short"));
    ASSERT_TRUE(cmntest::writeFile(final, "last week's"));
    // The test process created both files and would otherwise own them, and the server's user
    // might then be unable to replace them. Giving a file to another user needs root rights.
    ASSERT_EQ(chown(part.c_str(), ftp->pw_uid, ftp->pw_gid), 0);
    ASSERT_EQ(chown(final.c_str(), ftp->pw_uid, ftp->pw_gid), 0);
    // Neither leftover contains a z, so bytes kept from them, for example by appending to the
    // temporary, would break the comparison.
    const std::string body(70000, 'z');
    ASSERT_TRUE(cmntest::writeFile(m_local.file("inv.sxi"), body));
    FTPDirC dir(server.Url("/").c_str(), &m_param);
    ASSERT_EQ(dir.Open(), 0) << server.ErrorLog();
    ASSERT_EQ(dir.CopyFile(m_local.file("inv.sxi").c_str(), "/upload/inv.sxi"), 0) << server.ErrorLog();
    EXPECT_TRUE(cmntest::readFile(final) == body);
    EXPECT_NE(access(part.c_str(), F_OK), 0);
}

TEST_F(FtpDirTest, OneControlConnectionServesManyFilesAndIsPooled) {
    FTPTEST_START_VSFTPD(server);
    const std::string source = m_local.file("small");
    ASSERT_TRUE(cmntest::writeFile(source, std::string(2048, 'x')));
    // Kept only to compare addresses after the first directory is gone; it is never dereferenced.
    FTPC* first = nullptr;
    {
        FTPDirC dir(server.Url("/").c_str(), &m_param);
        ASSERT_EQ(dir.Open(), 0);
        first = dir.Control();
        for (int i = 0; i < 100; ++i) {
            ASSERT_EQ(dir.CopyFile(source.c_str(), ("/upload/s" + std::to_string(i)).c_str()), 0) << i;
        }
        // Puts the connection back in the pool; the second Open can find it idle only after this.
        dir.Close();
    }
    // The idle connection is handed out again to the next anonymous user.
    FTPDirC again(server.Url("/").c_str(), &m_param);
    ASSERT_EQ(again.Open(), 0);
    // An equal address alone could be a new object in reused memory; the count of logins below
    // settles it.
    EXPECT_EQ(again.Control(), first);
    again.Close();
    const std::string log = server.ErrorLog();
    // One login: the harness's own readiness probe connects without one.
    size_t logins = 0;
    for (size_t at = log.find("OK LOGIN"); at != std::string::npos; at = log.find("OK LOGIN", at + 1)) {
        ++logins;
    }
    EXPECT_EQ(logins, 1u) << log;
    EXPECT_EQ(cmntest::readFile(server.Upload() + "/s99"), std::string(2048, 'x'));
}

TEST_F(FtpDirTest, AnIdlePooledConnectionThatTheServerDropsGoesQuietly) {
    DAEMON_REQUIRED("pyftpdlib");
    testsupport::PyFtpC server;
    // The account stays unused: the URL names no user, so the client logs in as anonymous.
    ASSERT_TRUE(server.Start("agent", "s3cret")) << server.Log();
    {
        FTPDirC dir(server.Url("/").c_str(), &m_param);
        ASSERT_EQ(dir.Open(), 0) << server.Log();
        dir.Close();  // idle in the pool, watched by nobody
    }
    server.Stop();
    // The poll loop sees the close or the reset; the process goes on.
    for (int i = 0; i < 4; ++i) StreamRegistryC::Poll();
    // If this Open succeeded, the pool would have handed out the dead connection.
    FTPDirC after(server.Url("/").c_str(), &m_param);
    EXPECT_NE(after.Open(), 0);  // nothing listens any more
}

using nettest::codesSince;

TEST_F(FtpDirTest, AControlConnectionClosedMidTransferFails) {
    DAEMON_REQUIRED("pyftpdlib");
    testsupport::PyFtpC server;
    ASSERT_TRUE(server.Start("agent", "s3cret", "drop-retr")) << server.Log();
    ASSERT_TRUE(cmntest::writeFile(server.Root() + "/a.txt", "inventory\n"));
    FTPDirC dir(server.Url("/").c_str(), &m_param);
    ASSERT_EQ(dir.Open(), 0) << server.Log();
    const size_t before = getErrBuf(2)->count();
    const std::string local = m_local.file("a.txt");
    EXPECT_NE(dir.RetrieveFile("a.txt", local.c_str()), 0);
    const std::vector<ErrorT> codes = codesSince(before);
    ASSERT_FALSE(codes.empty());
    // Entries are in the order they were recorded, so the first one is the cause and later ones
    // can only add context.
    EXPECT_EQ(codes.front(), c_errFtpClosed);
    EXPECT_NE(access(local.c_str(), F_OK), 0);  // nothing half-written is left
}

// The (code, text) entries recorded since the checkpoint.
std::vector<std::pair<ErrorT, std::string>> entriesSince(size_t p_Before) {
    std::vector<std::pair<ErrorT, std::string>> out;
    ErrBufI* buf = getErrBuf(2);
    for (size_t i = p_Before; i < buf->count(); ++i) {
        out.push_back({buf->get(i)->error(), testsupport::str(buf->get(i)->message())});
    }
    return out;
}

TEST_F(FtpDirTest, MessagesWithoutAConnection) {
    // Nothing listens on this port, so the messages can be checked without a server. Open is not
    // called first: operations that need a connection try for one themselves.
    FTPDirC dir(("ftp://127.0.0.1:" + std::to_string(nettest::closedLoopbackPort()) + "/").c_str(),
                &m_param);
    // Entries are listed cause first, and the last one's code is also what the call returns. One
    // leading slash is dropped from the paths shown, so /new reads new and //old reads /old.
    // RenameDir and ChangeDir record no connection failure.
    const struct {
        const char* m_what;
        std::function<ErrorT()> m_call;
        std::vector<std::pair<ErrorT, std::string>> m_entries;
    } cases[] = {
        {"rename file",
         [&] { return dir.RenameFile("a", "b", false); },
         {{c_errFtpConnection, "Connection failed"},
          {c_errDirMoveFile, "Failed to rename remote file a to b"}}},
        {"rename dir",
         [&] { return dir.RenameDir("a", "b", false); },
         {{c_errFtpMoveDir, "FTP move dir not implemented"}}},
        {"make dir",
         [&] { return dir.MakeDir("/new"); },
         {{c_errFtpConnection, "Connection failed"},
          {c_errDirMakeDir, "Failed to create remote directory new"}}},
        {"remove dir",
         [&] { return dir.RemoveDir("//old", false); },
         {{c_errFtpConnection, "Connection failed"},
          {c_errDirRemoveDir, "Failed to remove remote directory /old"}}},
        {"remove file",
         [&] { return dir.RemoveFile("f", false); },
         {{c_errFtpConnection, "Connection failed"},
          {c_errDirRemoveFile, "Failed to remove remote file f"}}},
        {"change dir",
         [&] { return dir.ChangeDir("x"); },
         {{c_errFtpOperation, "FTP operation failed"}}},
        {"is dir", [&] { return dir.IsDir("x"); }, {{c_errFtpConnection, "Connection failed"}}},
    };
    for (const auto& c : cases) {
        // Taken afresh for each case, because the buffer still holds the entries of the cases
        // before.
        const size_t before = getErrBuf(2)->count();
        EXPECT_EQ(c.m_call(), c.m_entries.back().first) << c.m_what;
        // The whole list is compared, so an extra or repeated entry fails too.
        EXPECT_EQ(entriesSince(before), c.m_entries) << c.m_what;
    }
    // Open: the pool's reason first, then the directory's.
    const size_t before = getErrBuf(2)->count();
    EXPECT_EQ(dir.Open(), c_errFtpConnection);
    const auto entries = entriesSince(before);
    // At least the pool's entry and the directory's; only the directory's, the last, has its text
    // pinned.
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(entries.back(), (std::pair<ErrorT, std::string>{c_errFtpConnection, "Connection failed"}));
}

// A name with a line break could start a second command: it is never sent,
// and the failure says why in words of its own, not in a reply's.
TEST_F(FtpDirTest, ANameWithALineBreakIsRefusedWithWords) {
    FTPTEST_START_VSFTPD(server);
    // Sent as it stands, the LF name would reach the server as two lines, the second being DELE x.
    // m_shown is the name as the message prints it, with the break as '?', which keeps the error
    // on one line.
    const struct {
        const char* m_what;
        const char* m_name;
        const char* m_shown;
    } cases[] = {
        {"CR", "upload/a\rb", "upload/a?b"},
        {"LF", "upload/in\nDELE x", "upload/in?DELE x"},
    };
    for (const auto& c : cases) {
        FTPDirC dir(server.Url("/").c_str(), &m_param);
        ASSERT_EQ(dir.Open(), 0) << server.ErrorLog();
        const size_t before = getErrBuf(2)->count();
        // The caller gets the general code for a failed MakeDir; the reason is in the first entry,
        // checked below.
        EXPECT_EQ(dir.MakeDir(c.m_name), c_errDirMakeDir) << c.m_what;
        const auto entries = entriesSince(before);
        ASSERT_FALSE(entries.empty()) << c.m_what;
        EXPECT_EQ(entries.front(), (std::pair<ErrorT, std::string>{
                                       c_errFtpBadArgument, std::string("The name '") + c.m_shown +
                                                                "' holds a line break or NUL (shown as "
                                                                "'?'): no FTP command is sent with it"}))
            << c.m_what;
    }
}

TEST_F(FtpDirTest, AUrlWithoutHost) {
    // The host between the second and third slash is empty. The constructor already reports it,
    // without an Open.
    FTPDirC dir("ftp:///x", &m_param);
    EXPECT_EQ(dir.ErrorCode(), c_errFtpNoHost);
}

}  // namespace
