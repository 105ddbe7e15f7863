// test-unit: alone (keeps the other files' batches as they were)
// The installation's mark in its FTP temporaries' names: drawn once, kept
// in its file and read back by the next run; a file that is no mark, or
// one others may write, is never taken.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/netlib/FTPPartTag.h"

namespace {

TEST(FtpPartTag, DrawnOnceKeptAndReadBack) {
    cmntest::TempDirT dir;
    const std::string file = dir.file("ftp-temporary-mark");
    ftp_KeepPartTagIn(file);
    const std::string first = ftp_PartTag();
    EXPECT_TRUE(ftp_IsPartTag(first)) << first;
    EXPECT_EQ(first + "\n", cmntest::readFile(file));
    struct stat st;
    ASSERT_EQ(0, stat(file.c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777);
    ftp_KeepPartTagIn(file);
    EXPECT_EQ(first, ftp_PartTag()) << "the next run's mark is the same";

    // Another installation draws its own.
    cmntest::TempDirT other;
    ftp_KeepPartTagIn(other.file("ftp-temporary-mark"));
    EXPECT_NE(first, ftp_PartTag());

    // What others may write, or what is no mark, is not read nor replaced.
    const struct {
        const char* m_text;
        mode_t m_mode;
    } cases[] = {{"0123456789abcdef\n", 0622}, {"not a mark\n", 0600}, {"0123456789ABCDEF\n", 0600}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_text);
        const std::string planted = dir.file("planted");
        ASSERT_TRUE(cmntest::writeFile(planted, c.m_text));
        ASSERT_EQ(0, chmod(planted.c_str(), c.m_mode));
        ftp_KeepPartTagIn(planted);
        EXPECT_TRUE(ftp_IsPartTag(ftp_PartTag()));
        EXPECT_NE("0123456789abcdef", ftp_PartTag());
        EXPECT_EQ(c.m_text, cmntest::readFile(planted)) << "left as it was";
    }
    ftp_KeepPartTagIn("");
    EXPECT_TRUE(ftp_IsPartTag(ftp_PartTag())) << "a mark of the process";
    ftp_ForgetPartTag();
    EXPECT_EQ("", ftp_PartTag());
}

}  // namespace
