// ProcessC with a program file: the child executes the file open at the
// descriptor it was given, whatever its name leads to by then.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/process/tests/ProcessTestUtil.h"

using proctest::run;
using proctest::RunT;

namespace {

// The file at p_Path opened for running, as the agent opens a judged
// program: read-only and close-on-exec.
int openProgram(const std::string& p_Path) { return open(p_Path.c_str(), O_RDONLY | O_CLOEXEC); }

RunT runFile(const std::string& p_Name, int p_Fd) {
    return run(proctest::command({p_Name, "judged"}),
               [p_Fd](ProcessC& p) { p.SetProgramFile(p_Fd); });
}

TEST(ProcessProgramFile, TheJudgedFileRunsAfterItsNameWasReplaced) {
    cmntest::TempDirT dir;
    const std::string name = dir.file("tool");
    const std::string planted = dir.file("planted");
    ASSERT_TRUE(cmntest::writeFile(planted, "#!/bin/sh\necho planted\n"));
    ASSERT_EQ(0, chmod(planted.c_str(), 0755));
    const struct {
        const char* m_what;
        std::string m_program;  // its text, or the program to copy
        bool m_copy;
        const char* m_out;
    } cases[] = {
        {"a program", "/bin/echo", true, "judged\n"},
        {"a script", "#!/bin/sh\necho \"ran $1\"\n", false, "ran judged\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_what);
        if (c.m_copy) {
            std::filesystem::copy_file(c.m_program, name,
                                       std::filesystem::copy_options::overwrite_existing);
        } else {
            ASSERT_TRUE(cmntest::writeFile(name, c.m_program));
        }
        ASSERT_EQ(0, chmod(name.c_str(), 0755));
        const int fd = openProgram(name);
        ASSERT_LE(0, fd);
        // Another program now lies at the name: it does not run.
        ASSERT_EQ(0, link(planted.c_str(), (name + ".new").c_str()));
        ASSERT_EQ(0, rename((name + ".new").c_str(), name.c_str()));
        const RunT r = runFile(name, fd);
        close(fd);
        EXPECT_EQ(0, r.m_created);
        EXPECT_EQ(c.m_out, r.m_out);
        EXPECT_EQ(0u, r.m_code);
    }
}

TEST(ProcessProgramFile, AFileThatCannotRunIsReported) {
    cmntest::TempDirT dir;
    ASSERT_TRUE(cmntest::writeFile(dir.file("plain"), "not a program\n"));
    ASSERT_TRUE(cmntest::writeFile(dir.file("badinterp"), "#!/nonexistent/interp\n"));
    ASSERT_EQ(0, chmod(dir.file("badinterp").c_str(), 0755));
    const struct {
        const char* m_what;
        std::string m_file;
        ErrorT m_code;
    } cases[] = {
        {"not executable", dir.file("plain"), 0xE000000D},
        {"bad interpreter", dir.file("badinterp"), 0xE0000002},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_what);
        const int fd = openProgram(c.m_file);
        ASSERT_LE(0, fd);
        const RunT r = runFile(c.m_file, fd);
        close(fd);
        EXPECT_EQ(c.m_code, r.m_created);
        EXPECT_EQ("", r.m_out);
    }
}

}  // namespace
