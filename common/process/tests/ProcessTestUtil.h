// Helpers of the process tests: running a command with its output caught.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/file/tests/FileTestUtil.h"
#include "common/process/MemoryStreamC.h"
#include "common/process/ProcessC.h"

namespace proctest {

using filetest::s;
using filetest::str;

inline const char* helper() { return PROC_TEST_HELPER; }

inline CommandLineC command(const std::vector<std::string>& args) {
    CommandLineC line(StringC(), CommandLineC::Default);
    for (const std::string& arg : args) {
        line.AddArg(s(arg));
    }
    return line;
}

// The helper program with the given commands.
inline CommandLineC helperCommand(const std::vector<std::string>& commands) {
    std::vector<std::string> args{helper()};
    args.insert(args.end(), commands.begin(), commands.end());
    return command(args);
}

inline std::string text(MemoryStreamC& stream) {
    size_t length = 0;
    const U8BitT* bytes = stream.getBuffer(&length);
    return std::string(reinterpret_cast<const char*>(bytes), length);
}

struct RunT {
    ErrorT m_created = 0;
    ErrorT m_waited = 0;
    ErrorT m_exit = 0;
    unsigned long m_code = 0;
    std::string m_out;
    std::string m_err;
};

// Runs cmdLine as the callers of the agent do: input from the null device,
// output and error into memory streams, waited for with a 1-second
// interval. prepare may adjust the process first.
template <typename PrepareT>
RunT run(const CommandLineC& cmdLine, PrepareT prepare) {
    RunT result;
    MemoryStreamC out(1024);
    MemoryStreamC err(1024);
    ProcessC process;
    process.SetCommandLine(cmdLine);
    EXPECT_EQ(process.StdIn().Close(), 0);
    EXPECT_EQ(process.StdOut().Redirect(&out), 0);
    EXPECT_EQ(process.StdErr().Redirect(&err), 0);
    prepare(process);
    result.m_created = process.Create(false);
    result.m_waited = process.Wait(nullptr, nullptr, MillisecondsC(1000));
    result.m_exit = process.GetExitCode(&result.m_code);
    result.m_out = text(out);
    result.m_err = text(err);
    return result;
}

inline RunT run(const CommandLineC& cmdLine) {
    return run(cmdLine, [](ProcessC&) {});
}

// The counting pattern the helper writes.
inline std::string pattern(size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out.push_back(static_cast<char>('a' + i % 26));
    return out;
}

}  // namespace proctest
