// The FULL interaction level on a real terminal (a pty): the start question
// answered OK and Cancel, an interrupt during the run, and the question on a
// standard input at its end.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <thread>

#include "tracker/tools/sxtrack/tests/SxtrackChild.h"

using sxttest::SxtrackT;

namespace {

// 0xE0BD0118, "Inventory tracking was cancelled.", in its low byte.
const int c_Cancelled = 0x18;

TEST(SxtrackTerminal, StartQuestionAnswered) {
    const struct {
        const char* m_keys;
        int m_status;
        const char* m_logged;
    } rows[] = {
        {"o\r", 0, "Program exited successfully"},
        {"C\r", c_Cancelled, "Program exited with code -524484328"},
    };
    for (const auto& row : rows) {
        SxtrackT run;
        run.arg("-oUserInteractionLevel=full");
        run.start(true);
        ASSERT_TRUE(run.readUntil("[C]ancel"));
        EXPECT_NE(std::string::npos, run.screen().find("Do you wish to continue?")) << run.screen();
        run.type(row.m_keys);
        run.drain();
        EXPECT_EQ(row.m_status, run.wait()) << run.screen();
        EXPECT_NE(std::string::npos, run.log().find(row.m_logged)) << run.log();
    }
}

// The terminal's reader ends at the end of input with the pending answer,
// the default OK: the question does not hang and the run goes on.
TEST(SxtrackTerminal, StartQuestionAtEndOfInputEnds) {
    SxtrackT run;
    run.arg("-oUserInteractionLevel=FULL");
    EXPECT_EQ(0, run.run()) << run.log();
    EXPECT_TRUE(sxttest::inOrder(run.log(), {"Brevant will generate an inventory", "Program exited successfully"}))
        << run.log();
}

TEST(SxtrackTerminal, InterruptCancelsTheRun) {
    SxtrackT run;
    run.arg("-oUserInteractionLevel=FULL");
    // The program's own tracker, wrapped: the wrapper waits in TrackHardware,
    // when the status window is open.
    run.usePlugin("wrap");
    run.handshake();
    run.start(true);
    ASSERT_TRUE(run.readUntil("[C]ancel"));
    run.type("O\r");
    // The terminal is read on while the run goes on, so it never blocks.
    std::thread reader([&run] { run.drain(); });
    const ::testing::AssertionResult ready = run.waitReady();
    if (ready) kill(run.pid(), SIGINT);
    run.letGo();
    const int status = run.wait();
    reader.join();
    ASSERT_TRUE(ready) << run.log();
    EXPECT_NE(-1, status) << "the interrupt is handled, not fatal";
    EXPECT_NE(std::string::npos, run.log().find("WARNING: Inventory tracking terminated by user"))
        << run.log();
    EXPECT_NE(std::string::npos, run.calls().find("TrackHardware"));
}

}  // namespace
