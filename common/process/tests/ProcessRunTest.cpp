// ProcessC with real children: output caught until the child ends, exec
// failures reported through the exec-error pipe, exit states and signals.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/cmnlib/tests/ExpectAssert.h"
#include "common/process/tests/ProcessTestUtil.h"

using proctest::helperCommand;
using proctest::run;
using proctest::RunT;

namespace {

TEST(ProcessRun, EchoOutputIsCaught) {
    RunT r = run(proctest::command({"/bin/echo", "hello", "two words"}));
    EXPECT_EQ(r.m_created, 0);
    EXPECT_EQ(r.m_waited, 0);
    EXPECT_EQ(r.m_exit, 0);
    EXPECT_EQ(r.m_code, 0u);
    EXPECT_EQ(r.m_out, "hello two words\n");
    EXPECT_EQ(r.m_err, "");
}

TEST(ProcessRun, ProgramFoundAlongPath) {
    RunT r = run(proctest::command({"echo", "found"}));
    EXPECT_EQ(r.m_created, 0);
    EXPECT_EQ(r.m_out, "found\n");
}

TEST(ProcessRun, FalseExitsWithOne) {
    RunT r = run(proctest::command({"/bin/false"}));
    EXPECT_EQ(r.m_created, 0);
    EXPECT_EQ(r.m_exit, 0);
    EXPECT_EQ(r.m_code, 1u);
}

// A command line given by configuration runs through the shell.
TEST(ProcessRun, ConfiguredCommandLineThroughTheShell) {
    RunT r = run(proctest::command({"/bin/sh", "-c", "echo a; echo b >&2; exit 4"}));
    EXPECT_EQ(r.m_created, 0);
    EXPECT_EQ(r.m_out, "a\n");
    EXPECT_EQ(r.m_err, "b\n");
    EXPECT_EQ(r.m_code, 4u);
}

struct ExecFailureT {
    const char* m_what;
    std::string m_program;
    ErrorT m_code;
};

TEST(ProcessRun, ExecFailuresAreReportedByTheChild) {
    cmntest::TempDirT dir;
    ASSERT_TRUE(cmntest::writeFile(dir.file("plain"), "not a program\n"));
    ASSERT_TRUE(cmntest::writeFile(dir.file("badinterp"), "#!/nonexistent/interp\n"));
    ASSERT_EQ(chmod(dir.file("badinterp").c_str(), 0755), 0);
    const ExecFailureT cases[] = {
        {"missing program", "/nonexistent/program", 0xE0000002},
        {"not on PATH", "no-such-tool-for-process-tests", 0xE0000002},
        {"not executable", dir.file("plain"), 0xE000000D},
        {"a directory", dir.path(), 0xE000000D},
        {"bad interpreter", dir.file("badinterp"), 0xE0000002},
    };
    for (const ExecFailureT& c : cases) {
        RunT r = run(proctest::command({c.m_program, "arg"}));
        EXPECT_EQ(r.m_created, c.m_code) << c.m_what;
        EXPECT_EQ(r.m_out, "") << c.m_what;
        EXPECT_EQ(r.m_err, "") << c.m_what;
        // The child was reaped by Create: it ended with status 1.
        EXPECT_EQ(r.m_exit, 0) << c.m_what;
        EXPECT_EQ(r.m_code, 1u) << c.m_what;
    }
}

TEST(ProcessRun, EmptyCommandLineStartsNothing) {
    cmntest::AssertRunT run = cmntest::runContinuingAssert([] {
        ProcessC process;
        if (process.Create(false) != 0x80000006) return 1;
        ProcessIdT pid = 7;
        return process.GetProcessId(&pid) == 0x80000001 && pid == 0 ? 0 : 2;
    });
    EXPECT_TRUE(run.m_exited);
    EXPECT_EQ(run.m_answer, 0);
    EXPECT_NE(run.m_log.find("m_CmdLine.Argc() > 0"), std::string::npos) << run.m_log;
}

// More than a pipe holds on both streams at once: neither side blocks.
TEST(ProcessRun, LargeOutputOnBothStreamsArrivesInOrder) {
    RunT r = run(helperCommand({"out", "1500000", "err", "1200000", "out", "3000"}));
    EXPECT_EQ(r.m_created, 0);
    EXPECT_EQ(r.m_waited, 0);
    EXPECT_EQ(r.m_code, 0u);
    EXPECT_EQ(r.m_out, proctest::pattern(1500000) + proctest::pattern(3000));
    EXPECT_EQ(r.m_err, proctest::pattern(1200000));
}

TEST(ProcessRun, ExitStatusIsKeptOnceReaped) {
    ProcessC process;
    process.SetCommandLine(helperCommand({"exit", "3"}));
    ASSERT_EQ(process.Create(false), 0);
    ASSERT_EQ(process.Wait(nullptr, nullptr, MillisecondsC(1000)), 0);
    for (int i = 0; i < 2; ++i) {
        unsigned long code = 99;
        EXPECT_EQ(process.GetExitCode(&code), 0);
        EXPECT_EQ(code, 3u);
        int icode = 99;
        EXPECT_EQ(process.GetExitCode(&icode), 0);
        EXPECT_EQ(icode, 3);
    }
    EXPECT_NE(process.m_Status, -1);
}

TEST(ProcessRun, EndedBySignal) {
    ProcessC process;
    process.SetCommandLine(helperCommand({"kill", "9"}));
    ASSERT_EQ(process.Create(false), 0);
    EXPECT_EQ(process.Wait(nullptr, nullptr, MillisecondsC(1000)), 0);
    unsigned long code = 0;
    EXPECT_EQ(process.GetExitCode(&code), 0xE1AC0003);
    EXPECT_EQ(code, 9u);
    int icode = 0;
    EXPECT_EQ(process.GetExitCode(&icode), 0xE1AC0003);
    EXPECT_EQ(icode, 9);
}

TEST(ProcessRun, RunningChildAndItsTermination) {
    ProcessC process;
    process.SetCommandLine(helperCommand({"sleep", "30000"}));
    ASSERT_EQ(process.Create(false), 0);
    unsigned long code = 55;
    EXPECT_EQ(process.GetExitCode(&code), 0xE1AC0002);
    EXPECT_EQ(code, 0u);
    int icode = 55;
    EXPECT_EQ(process.GetExitCode(&icode), 0xE1AC0002);
    EXPECT_EQ(icode, 55);  // not copied for a running child
    ProcessIdT pid = 0;
    EXPECT_EQ(process.GetProcessId(&pid), 0);
    EXPECT_EQ(pid, process.GetHandle());
    EXPECT_EQ(process.Suspend(), 0);
    EXPECT_EQ(process.Resume(), 0);
    EXPECT_EQ(process.Terminate(), 0);
    EXPECT_EQ(process.Wait(nullptr, nullptr, MillisecondsC(1000)), 0);
    EXPECT_EQ(process.GetExitCode(&code), 0xE1AC0003);
    EXPECT_EQ(code, static_cast<unsigned long>(SIGTERM));
    // The id of a reaped child is not signalled again.
    EXPECT_EQ(process.Terminate(), 0xE0000003);
}

// The child closes its only redirected stream and runs on: Wait goes on to
// wait for the child itself.
TEST(ProcessRun, OutputClosedEarly) {
    RunT r = run(helperCommand({"out", "5", "closeout", "sleep", "300", "exit", "6"}));
    EXPECT_EQ(r.m_waited, 0);
    EXPECT_EQ(r.m_exit, 0);
    EXPECT_EQ(r.m_code, 6u);
    EXPECT_EQ(r.m_out, "abcde");
}

TEST(ProcessRun, ClosedInputReadsEndAtOnce) {
    RunT r = run(helperCommand({"stdin"}));
    EXPECT_EQ(r.m_out, "0\n");
}

struct CallbackStateT {
    int m_calls = 0;
    MemoryStreamC* m_out = nullptr;
};

// false once the child has said it is ready for SIGTERM.
BooleanT stopWhenReady(ProcessC*, void* data) {
    CallbackStateT* state = static_cast<CallbackStateT*>(data);
    ++state->m_calls;
    return proctest::text(*state->m_out) != "before\n";
}

BooleanT keepGoing(ProcessC*, void* data) {
    ++static_cast<CallbackStateT*>(data)->m_calls;
    return true;
}

// SIGTERM at the first false answer; what the child writes afterwards
// still arrives.
TEST(ProcessRun, CallbackAnsweringFalseTerminatesTheChild) {
    MemoryStreamC out(1024);
    ProcessC process;
    process.SetCommandLine(helperCommand({"termprint", "print", "before", "sleep", "30000"}));
    ASSERT_EQ(process.StdOut().Redirect(&out), 0);
    ASSERT_EQ(process.Create(false), 0);
    CallbackStateT state;
    state.m_out = &out;
    EXPECT_EQ(process.Wait(stopWhenReady, &state, MillisecondsC(100)), 0);
    EXPECT_GE(state.m_calls, 1);
    EXPECT_EQ(proctest::text(out), "before\nterminated\n");
    unsigned long code = 0;
    EXPECT_EQ(process.GetExitCode(&code), 0);
    EXPECT_EQ(code, 7u);
}

TEST(ProcessRun, CallbackIsCalledWhileTheChildRuns) {
    ProcessC process;
    process.SetCommandLine(helperCommand({"sleep", "450"}));
    ASSERT_EQ(process.Create(false), 0);
    CallbackStateT state;
    EXPECT_EQ(process.Wait(keepGoing, &state, MillisecondsC(100)), 0);
    EXPECT_GE(state.m_calls, 1);
    unsigned long code = 1;
    EXPECT_EQ(process.GetExitCode(&code), 0);
    EXPECT_EQ(code, 0u);
}

// Output that the caller's stream cannot keep makes Wait fail; the child
// is still drained and reaped.
TEST(ProcessRun, LostOutputIsAFailure) {
    getErrBuf(2)->reset();
    U8BitT small[4] = {};
    MemoryStreamC out(small, sizeof small, true, false);
    ProcessC process;
    process.SetCommandLine(helperCommand({"out", "100000"}));
    ASSERT_EQ(process.StdOut().Redirect(&out), 0);
    ASSERT_EQ(process.Create(false), 0);
    EXPECT_EQ(process.Wait(nullptr, nullptr, MillisecondsC(1000)), 0xE0CB000B);
    unsigned long code = 1;
    EXPECT_EQ(process.GetExitCode(&code), 0);
    EXPECT_EQ(code, 0u);
    getErrBuf(2)->reset();
}

TEST(ProcessRun, NothingStarted) {
    ProcessC process;
    EXPECT_EQ(process.Wait(nullptr, nullptr, MillisecondsC(10)), 0xE1AC0001);
    unsigned long code = 5;
    EXPECT_EQ(process.GetExitCode(&code), 0xE1AC0001);
    EXPECT_EQ(code, 0u);
    ProcessIdT pid = 5;
    EXPECT_EQ(process.GetProcessId(&pid), 0x80000001);
    EXPECT_EQ(pid, 0);
    // Never a signal to the caller's group or to every process.
    EXPECT_EQ(process.Terminate(), 0xE1AC0001);
    EXPECT_EQ(process.SetProcessId(0), 0);
    EXPECT_EQ(process.Terminate(), 0xE1AC0001);
    EXPECT_EQ(process.GetExitCode(&code), 0xE1AC0001);
}

TEST(ProcessRun, PriorityIsNotSupported) {
    ProcessC process;
    EXPECT_EQ(process.SetPriority(5), 0x80000008);
    unsigned int priority = 9;
    EXPECT_EQ(process.GetPriority(&priority), 0x80000008);
    EXPECT_EQ(priority, 0u);
    cmntest::AssertRunT run = cmntest::runContinuingAssert([] {
        ProcessC p;
        unsigned long* none = nullptr;
        int* noInt = nullptr;
        ProcessIdT* noPid = nullptr;
        bool ok = p.GetPriority(nullptr) == 0x80000009 && p.GetExitCode(none) == 0x80000009 &&
                  p.GetExitCode(noInt) == 0x80000009 && p.GetProcessId(noPid) == 0x80000009;
        return ok ? 0 : 1;
    });
    EXPECT_TRUE(run.m_exited);
    EXPECT_EQ(run.m_answer, 0);
    EXPECT_NE(run.m_log.find("Assertion"), std::string::npos);
}

}  // namespace
