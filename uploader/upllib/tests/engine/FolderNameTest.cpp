// A location's folder reaches the server as it is written: an FTP server
// gets the names in its commands as configured (an upload location URL's
// escapes decoded once, as curl takes them), a WebDAV server gets them
// escaped so that it decodes them back, a '%' among them. Real servers:
// pyftpdlib, vsftpd (as root) and nginx.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "common/testsupport/servers/NginxC.h"
#include "common/testsupport/servers/PyFtpC.h"
#include "common/testsupport/servers/VsftpdC.h"
#include "uploader/upllib/tests/engine/EngineFixture.h"

namespace {

using namespace upltest;

// The files below p_Root, as paths relative to it.
std::vector<std::string> filesBelow(const std::string& p_Root) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::recursive_directory_iterator(p_Root, ec)) {
        if (e.is_regular_file()) out.push_back(std::filesystem::relative(e.path(), p_Root).string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

class FolderNameTest : public EngineFixture {
protected:
    // An FTP location at the port, with the pyftpdlib servers' login when
    // p_bLogin (vsftpd takes anonymous uploads).
    static LocationT ftpLocation(int p_nPort, bool p_bLogin) {
        LocationT location{"Ftp"};
        location.protocol = "ftp";
        location.port = p_nPort;
        location.priority = "1";
        if (p_bLogin) {
            location.user = "agent";
            location.password = "secret";
        }
        return location;
    }
    // Sends up/Inventories/inv.sxi by the Inventory rule to the location;
    // the upload's result.
    ErrorT sendTo(const LocationT& p_Location) {
        configure({p_Location}, "Inventory=$(ServerLocation)/Inventories/x.sxi\n");
        write("up/Inventories/inv.sxi", "inventory");
        set("UploadRule", "Inventory");
        return upload();
    }
    // Sends to pyftpdlib with the Directory: the file below the server's
    // folder, and a command the server must have seen.
    void expectRootCase(const char* p_Directory, const char* p_File, const char* p_Command);
};

const char c_ftpFolder[] = "two words/site#2/why?/Inventar Pr\xC3\xBC" "f/100%";

TEST_F(FolderNameTest, AnFtpDirectoryIsMadeAsWritten) {
    DAEMON_REQUIRED("pyftpdlib");
    testsupport::PyFtpC ftp;
    ASSERT_TRUE(ftp.Start("agent", "secret")) << ftp.Log();
    LocationT location = ftpLocation(ftp.Port(), true);
    location.directory = c_ftpFolder;
    EXPECT_EQ(0u, sendTo(location)) << log() << ftp.Commands();
    EXPECT_EQ(std::vector<std::string>{std::string(c_ftpFolder) + "/Inventories/inv.sxi"}, filesBelow(ftp.Root()))
        << ftp.Commands();
    EXPECT_EQ("inventory", cmntest::readFile(ftp.Root() + "/" + c_ftpFolder + "/Inventories/inv.sxi"));
    EXPECT_TRUE(contains(log(), "Upload successful")) << log();
}

// vsftpd takes anonymous uploads below its upload folder.
TEST_F(FolderNameTest, AnFtpDirectoryIsMadeAsWrittenOnVsftpd) {
    DAEMON_REQUIRED("vsftpd");
    if (geteuid() != 0) GTEST_SKIP() << "vsftpd needs root";
    testsupport::VsftpdC ftp;
    ASSERT_TRUE(ftp.Start()) << ftp.Log() << ftp.ErrorLog();
    LocationT location = ftpLocation(ftp.Port(), false);
    location.directory = std::string("/upload/") + c_ftpFolder;
    EXPECT_EQ(0u, sendTo(location)) << log() << ftp.ErrorLog();
    EXPECT_EQ(std::vector<std::string>{std::string(c_ftpFolder) + "/Inventories/inv.sxi"}, filesBelow(ftp.Upload()));
}

// An explicit upload location is a URL: "%20" is a space of the folder's
// name, "%25" its '%'.
TEST_F(FolderNameTest, AnFtpLocationUrlIsDecodedOnce) {
    DAEMON_REQUIRED("pyftpdlib");
    testsupport::PyFtpC ftp;
    ASSERT_TRUE(ftp.Start("agent", "secret")) << ftp.Log();
    configure({}, "Inventory=$(ServerLocation)/Inventories/x.sxi\n");
    write("up/Inventories/inv.sxi", "inventory");
    set("UploadRule", "Inventory");
    set("UploadUser", "agent");
    set("UploadPassword", "secret");
    set("UploadLocation", ftp.Url("/two%20words/100%2541"));
    EXPECT_EQ(0u, upload()) << log() << ftp.Commands();
    EXPECT_EQ(std::vector<std::string>{"two words/100%41/Inventories/inv.sxi"}, filesBelow(ftp.Root()))
        << ftp.Commands();
}

// A '%' of a WebDAV location's folder is escaped on the wire: nginx makes
// the folder of that name, not of what an escape would give.
TEST_F(FolderNameTest, AWebDavDirectoryKeepsItsPercent) {
    DAEMON_REQUIRED("nginx");
    testsupport::NginxC web;
    ASSERT_TRUE(web.Start()) << web.Log();
    LocationT location{"Web"};
    location.port = web.Port();
    location.directory = "/up 100%/a%41";
    location.priority = "1";
    EXPECT_EQ(0u, sendTo(location)) << log();
    EXPECT_EQ(std::vector<std::string>{"up 100%/a%41/Inventories/inv.sxi"}, filesBelow(web.Root()));
}

// "." and empty components of a folder drop and ".." takes one off (never
// above the folder the login starts in): the server gets the folder a
// shell or curl would name, not folders called "a/.." or "a/.". Each case
// on pyftpdlib, vsftpd (below its upload folder, as root) and nginx.
struct DotFolderT {
    const char* directory;
    const char* folder;
};

enum ServerT { c_pyftpdlib, c_vsftpd, c_nginx };

class DotFolderTest : public FolderNameTest,
                      public ::testing::WithParamInterface<std::tuple<ServerT, DotFolderT>> {};

TEST_P(DotFolderTest, IsResolved) {
    const ServerT server = std::get<0>(GetParam());
    const DotFolderT c = std::get<1>(GetParam());
    const std::string file = std::string(c.folder) + "/Inventories/inv.sxi";
    if (server == c_pyftpdlib) {
        DAEMON_REQUIRED("pyftpdlib");
        testsupport::PyFtpC ftp;
        ASSERT_TRUE(ftp.Start("agent", "secret")) << ftp.Log();
        LocationT location = ftpLocation(ftp.Port(), true);
        location.directory = c.directory;
        EXPECT_EQ(0u, sendTo(location)) << log() << ftp.Commands();
        EXPECT_EQ(std::vector<std::string>{file}, filesBelow(ftp.Root())) << ftp.Commands();
        for (const char* part : {"..", "/./", "//"}) EXPECT_FALSE(contains(ftp.Commands(), part)) << ftp.Commands();
    } else if (server == c_vsftpd) {
        DAEMON_REQUIRED("vsftpd");
        if (geteuid() != 0) GTEST_SKIP() << "vsftpd needs root";
        testsupport::VsftpdC ftp;
        ASSERT_TRUE(ftp.Start()) << ftp.Log() << ftp.ErrorLog();
        LocationT location = ftpLocation(ftp.Port(), false);
        location.directory = std::string("/upload/") + c.directory;
        EXPECT_EQ(0u, sendTo(location)) << log() << ftp.ErrorLog();
        EXPECT_EQ(std::vector<std::string>{file}, filesBelow(ftp.Upload()));
    } else {
        DAEMON_REQUIRED("nginx");
        testsupport::NginxC web;
        ASSERT_TRUE(web.Start()) << web.Log();
        LocationT location{"Web"};
        location.port = web.Port();
        location.priority = "1";
        location.directory = c.directory;
        EXPECT_EQ(0u, sendTo(location)) << log();
        EXPECT_EQ(std::vector<std::string>{file}, filesBelow(web.Root()));
    }
}

INSTANTIATE_TEST_SUITE_P(Folders, DotFolderTest,
                         ::testing::Combine(::testing::Values(c_pyftpdlib, c_vsftpd, c_nginx),
                                            ::testing::Values(DotFolderT{"x/a/../b", "x/b"},
                                                              DotFolderT{"x/./b", "x/b"},
                                                              DotFolderT{"x//b/", "x/b"},
                                                              DotFolderT{"x/a/b/../.././b/.", "x/b"})));

// A leading "//" still names the FTP server's root: the commands name the
// folder absolute, its interior dots resolved; ".." never climbs above
// the start folder.
void FolderNameTest::expectRootCase(const char* p_Directory, const char* p_File, const char* p_Command) {
    DAEMON_REQUIRED("pyftpdlib");
    testsupport::PyFtpC ftp;
    ASSERT_TRUE(ftp.Start("agent", "secret")) << ftp.Log();
    LocationT location = ftpLocation(ftp.Port(), true);
    location.directory = p_Directory;
    EXPECT_EQ(0u, sendTo(location)) << log() << ftp.Commands();
    EXPECT_EQ(std::vector<std::string>{p_File}, filesBelow(ftp.Root())) << ftp.Commands();
    EXPECT_TRUE(contains(ftp.Commands(), p_Command)) << ftp.Commands();
    EXPECT_FALSE(contains(ftp.Commands(), "..")) << ftp.Commands();
}

TEST_F(FolderNameTest, AnFtpDirectoryFromTheRootKeepsItsRoot) {
    expectRootCase("//x/a/../b//.", "x/b/Inventories/inv.sxi", "CWD /x/b");
}

TEST_F(FolderNameTest, DotDotNeverClimbsAboveTheStartFolder) {
    expectRootCase("/x/../../b", "b/Inventories/inv.sxi", "MKD b\n");
}

}  // namespace
