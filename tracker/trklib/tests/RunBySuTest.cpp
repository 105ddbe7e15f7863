// Running a command as another user: a fake su (a shell script run through
// the runner's test seam) for the prompt and output cases. The real su with
// real users is tried in tests/users.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/process/ProcessC.h"
#include "tracker/trklib/RunBySuC.h"
#include "tracker/trklib/tests/HWTestSupport.h"

using hwtest::script;

namespace {

struct RunT {
    int result;
    int count;
    std::vector<std::string> lines;
};

// Runs command through su at suPath as "tester" with password "s3cret".
RunT runWith(const std::string& suPath, const std::string& cmd, const char* user = "tester") {
    RunBySuC::SetSuProgram(suPath.c_str());
    RunBySuC runner;
    std::string c = cmd, pw = "s3cret", u = user ? user : "";
    RunT run;
    run.result = runner.RunCommand(user ? &u[0] : nullptr, &pw[0], &c[0]);
    RunBySuC::SetSuProgram(nullptr);
    run.count = runner.get_output_lines_count();
    for (int i = 0; i < run.count; ++i) run.lines.push_back(runner.get_output_lines()[i]);
    if (run.count == 0) {
        EXPECT_EQ(nullptr, runner.get_output_lines());
    }
    return run;
}

class RunBySuTest : public ::testing::Test {
protected:
    // A su that asks nothing and runs its "-c" text with sh.
    std::string plainSu() { return script(m_dir, "su-plain", "exec /bin/sh -c \"$3\"\n"); }
    // A su that prompts, records what it read on its input, then runs.
    std::string promptSu(const std::string& after = "") {
        return script(m_dir, "su-prompt",
                      "printf 'Password: ' >&2\nIFS= read -r pw; printf '%s' \"$pw\" > " + m_dir.file("typed") +
                          "\n" + after + "exec /bin/sh -c \"$3\"\n");
    }
    cmntest::TempDirT m_dir;
};

TEST_F(RunBySuTest, OutputIsCollectedLineByLine) {
    const std::string line1024(1024, 'x');
    struct CaseT {
        const char* name;
        std::string cmd;
        int count;
        std::vector<std::string> lines;
    } cases[] = {
        {"two lines", "printf 'a\\nb\\n'", 2, {"a", "b"}},
        {"empty line kept", "printf 'a\\n\\nb\\n'", 3, {"a", "", "b"}},
        {"nothing", "true", 0, {}},
        {"last line without line feed", "printf 'a\\nb'", 2, {"a", "b"}},
        {"carriage return stays", "printf 'a\\r\\n'", 1, {"a\r"}},
        {"1024 bytes and a line feed", "printf '" + line1024 + "\\n'", 1, {line1024}},
        {"1025-byte line", "printf '" + line1024 + "yz\\n'", 2, {line1024, "yz"}},
    };
    const std::string su = plainSu();
    for (const CaseT& c : cases) {
        RunT run = runWith(su, c.cmd);
        EXPECT_EQ(0, run.result) << c.name;
        EXPECT_EQ(c.count, run.count) << c.name;
        EXPECT_EQ(c.lines, run.lines) << c.name;
    }
}

TEST_F(RunBySuTest, HowTheChildEndedIsTheResult) {
    const std::string su = plainSu();
    EXPECT_EQ(3, runWith(su, "exit 3").result);
    EXPECT_EQ(RunBySuC::c_Exit127, runWith(su, "exit 127").result);
    RunT killed = runWith(su, "echo before; echo more; kill -KILL $$");
    EXPECT_EQ(RunBySuC::c_Signalled, killed.result);
    EXPECT_EQ((std::vector<std::string>{"before", "more"}), killed.lines);
    // A su that cannot be executed: the child ends with 1.
    EXPECT_EQ(1, runWith(m_dir.file("no-such-su"), "true").result);
}

TEST_F(RunBySuTest, MissingOrUnsafeUserAndMissingCommandStartNothing) {
    const std::string su = script(m_dir, "su-mark", "touch " + m_dir.file("ran") + "\n");
    EXPECT_EQ(RunBySuC::c_NoUser, runWith(su, "true", nullptr).result);
    EXPECT_EQ(-1, runWith(su, "true", nullptr).count);
    for (const char* user : {"", "-c", "--login", "a b", "x;y", "a'b", "\xc3\xa9t\xc3\xa9"}) {
        EXPECT_EQ(RunBySuC::c_NoUser, runWith(su, "true", user).result) << user;
    }
    RunBySuC::SetSuProgram(su.c_str());
    RunBySuC runner;
    char user[] = "tester", pw[] = "pw";
    EXPECT_EQ(RunBySuC::c_NoCommand, runner.RunCommand(user, pw, nullptr));
    EXPECT_EQ(-1, runner.get_output_lines_count());
    RunBySuC::SetSuProgram(nullptr);
    EXPECT_NE(0, access(m_dir.file("ran").c_str(), F_OK));
    EXPECT_TRUE(RunBySuC::IsPortableUserName("db2inst1"));
    EXPECT_TRUE(RunBySuC::IsPortableUserName("a.b_c-d"));
}

TEST_F(RunBySuTest, PasswordIsTypedOnceAtThePromptAndErrorOutputIsDrained) {
    // 200 KB on standard error after the prompt: more than a pipe holds.
    RunT run = runWith(promptSu("head -c 200000 /dev/zero | tr '\\0' e >&2\n"), "echo ok");
    EXPECT_EQ(0, run.result);
    EXPECT_EQ(std::vector<std::string>{"ok"}, run.lines);
    EXPECT_EQ("s3cret", cmntest::readFile(m_dir.file("typed")));
}

TEST_F(RunBySuTest, ColonAndBlankFollowedByMoreTextIsNoPrompt) {
    // "su: user x does not exist" holds ": " but ends in a line feed; the
    // input is closed when the error output ends, so nothing is typed.
    const std::string su = script(m_dir, "su-noprompt",
                                  "echo 'su: user x does not exist' >&2\nexec 2>&-\n"
                                  "if IFS= read -r pw; then echo \"read:$pw\"; else echo eof; fi\n");
    RunT run = runWith(su, "true");
    EXPECT_EQ(0, run.result);
    EXPECT_EQ(std::vector<std::string>{"eof"}, run.lines);
}

TEST_F(RunBySuTest, InputClosedBeforeThePasswordIsNoFailure) {
    const std::string su = script(m_dir, "su-closed",
                                  "exec 0<&-\nprintf 'Password: ' >&2\nexec /bin/sh -c \"$3\"\n");
    RunT run = runWith(su, "echo done");
    EXPECT_EQ(0, run.result);
    EXPECT_EQ(std::vector<std::string>{"done"}, run.lines);
}

TEST_F(RunBySuTest, ChildOutlivingTheTimeOutIsKilledWithItsSession) {
    const MillisecondsC saved = ProcessC::GetDefaultTimeout();
    ProcessC::SetDefaultTimeout(MillisecondsC(300));
    RunT run = runWith(plainSu(), "echo started; sleep 600 & sleep 600");
    ProcessC::SetDefaultTimeout(saved);
    EXPECT_EQ(RunBySuC::c_Signalled, run.result);
    EXPECT_EQ(std::vector<std::string>{"started"}, run.lines);
}

TEST_F(RunBySuTest, PasswordIsInNoArgumentOrEnvironment) {
    setenv("RUNBYSU_TEST_PASSWORD", "s3cret", 1);
    const std::string seen = m_dir.file("seen");
    RunT run = runWith(promptSu("printf '%s\\n' \"$@\" > " + seen + "\nenv >> " + seen + "\n"), "echo ok");
    unsetenv("RUNBYSU_TEST_PASSWORD");
    EXPECT_EQ(0, run.result);
    const std::string text = cmntest::readFile(seen);
    EXPECT_NE(std::string::npos, text.find("tester\n-c\necho ok\n"));
    EXPECT_EQ(std::string::npos, text.find("s3cret"));
}

// su starts from a login's environment: none of the agent's variables but
// the locale ones, the system PATH, and the user's names.
TEST_F(RunBySuTest, SuGetsAFreshEnvironment) {
    const std::pair<const char*, const char*> planted[] = {
        {"https_proxy", "http://agent:pr0xy@proxy.invalid:3128"}, {"CORVANEDATADIR", "/var/tmp/x"},
        {"LC_TIME", "C"}};
    for (const auto& kv : planted) setenv(kv.first, kv.second, 1);
    const std::string seen = m_dir.file("seen");
    RunT run = runWith(script(m_dir, "su-env", "env > " + seen + "\n"), "true");
    for (const auto& kv : planted) unsetenv(kv.first);
    EXPECT_EQ(0, run.result);
    const std::string text = "\n" + cmntest::readFile(seen);
    for (const char* line : {"\nPATH=/usr/sbin:/usr/bin:/sbin:/bin\n", "\nLC_TIME=C\n", "\nUSER=tester\n",
                             "\nLOGNAME=tester\n"}) {
        EXPECT_NE(std::string::npos, text.find(line)) << line << text;
    }
    for (const char* absent : {"proxy", "CORVANE"}) EXPECT_EQ(std::string::npos, text.find(absent)) << text;
}

}  // namespace
