// The time-out of a child: a hung child and everything it started are
// killed and the failure is reported.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include "common/ipc/ThreadC.h"
#include "common/process/tests/ProcessTestUtil.h"

using proctest::helperCommand;

namespace {

// Whether pid has gone or is only waiting to be reaped.
bool endedSoon(pid_t pid) {
    for (int i = 0; i < 500; ++i) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text;
        if (!std::getline(stat, text)) return true;
        size_t close = text.rfind(')');
        if (close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z') {
            return true;
        }
        ThreadC::yield(MillisecondsC(10));
    }
    return false;
}

// Shortens the time-out to nothing once the grandchild's id has arrived,
// so that the group is killed with the grandchild certainly in it.
BooleanT expireOnceStarted(ProcessC* process, void* out) {
    if (proctest::text(*static_cast<MemoryStreamC*>(out)).find('\n') != std::string::npos) {
        process->SetTimeout(MillisecondsC(0));
    }
    return true;
}

// The grandchild keeps the output pipe open, so without the time-out the
// output would never end.
TEST(ProcessTimeout, HungChildAndItsGroupAreKilled) {
    MemoryStreamC out(64);
    ProcessC process;
    process.SetCommandLine(helperCommand({"sleeper", "60000", "sleep", "60000"}));
    process.SetTimeout(MillisecondsC(30000));
    ASSERT_EQ(process.StdOut().Redirect(&out), 0);
    ASSERT_EQ(process.Create(false), 0);
    EXPECT_EQ(process.Wait(expireOnceStarted, &out, MillisecondsC(100)), 0xE1AC0004);
    unsigned long code = 0;
    EXPECT_EQ(process.GetExitCode(&code), 0xE1AC0003);
    EXPECT_EQ(code, 9u);
    const pid_t grandchild = static_cast<pid_t>(std::atol(proctest::text(out).c_str()));
    ASSERT_GT(grandchild, 0);
    EXPECT_TRUE(endedSoon(grandchild));
}

// Children that never end by themselves: one that closed its output and
// hangs on, and a stopped one.
TEST(ProcessTimeout, ChildThatNeverEnds) {
    const std::vector<std::vector<std::string>> cases = {{"closeout", "sleep", "60000"},
                                                         {"kill", "19"}};
    for (const std::vector<std::string>& commands : cases) {
        ProcessC process;
        process.SetCommandLine(helperCommand(commands));
        process.SetTimeout(MillisecondsC(200));
        ASSERT_EQ(process.Create(false), 0);
        EXPECT_EQ(process.Wait(nullptr, nullptr, MillisecondsC(50)), 0xE1AC0004) << commands[0];
        unsigned long code = 0;
        EXPECT_EQ(process.GetExitCode(&code), 0xE1AC0003) << commands[0];
        EXPECT_EQ(code, 9u) << commands[0];
    }
}

TEST(ProcessTimeout, DefaultIsAProcessWideSetting) {
    const MillisecondsC saved = ProcessC::GetDefaultTimeout();
    EXPECT_EQ(saved.get(), 600000u);
    ProcessC::SetDefaultTimeout(MillisecondsC(1234));
    ProcessC process;
    EXPECT_EQ(process.GetTimeout().get(), 1234u);
    ProcessC::SetDefaultTimeout(saved);
    ProcessC later;
    EXPECT_EQ(later.GetTimeout().get(), 600000u);
}

}  // namespace
