// The real sxtrack delivering to vsftpd's local user (a user made for the
// test, logging in through PAM as Debian's vsftpd.conf has it): three runs
// each deliver their copy under its final name, by way of the temporary
// name, which none of them leaves behind; two machines of one host name
// uploading at once each deliver their own copy.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "common/testsupport/servers/VsftpdC.h"
#include "tracker/tools/sxtrack/tests/SxtrackFtpBoxes.h"
#include "tracker/trklib/tests/TestUsersT.h"

namespace {

TEST(SxtrackFtpLocalUser, VsftpdLocalUserGetsEveryCopy) {
    DAEMON_REQUIRED("vsftpd");
    if (!usertest::canMakeUsers()) GTEST_SKIP() << "needs root, useradd and su";
    for (const bool twoMachines : {false, true}) {
        SCOPED_TRACE(twoMachines ? "two machines of one host name" : "three runs");
        testsupport::VsftpdC ftp;
        ftp.LocalUsers();
        const std::string home = ftp.Dir() + "/home";
        usertest::TestUserT user("ftp", home, "secret");
        ASSERT_TRUE(user.made());
        std::filesystem::create_directories(home);
        ASSERT_EQ(0, chown(home.c_str(), user.uid(), user.gid()));
        ASSERT_TRUE(sxtftp::makeInventories(home + "/in", user.name().c_str()));
        ASSERT_TRUE(ftp.Start()) << ftp.Log();
        const sxtftp::DropBoxT box{"vsftpd local user", ftp.Port(), user.name(), "/in", home + "/in", true};
        if (twoMachines) {
            sxtftp::twoMachinesDeliver(box, "debian", "debian");
        } else {
            sxtftp::threeRunsDeliver(box);
        }
    }
}

}  // namespace
