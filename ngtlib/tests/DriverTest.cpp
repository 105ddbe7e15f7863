// The driver on a real pseudo-terminal (keys written to the master, bytes
// read back) and with standard input that has ended, as under cron.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ngtlib/tests/DriverRun.h"

using ngttest::EndedRunT;
using ngttest::occurrences;
using ngttest::PtyDriverT;
using ngttest::runEnded;

namespace {

// A prompt to wait for, then the keys to write ("" waits only).
typedef std::vector<std::pair<std::string, std::string>> StepsT;

struct PtyCaseT {
    const char* m_sName;
    std::vector<std::string> m_oArgs;
    StepsT m_oSteps;
    std::vector<std::string> m_oExpected;
};

void runPty(const PtyCaseT& p_oCase, std::string* p_psOutput = nullptr) {
    std::vector<std::string> args{ngttest::driverLog(p_oCase.m_sName)};
    args.insert(args.end(), p_oCase.m_oArgs.begin(), p_oCase.m_oArgs.end());
    PtyDriverT driver(args);
    for (const auto& step : p_oCase.m_oSteps) {
        if (!step.first.empty()) {
            ASSERT_TRUE(driver.WaitFor(step.first)) << p_oCase.m_sName << ": no '" << step.first << "' in\n"
                                                    << driver.Output();
        }
        driver.Write(step.second);
    }
    EXPECT_EQ(driver.Finish(), 0) << p_oCase.m_sName << "\n" << driver.Output();
    for (const std::string& line : p_oCase.m_oExpected) {
        EXPECT_NE(driver.Output().find(line + "\r\n"), std::string::npos)
            << p_oCase.m_sName << ": no '" << line << "' in\n" << driver.Output();
    }
    if (p_psOutput != nullptr) *p_psOutput = driver.Output();
}

const char* const c_sYesNo = "[Y]es or [N]o: ";

TEST(PtyDriver, Requests) {
    const PtyCaseT cases[] = {
        {"ask_no", {"full", "ask"}, {{c_sYesNo, "n\n"}}, {"answer=2"}},
        {"ask_refused_then_yes", {"full", "ask"}, {{c_sYesNo, "x\ny\n"}}, {"answer=4"}},
        // Both answers typed ahead in one write before the first prompt.
        {"check_typed_ahead", {"full", "check"}, {{"", "\ny\n"}}, {"checked=1", "answer=4"}},
        {"radio_third", {"full", "radio", "a;b;c"}, {{"(1 or 2 or 3 or C): ", "3\n"}}, {"button=2", "answer=12"}},
        {"radio_cancel", {"full", "radio", "a;b;c"}, {{"C): ", "c\n"}}, {"button=-1", "answer=1"}},
        {"scroll_paged", {"full", "scroll", "30"}, {{"<Press ENTER to continue>", "\n"}, {c_sYesNo, "n\n"}},
         {"line 21", "line 30", "answer=2"}},
        {"table", {"full", "table"}, {}, {"answer=4"}},
        {"report_error", {"full", "report", "2"}, {}, {"*** Error: Driver", "***   Something happened", "answer=0"}},
        {"dir_extended", {"full", "dir", "/opt"}, {{"Enter Location: /opt", "x\n"}, {c_sYesNo, "\n"}},
         {"dir=/optx", "answer=4"}},
        {"status_progress", {"status", "progress"}, {}, {"----- Scanning packages", "> dpkg", "answer=0"}},
        {"status_error", {"status", "report", "2"}, {}, {"***   Something happened", "answer=0"}},
        {"quiet_asks_flagged", {"quiet", "ask", "128"}, {{c_sYesNo, "n\n"}}, {"answer=2"}},
        {"status_asks_flagged", {"status", "ask", "64"}, {{c_sYesNo, "n\n"}}, {"answer=2"}},
        {"quiet_default", {"quiet", "ask"}, {}, {"answer=4"}},
    };
    for (const PtyCaseT& c : cases) {
        runPty(c);
    }
}

TEST(PtyDriver, CredentialsShowStarsNeverThePassword) {
    const PtyCaseT cases[] = {
        {"auth",
         {"full", "auth"},
         {{"Username: ", "ann\n"}, {"Password: ", "s3cret\n"}, {"Continue ? ", "\n"}},
         {"echo=1", "user=ann", "answer=1"}},
        {"auth_no",
         {"full", "auth"},
         {{"Username: ", "ann\n"}, {"Password: ", "s3cret\n"}, {"Continue ? ", "n\n"}},
         {"echo=1", "user=", "answer=0"}},
        {"authcheck",
         {"full", "authcheck"},
         {{"Username: ", "ann\n"}, {"Password: ", "s3cret\n"}, {"Continue ? ", "\n"}, {"Remember?", "y\n"}},
         {"echo=1", "user=ann", "checked=1", "answer=1"}},
    };
    for (const PtyCaseT& c : cases) {
        std::string output;
        runPty(c, &output);
        EXPECT_EQ(output.find("s3cret"), std::string::npos) << c.m_sName << "\n" << output;
        EXPECT_NE(output.find("Password: ******"), std::string::npos) << c.m_sName << "\n" << output;
        // The request starts at row 10 of the screen.
        EXPECT_NE(output.find("\033[10;1HAuthorization: Driver"), std::string::npos) << c.m_sName;
    }
}

TEST(PtyDriver, InterruptRunsTheCancelActionAndTheQuestionGoesOn) {
    for (const char* mode : {"full", "status"}) {
        std::string output;
        const PtyCaseT c{"interrupt",
                         {mode, "interrupt"},
                         {{c_sYesNo, "\x03"}, {"cancelled", "\x03"}, {"cancelled", "n\n"}},
                         {"answer=2"}};
        runPty(c, &output);
        EXPECT_EQ(occurrences(output, "cancelled"), 2) << mode << "\n" << output;
    }
    // A quiet run hands out its own progress object, which interrupts never
    // cancel: the interrupt changes nothing.
    std::string output;
    runPty({"interrupt_quiet", {"quiet", "interrupt"}, {{c_sYesNo, "\x03y\n"}}, {"answer=4"}}, &output);
    EXPECT_EQ(occurrences(output, "cancelled"), 0) << output;
}

TEST(PtyDriver, EndOfInputFromTheTerminal) {
    const PtyCaseT cases[] = {
        {"eof_ask", {"full", "ask"}, {{c_sYesNo, "\x04"}}, {"answer=4"}},
        {"eof_ask_after_refused", {"full", "ask"}, {{c_sYesNo, "x\n"}, {" ", "\x04"}}, {"answer=4"}},
        {"eof_radio", {"full", "radio", "a;b"}, {{"C): ", "\x04"}}, {"button=-1", "answer=1"}},
        {"eof_scroll", {"full", "scroll", "30"}, {{"<Press ENTER to continue>", "\x04"}}, {"answer=4"}},
        {"eof_dir", {"full", "dir", "/opt"}, {{"Enter Location: /opt", "\x04"}}, {"dir=/opt", "answer=4"}},
        {"eof_user", {"full", "auth"}, {{"Username: ", "\x04"}}, {"echo=1", "user=", "answer=0"}},
        // End of input while the echo is off: it is on again afterwards.
        {"eof_password", {"full", "auth"}, {{"Username: ", "ann\n"}, {"Password: ", "\x04"}},
         {"echo=1", "user=", "answer=0"}},
    };
    for (const PtyCaseT& c : cases) {
        runPty(c);
    }
}

TEST(EndedInput, EveryRequestEnds) {
    struct CaseT {
        std::vector<std::string> m_oArgs;
        std::vector<std::string> m_oExpected;
    } cases[] = {
        {{"full", "ask"}, {"answer=4"}},
        {{"full", "check"}, {"checked=0", "answer=4"}},
        {{"full", "radio", "a;b"}, {"button=-1", "answer=1"}},
        {{"full", "scroll", "30"}, {"answer=4"}},
        {{"full", "table"}, {"answer=4"}},
        {{"full", "report", "1"}, {"answer=0"}},
        {{"full", "auth"}, {"user=", "answer=0"}},
        {{"full", "authcheck"}, {"user=", "checked=0", "answer=0"}},
        {{"full", "dir", "/opt"}, {"dir=/opt", "answer=4"}},
        {{"full", "progress"}, {"answer=0"}},
        {{"full", "interrupt"}, {"answer=4"}},
        {{"quiet", "ask", "128"}, {"answer=4"}},
        {{"quiet", "auth"}, {"user=", "answer=0"}},
        {{"status", "ask", "64"}, {"answer=4"}},
        {{"status", "dir", "/opt"}, {"dir=/opt", "answer=4"}},
        // Under cron the status mode prints its progress to the pipe.
        {{"status", "progress"}, {"----- Scanning packages", "> dpkg", "answer=0"}},
    };
    int n = 0;
    for (const CaseT& c : cases) {
        for (ngttest::EndedInputT input : {ngttest::INPUT_DEV_NULL, ngttest::INPUT_CLOSED_PIPE}) {
            std::vector<std::string> args{ngttest::driverLog("ended_" + std::to_string(n++))};
            args.insert(args.end(), c.m_oArgs.begin(), c.m_oArgs.end());
            const EndedRunT run = runEnded(input, args);
            EXPECT_EQ(run.m_nStatus, 0) << c.m_oArgs[1] << "\n" << run.m_sOutput;
            for (const std::string& line : c.m_oExpected) {
                EXPECT_NE(run.m_sOutput.find(line + "\n"), std::string::npos)
                    << c.m_oArgs[0] << " " << c.m_oArgs[1] << " " << input << ": no '" << line << "' in\n"
                    << run.m_sOutput;
            }
        }
    }
}

TEST(EndedInput, BadRequestsAreRefused) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"full", "ask", "x"}, {"loud", "ask"}, {"full", "report", "7"}, {"full", "nothing"}}) {
        std::vector<std::string> all{ngttest::driverLog("usage")};
        all.insert(all.end(), args.begin(), args.end());
        const EndedRunT run = runEnded(ngttest::INPUT_DEV_NULL, all);
        EXPECT_EQ(run.m_nStatus, 2) << args[1];
        EXPECT_NE(run.m_sOutput.find("usage: ngt_driver"), std::string::npos);
    }
}

}  // namespace
