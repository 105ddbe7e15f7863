// Code files judged by the descriptor they are opened through, and loaded
// through it: what is loaded is the file that was judged, whatever its name
// leads to afterwards.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/file/CodeFileC.h"
#include "common/file/DynLoadC.h"
#include "common/testsupport/LoadedAs.h"

namespace codefiletest {

namespace fs = std::filesystem;

const std::string c_probe = std::string(FILE_TEST_PROBE_DIR) + "/libfile_dynload_probe.so";
const std::string c_unbound = std::string(FILE_TEST_PROBE_DIR) + "/libfile_dynload_unbound.so";

typedef int (*AnswerT)();

class CodeFileTest : public ::testing::Test {
protected:
    // A copy of p_From at p_Name in the test folder, mode p_Mode.
    std::string copy(const std::string& p_From, const std::string& p_Name, mode_t p_Mode = 0755) {
        const std::string path = m_Dir.file(p_Name);
        fs::create_directories(fs::path(path).parent_path());
        fs::copy_file(p_From, path, fs::copy_options::overwrite_existing);
        EXPECT_EQ(0, chmod(path.c_str(), p_Mode));
        return path;
    }
    cmntest::TempDirT m_Dir;
};

TEST_F(CodeFileTest, WhatIsRefusedAndWhy) {
    copy(c_probe, "ok/lib.so");
    copy(c_probe, "ok/writable.so", 0757);
    ASSERT_EQ(0, mkdir(m_Dir.file("open").c_str(), 0755));
    copy(c_probe, "open/lib.so");
    ASSERT_EQ(0, chmod(m_Dir.file("open").c_str(), 0777));
    const struct {
        const char* m_what;
        std::string m_path;
        std::string m_problem;
        bool m_missing;
    } cases[] = {
        {"an own file", m_Dir.file("ok/lib.so"), "", false},
        {"a relative name", "ok/lib.so", "'ok/lib.so' is not an absolute path", false},
        {"a missing file", m_Dir.file("ok/none.so"),
         "file '" + m_Dir.file("ok/none.so") + "' cannot be found: No such file or directory",
         true},
        {"a missing folder", m_Dir.file("none/lib.so"),
         "file '" + m_Dir.file("none/lib.so") + "' cannot be found: No such file or directory",
         true},
        {"a file others may write", m_Dir.file("ok/writable.so"),
         "file '" + m_Dir.file("ok/writable.so") + "' is writable by others", false},
        {"a folder others may write", m_Dir.file("open/lib.so"),
         "folder '" + m_Dir.file("open") + "' is writable by its group and by others", false},
        {"a folder", m_Dir.file("ok"), "file '" + m_Dir.file("ok") + "' is not a regular file",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_what);
        CodeFileC file;
        EXPECT_EQ(c.m_problem.empty(), file.Open(c.m_path));
        EXPECT_EQ(c.m_problem, file.Problem());
        EXPECT_EQ(c.m_missing, file.Missing());
        EXPECT_EQ(c.m_problem.empty(), file.File() >= 0);
    }
}

// The library is loaded from the descriptor after another file took its
// name, and the loader knows it by that descriptor only.
TEST_F(CodeFileTest, TheJudgedFileIsLoadedWhateverItsNameNowNames) {
    const std::string name = copy(c_probe, "lib/probe.so");
    CodeFileC file;
    ASSERT_TRUE(file.Open(name)) << file.Problem();
    const std::string judged = m_Dir.file("lib/judged.so");
    ASSERT_EQ(0, link(name.c_str(), judged.c_str()));
    copy(c_unbound, "lib/planted.so");
    ASSERT_EQ(0, rename(m_Dir.file("lib/planted.so").c_str(), name.c_str()));
    DynLoadC lib(file);
    ASSERT_TRUE(lib.Connected()) << DynLoadC::LastError();
    const AnswerT answer = reinterpret_cast<AnswerT>(lib.AddressOfProcedure("fileProbeAnswer"));
    ASSERT_NE(nullptr, answer);
    EXPECT_EQ(42, answer());
    EXPECT_EQ(std::vector<std::string>{"descriptor"}, testsupport::loadedAs(judged));
    lib.Disconnect();
    EXPECT_TRUE(testsupport::loadedAs(judged).empty());
}

// A library that stays loaded keeps its descriptor, so a second library
// opened later cannot take the name the loader knows the first by.
TEST_F(CodeFileTest, LibrariesLoadedInTurnStayApart) {
    CodeFileC first;
    ASSERT_TRUE(first.Open(copy(c_probe, "one/probe.so")));
    DynLoadC one(first);
    first.Open(m_Dir.file("none.so"));  // its descriptor closed
    CodeFileC second;
    ASSERT_TRUE(second.Open(copy(c_probe, "two/probe.so")));
    DynLoadC two(second);
    ASSERT_TRUE(one.Connected());
    ASSERT_TRUE(two.Connected());
    EXPECT_NE(one.handle, two.handle);
    EXPECT_NE(one.AddressOfProcedure("fileProbeAnswer"), two.AddressOfProcedure("fileProbeAnswer"));
    EXPECT_EQ(std::vector<std::string>{"descriptor"},
              testsupport::loadedAs(m_Dir.file("one/probe.so")));
    EXPECT_EQ(std::vector<std::string>{"descriptor"},
              testsupport::loadedAs(m_Dir.file("two/probe.so")));
}

TEST_F(CodeFileTest, ARefusedFileLoadsNothing) {
    CodeFileC file;
    EXPECT_FALSE(file.Open(m_Dir.file("none.so")));
    DynLoadC lib(file);
    EXPECT_FALSE(lib.Connected());
}

}  // namespace codefiletest
