// The trace lines of ProcessC, written with its trace class on in a child
// process (trace switches are cached process-wide).
#include <gtest/gtest.h>

#include <fstream>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/process/tests/ProcessTestUtil.h"
#include "common/tracing/api/TracerI.h"

namespace {

int traceChild(const std::string& dir) {
    const std::string profile = dir + "/proc.trace";
    std::ofstream(profile) << "+Communication/Process\nmax_detail = 20\nflush_freq = 0\n"
                           << "filename = " << dir << "/proc.trc\n";
    if (getTracer(2)->registerTask("proctest", profile.c_str(), nullptr) != 0) return 2;
    proctest::RunT ok = proctest::run(
        proctest::command({"/bin/echo", "https://agent:s3cret@example.com/up", "two words"}),
        [](ProcessC& p) {
            StringArrayC env;
            env.add(proctest::s("UPLOAD_PASSWORD=s3cret"));
            p.SetEnvironment(env, true);
        });
    if (ok.m_created != 0) return 3;
    proctest::RunT missing = proctest::run(proctest::command({"/nonexistent/program"}));
    if (missing.m_created != 0xE0000002) return 4;
    ProcessC hung;
    hung.SetCommandLine(proctest::helperCommand({"sleep", "60000"}));
    hung.SetTimeout(MillisecondsC(100));
    if (hung.Create(false) != 0 || hung.Wait(nullptr, nullptr, MillisecondsC(1000)) != 0xE1AC0004) {
        return 5;
    }
    return 0;
}

TEST(ProcessTrace, LinesWithoutSecrets) {
    cmntest::TempDirT dir;
    cmntest::ChildResultT result =
        cmntest::runChild(dir.path(), "", [&] { return traceChild(dir.path()); });
    ASSERT_TRUE(result.m_exited);
    ASSERT_EQ(result.m_code, 0);
    const std::string text = cmntest::readFile(dir.file("proc.trc"));
    for (const char* expected :
         {"Creating child process '/bin/echo https://agent:****@example.com/up \"two words\"'",
          "Process creation result 0", "Not passing the variable UPLOAD_PASSWORD to the child",
          "Creating child process '/nonexistent/program'", "Process creation result 0xe0000002",
          "did not end within 100 ms; killing its process group"}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    }
    EXPECT_EQ(text.find("s3cret"), std::string::npos) << text;
}

}  // namespace
