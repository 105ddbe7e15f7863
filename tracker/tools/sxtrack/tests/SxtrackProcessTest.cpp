// The real program as a child: a rejected option, the tracker a plug-in
// binds, its result as the exit status, a class nobody serves, secrets kept
// out of the log and the trace, and two instances on one lock.
#include <gtest/gtest.h>

#include <string>

#include "tracker/tools/sxtrack/tests/SxtrackChild.h"

using sxttest::inOrder;
using sxttest::SxtrackT;

namespace {

const char c_Stars[] = "************************************************************";

TEST(SxtrackProcess, RejectedOptionEndsTheStartUp) {
    SxtrackT run;
    run.usePlugin("test");
    run.arg("-x");
    EXPECT_EQ(9, run.run());
    const std::string log = run.log();
    EXPECT_TRUE(inOrder(log, {"ERROR: '-x' is not a valid command-line option", c_Stars,
                              "Program arguments are '" SXTRACK_PROGRAM " " + run.m_args[0] + " -x'",
                              // The error window shows what the buffer holds.
                              "'-x' is not a valid command-line option.",
                              "Obtaining semaphore lock (to ensure only one instance is running)...",
                              "Obtained semaphore lock.", "Program exited with code -524484343",
                              c_Stars}))
        << log;
    EXPECT_EQ(std::string::npos, log.find("Preferences loaded"));
    EXPECT_EQ("", run.calls()) << "no tracker was made";
}

TEST(SxtrackProcess, OptionWithoutItsValue) {
    for (const char* last : {"-o", "-t"}) {
        SxtrackT run;
        run.usePlugin("test");
        run.arg(last);
        EXPECT_EQ(9, run.run()) << last;
        EXPECT_NE(std::string::npos,
                  run.log().find(std::string("ERROR: '") + last + "' is not a valid command-line option"))
            << run.log();
        EXPECT_EQ("", run.calls());
    }
}

TEST(SxtrackProcess, TrackerResultBecomesTheExitStatus) {
    const struct {
        const char* m_result;
        int m_status;
        const char* m_closing;
    } rows[] = {
        {"0", 0, "Program exited successfully"},
        {"0xE0BD0105", 5, "Program exited with code -524484347"},
        // A failure whose low byte is 0 must not read as success.
        {"0xE0BD0100", 1, "Program exited with code -524484352"},
    };
    for (const auto& row : rows) {
        SxtrackT run;
        run.usePlugin("test");
        run.set("TRKTEST_RESULT", row.m_result);
        EXPECT_EQ(row.m_status, run.run()) << row.m_result;
        EXPECT_EQ("Register\nPostLoadPreferences\nRun\nRelease\n", run.calls()) << row.m_result;
        EXPECT_TRUE(inOrder(run.log(), {"Preferences loaded", "Obtained semaphore lock.", row.m_closing,
                                        c_Stars}))
            << run.log();
    }
}

TEST(SxtrackProcess, TrackerNameBoundToAClassNobodyServes) {
    SxtrackT run;
    run.usePlugin("nobody");
    // The registry's 0x80000005.
    EXPECT_EQ(5, run.run());
    EXPECT_TRUE(inOrder(run.log(), {"Obtained semaphore lock.", "Program exited with code -2147483643",
                                    c_Stars}))
        << run.log();
    EXPECT_EQ("", run.calls());
}

TEST(SxtrackProcess, SecretsStayOutOfLogAndTrace) {
    SxtrackT run;
    run.usePlugin("test");
    run.traceAll();
    for (const char* a : {"-oUploadPassword=s3cret", "-o", "uploadcredfilekey=k3y", "-o",
                          "ProxyAuthentication=au7h", "-odb2users=db2inst1:pa55", "-oHardware"}) {
        run.arg(a);
    }
    EXPECT_EQ(0, run.run());
    const std::string log = run.log();
    const std::string trace = run.trace();
    for (const char* secret : {"s3cret", "k3y", "au7h", "pa55"}) {
        EXPECT_EQ(std::string::npos, log.find(secret)) << log;
        EXPECT_EQ(std::string::npos, trace.find(secret)) << trace;
    }
    EXPECT_NE(std::string::npos,
              log.find(" -oUploadPassword=******** -o uploadcredfilekey=******** -o "
                       "ProxyAuthentication=******** -odb2users=******** -oHardware'"))
        << log;
    EXPECT_NE(std::string::npos, trace.find("Environment: UploadPassword=********")) << trace;
    EXPECT_NE(std::string::npos, trace.find("Environment: db2users=********")) << trace;
    EXPECT_NE(std::string::npos, trace.find("Environment: Hardware=True")) << trace;
}

TEST(SxtrackProcess, SecondInstanceWaitsForTheFirst) {
    SXTRACK_OWN_LOCK_REQUIRED();
    SxtrackT first;
    first.usePlugin("test");
    first.handshake();
    first.start();
    ASSERT_TRUE(first.waitReady()) << first.log();

    // The second writes the same log and binds a tracker that does not wait.
    SxtrackT second;
    second.followOn(first, true);
    second.start();
    const std::string one = "{" + std::to_string(first.pid()) + "} ";
    const std::string two = "{" + std::to_string(second.pid()) + "} ";
    ASSERT_TRUE(sxttest::waitForText(first.logPath(), two + "Obtaining semaphore lock"));
    first.letGo();
    EXPECT_EQ(0, first.wait());
    EXPECT_EQ(0, second.wait());
    const std::string log = first.log();
    const std::string waiting = two + "Another instance holds the semaphore lock: waiting";
    EXPECT_TRUE(inOrder(log, {one + "Obtained semaphore lock.", two + "Obtaining semaphore lock",
                              waiting, one + "Program exited successfully", one + c_Stars,
                              two + "Obtained semaphore lock.", two + "Program exited successfully",
                              two + c_Stars}))
        << log;
    EXPECT_EQ(log.find(waiting), log.rfind(waiting)) << log;
}

TEST(SxtrackProcess, KilledHolderFreesTheLock) {
    SXTRACK_OWN_LOCK_REQUIRED();
    SxtrackT first;
    first.usePlugin("test");
    first.handshake();
    first.start();
    ASSERT_TRUE(first.waitReady());
    SxtrackT second;
    second.followOn(first, true);
    second.start();
    const std::string secondPid = "{" + std::to_string(second.pid()) + "}";
    ASSERT_TRUE(sxttest::waitForText(first.logPath(), secondPid + " Obtaining semaphore lock"));
    first.kill9();
    EXPECT_EQ(0, second.wait());
    EXPECT_TRUE(inOrder(first.log(), {secondPid + " Obtained semaphore lock.",
                                      secondPid + " Program exited successfully"}))
        << first.log();
}

}  // namespace
