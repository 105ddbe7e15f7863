// The sxc_dump driver run as a child process.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "weblib/tests/IndexTestSupport.h"

namespace {

// Runs sxc_dump through the shell and compares its exit code and standard output, and the file
// written by --save, with what a small input in a temporary directory should give.
struct RunT {
    int m_exit;
    std::string m_out;
};

RunT run(const std::string& args) {
    // The shell splits args, so callers put paths in single quotes. Standard error is dropped and
    // does not reach m_out.
    const std::string command = std::string(SXC_DUMP) + " " + args + " 2>/dev/null";
    FILE* p = popen(command.c_str(), "r");
    RunT out{-1, std::string()};
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.m_out.append(buf, n);
    const int status = pclose(p);
    // A child ended by a signal has no exit code and gives -1.
    out.m_exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

TEST(SxcDump, AllLinesOrTheIncludedOnesAndSave) {
    webtest::TempDirC dir;
    const std::string in = dir.write(
        "in.sxc", "Title: T\nExecute: go\n\n#if OS == linux\nFile: a\n#else\nFile: b\n#endif\n");
    const RunT all = run("'" + in + "'");
    EXPECT_EQ(all.m_exit, 0);
    EXPECT_EQ(all.m_out, "Title: T\nExecute: go\n#if OS == linux\nFile: a\n#else\nFile: b\n#endif\n");
    const std::string out = dir.path() + "/out.sxc";
    const RunT linux = run("--platform linux --gui motif --save '" + out + "' '" + in + "'");
    EXPECT_EQ(linux.m_exit, 0);
    EXPECT_EQ(linux.m_out, "Title: T\nExecute: go\nFile: a\n");
    // The saved file has a blank line after the title that the printed output lacks.
    EXPECT_EQ(webtest::readFile(out), "Title: T\n\nExecute: go\nFile: a\n");
    EXPECT_EQ(run("--platform mac --gui mac '" + in + "'").m_out, "Title: T\nExecute: go\nFile: b\n");
}

TEST(SxcDump, FailuresExitWithOne) {
    webtest::TempDirC dir;
    EXPECT_EQ(run("'" + dir.path() + "/missing.sxc'").m_exit, 1);
    EXPECT_EQ(run("'" + dir.write("blank.sxc", "\nTitle: x\n") + "'").m_exit, 1);
    // No arguments gives 2, while a missing input or one with a blank first line gives 1.
    EXPECT_EQ(run("").m_exit, 2);
}

}  // namespace
