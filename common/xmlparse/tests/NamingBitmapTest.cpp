// The naming tables: telling rows of XML 1.0 (first edition), and the
// checked-in file matches what its generator writes.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "common/xmlparse/NamingBitmap.h"
#include "common/testsupport/TestData.h"
#include "common/testsupport/WaitLimit.h"

namespace {

TEST(NamingBitmap, TellingRows) {
    const struct {
        unsigned c;
        bool start, name;
    } rows[] = {
        {'A', true, true},      {'z', true, true},      {'_', true, true},
        {':', true, true},      {'0', false, true},     {'-', false, true},
        {'.', false, true},     {' ', false, false},    {0x00C0, true, true},
        {0x3007, true, true},   {0x4E00, true, true},   {0xAC00, true, true},
        {0x00B7, false, true},  {0x0300, false, true},  {0x0660, false, true},
        {0x3005, false, true},  {0x00D7, false, false}, {0x0132, false, false},
        {0x9FA6, false, false}, {0xD7A4, false, false}, {0xF900, false, false},
        {0xFFFD, false, false},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(isNameStartCode(r.c), r.start) << std::hex << r.c;
        EXPECT_EQ(isNameCode(r.c), r.name) << std::hex << r.c;
    }
    for (unsigned c = 0; c < 0x10000; ++c) {
        if (isNameStartCode(c)) {
            ASSERT_TRUE(isNameCode(c)) << std::hex << c;
        }
    }
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(NamingBitmap, GeneratedFileIsCurrent) {
    // The data folder is <folder>/tests/data, which need not exist.
    std::string folder = testsupport::testDataDir();
    const std::string suffix = "/tests/data";
    ASSERT_GT(folder.size(), suffix.size());
    ASSERT_EQ(folder.compare(folder.size() - suffix.size(), suffix.size(), suffix), 0);
    folder.resize(folder.size() - suffix.size());
    std::string script = folder + "/tools/gen_naming_bitmap.py";
    if (access("/usr/bin/python3", X_OK) != 0) GTEST_SKIP() << "no python3";
    char tmpl[] = "/tmp/namingXXXXXX";
    int fd = mkstemp(tmpl);
    ASSERT_GE(fd, 0);
    close(fd);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        execl("/usr/bin/python3", "python3", script.c_str(), tmpl, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    ASSERT_TRUE(testsupport::waitChildUntil(pid, status, testsupport::DeadlineC()))
        << testsupport::waitedFor("the forked child");
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::string generated = readFile(tmpl);
    unlink(tmpl);
    EXPECT_FALSE(generated.empty());
    EXPECT_EQ(generated, readFile(folder + "/NamingBitmap.cpp"));
}

}  // namespace
