// Running a tool for a hardware class: real /bin/sh children.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/error/api/ResultCodes.h"
#include "common/process/ProcessC.h"
#include "common/testsupport/WaitLimit.h"
#include "tracker/trklib/HWClass_Unix.h"
#include "tracker/trklib/HWToolTableC.h"
#include "tracker/trklib/tests/HWTestSupport.h"

using hwtest::bytes;
using hwtest::command;
using hwtest::script;
using hwtest::u8;

namespace {

// Drives HWClass_Unix::RunCommand, mostly with real child processes, and checks what a run leaves
// behind: the result, the lines appended to the caller's array and the failure text that
// TakeCommandFailure hands out. That text, the default time-out, the output limit and the tool
// table are shared by the whole process, so the tests clear a left-over text by taking it and put
// limits and overrides back after use. Output is compared through joined, which ends each line
// with a bar, so that an extra or empty line would show.
std::string joined(const StringArrayC& lines) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) out += bytes(lines[i]) + "|";
    return out;
}

TEST(HWRunCommandTest, OutputLinesAreAppendedOnlyAfterASuccessfulExit) {
    StringArrayC out;
    out.add(u8("kept"));
    // The word two goes to both streams but is expected once: error output stays out of the lines.
    EXPECT_EQ(0, HWClass_Unix::RunCommand(
                     command({"/bin/sh", "-c", "echo one; echo two >&2; printf 'two\\nthree\\n'"}),
                     out));
    EXPECT_EQ("kept|one|two|three|", joined(out));
    // Exit status 2 comes back as plain 1, and the line four is dropped although it was written
    // before the failure.
    EXPECT_EQ(1, HWClass_Unix::RunCommand(command({"/bin/sh", "-c", "echo four; exit 2"}), out));
    EXPECT_EQ("kept|one|two|three|", joined(out));
    EXPECT_EQ(toJexResult(c_errHWCommandFailed), HWClass_Unix::AsFailure(1));
    EXPECT_EQ(0, HWClass_Unix::AsFailure(0));
}

TEST(HWRunCommandTest, AFailedCommandLeavesItsReason) {
    StringArrayC out;
    (void)HWClass_Unix::TakeCommandFailure();
    EXPECT_EQ(0, HWClass_Unix::RunCommand(command({"/bin/sh", "-c", "echo fine >&2"}), out));
    EXPECT_EQ("", HWClass_Unix::TakeCommandFailure());
    // The reason is the program and its exit status; error output, if there was some, follows
    // after a colon without its final newline.
    const struct {
        const char* m_script;
        std::string m_reason;
    } rows[] = {
        {"exit 1", "'/bin/sh' ended with exit status 1"},
        {"printf '/dev/mem: No such file or directory\\n' >&2; exit 1",
         "'/bin/sh' ended with exit status 1: /dev/mem: No such file or directory"},
        // At most the first KiB of the error output.
        {"head -c 5000 /dev/zero | tr '\\0' x >&2; exit 4", "'/bin/sh' ended with exit status 4: " + std::string(1024, 'x')},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(1, HWClass_Unix::RunCommand(command({"/bin/sh", "-c", row.m_script}), out)) << row.m_script;
        EXPECT_EQ(row.m_reason, HWClass_Unix::TakeCommandFailure()) << row.m_script;
        // Taken once.
        EXPECT_EQ("", HWClass_Unix::TakeCommandFailure());
    }
}

TEST(HWRunCommandTest, ProgramsMustBeNamedByAnExistingAbsolutePath) {
    StringArrayC out;
    // The low digits carry the system's error number: 2 is ENOENT, no such file.
    EXPECT_EQ(toJexResult(0xE0000002), HWClass_Unix::RunCommand(command({"/no/such/tool"}), out));
    // A bare sh would start if PATH were searched. It gets the result of a missing file instead,
    // and so does an empty command.
    EXPECT_EQ(toJexResult(0xE0000002), HWClass_Unix::RunCommand(command({"sh", "-c", "echo x"}), out));
    EXPECT_EQ(toJexResult(0xE0000002), HWClass_Unix::RunCommand(command({}), out));
    EXPECT_EQ(0U, out.size());
}

TEST(HWRunCommandTest, LineEndsAndByteOrderMarksAreHonoured) {
    StringArrayC out;
    // CR LF, a lone CR and LF each end one line, so the CR LF pair gives no empty line between a
    // and b.
    EXPECT_EQ(0, HWClass_Unix::RunCommand(command({"/bin/sh", "-c", "printf 'a\\r\\nb\\rc\\n'"}), out));
    EXPECT_EQ("a|b|c|", joined(out));
    StringArrayC wide;
    // "hi\n\xe9" in UTF-16LE with its mark.
    EXPECT_EQ(0, HWClass_Unix::RunCommand(
                     command({"/bin/sh", "-c", "printf '\\377\\376h\\000i\\000\\n\\000\\351\\000'"}),
                     wide));
    // The code unit 0x00E9 becomes C3 A9 in UTF-8. Its line counts although no newline follows it.
    EXPECT_EQ("hi|\xc3\xa9|", joined(wide));
}

TEST(HWRunCommandTest, AHungToolEndsAtItsTimeOutAndAFloodAtTheCap) {
    cmntest::TempDirT dir;
    const MillisecondsC kept = ProcessC::GetDefaultTimeout();
    ProcessC::SetDefaultTimeout(MillisecondsC(300));
    StringArrayC out;
    // With exec the sleep takes over the shell's own process, so ending that one process leaves no
    // grandchild holding the output open.
    const std::string hang = script(dir, "hang", "echo started\nexec sleep 30\n");
    EXPECT_EQ(toJexResult(c_errProcessTimedOut), HWClass_Unix::RunCommand(command({hang}), out));
    // Put back before the flood below, so that 300 ms cannot end it ahead of the output limit.
    ProcessC::SetDefaultTimeout(kept);
    EXPECT_EQ(0U, out.size());

    const size_t limit = HWClass_Unix::OutputLimit();
    HWClass_Unix::SetOutputLimit(4096);
    EXPECT_EQ(toJexResult(c_errHWOutputLimit),
              HWClass_Unix::RunCommand(command({"/usr/bin/yes", "flood"}), out));
    // The limit counts per run: after the flood a small output still passes, and no line of the
    // flood was kept.
    EXPECT_EQ(0, HWClass_Unix::RunCommand(command({"/bin/sh", "-c", "echo small"}), out));
    HWClass_Unix::SetOutputLimit(limit);
    EXPECT_EQ("small|", joined(out));
}

TEST(HWRunCommandTest, ToolsComeFromTheirFixedCandidatesOrATestOverride) {
    cmntest::TempDirT dir;
    const std::string fake = script(dir, "ps", "echo fake\n");
    EXPECT_EQ("/bin/ps", bytes(HWToolTableC::Path(HWToolTableC::TOOL_PS)));
    StringArrayC list;
    // The first candidate does not exist, so Path must go on to the second and Existing must count
    // one.
    list.add(u8("/no/such/ps"));
    list.add(u8(fake.c_str()));
    HWToolTableC::SetOverride(HWToolTableC::TOOL_PS, list);
    EXPECT_EQ(fake, bytes(HWToolTableC::Path(HWToolTableC::TOOL_PS)));
    EXPECT_EQ(1U, HWToolTableC::Existing(HWToolTableC::TOOL_PS).size());
    HWToolTableC::Reset();
    EXPECT_EQ("/bin/ps", bytes(HWToolTableC::Path(HWToolTableC::TOOL_PS)));
    const StringArrayC pci = HWToolTableC::Candidates(HWToolTableC::TOOL_LSPCI);
    ASSERT_EQ(4U, pci.size());
    EXPECT_EQ("/sbin/lspci", bytes(pci[0]));
    EXPECT_EQ("/bin/lspci", bytes(pci[3]));
}

// A tool that is missing, or a child the system refuses, is named with
// the system's reason and the package that brings the tool, and counts as
// not started (which the terminal hears).
TEST(HWRunCommandTest, AMissingToolIsNamedWithItsPackage) {
    const struct {
        HWToolTableC::ToolT m_Tool;
        const char* m_Name;
        const char* m_Package;
    } rows[] = {
        {HWToolTableC::TOOL_PS, "ps", "procps"},
        {HWToolTableC::TOOL_LSPCI, "lspci", "pciutils"},
        {HWToolTableC::TOOL_NETSTAT, "netstat", "net-tools"},
        {HWToolTableC::TOOL_IFCONFIG, "ifconfig", "net-tools"},
        {HWToolTableC::TOOL_DMIDECODE, "dmidecode", "dmidecode"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.m_Name);
        StringArrayC list;
        list.add(u8((std::string("/no/such/") + row.m_Name).c_str()));
        // The override hides a tool that is installed on this machine, so the rows hold
        // everywhere.
        HWToolTableC::SetOverride(row.m_Tool, list);
        (void)HWClass_Unix::TakeCommandFailure();
        EXPECT_TRUE(HWToolTableC::Path(row.m_Tool).isEmpty());
        // Looking up the path is enough to record the failure; no command is run here. The flag
        // has to be read before the text is taken, because taking the text clears it too.
        EXPECT_TRUE(HWClass_Unix::CommandNotStarted());
        EXPECT_EQ(std::string("'") + row.m_Name + "' is not installed (/no/such/" + row.m_Name +
                      ": No such file or directory); Debian's package " + row.m_Package + " brings it",
                  HWClass_Unix::TakeCommandFailure());
        EXPECT_FALSE(HWClass_Unix::CommandNotStarted());
    }
    HWToolTableC::Reset();

    StringArrayC out;
    // Started by path instead of looked up in the table, the tool gets other words, but its
    // package is still named.
    EXPECT_EQ(toJexResult(0xE0000002), HWClass_Unix::RunCommand(command({"/no/such/ps"}), out));
    EXPECT_TRUE(HWClass_Unix::CommandNotStarted());
    EXPECT_EQ("'/no/such/ps' could not be started: No such file or directory (error 0xe0000002); Debian's "
              "package procps brings it",
              HWClass_Unix::TakeCommandFailure());
}

// Under a process limit (a unit's TasksMax=, a container's pids limit) the
// child is refused: the system's reason, in a child of the test's own as
// uid 65534 with no process left to it.
TEST(HWRunCommandTest, ARefusedChildSaysTheSystemsReason) {
    if (geteuid() != 0) GTEST_SKIP() << "a process limit that binds needs another user than root; the test "
                                        "becomes uid 65534 and needs root for that";
    // The user and the process limit cannot be regained once given up, so a child gives them up
    // and the test process stays root.
    const pid_t pid = fork();
    if (pid == 0) {
        const struct rlimit none = {0, 0};
        // The order matters: after setuid the process may no longer change its group. The child
        // leaves through _exit, so that it does not run the exit handlers it inherited from the
        // test program.
        if (setgid(65534) != 0 || setuid(65534) != 0 || setrlimit(RLIMIT_NPROC, &none) != 0) _exit(90);
        StringArrayC out;
        (void)HWClass_Unix::TakeCommandFailure();
        const JexResultT result = HWClass_Unix::RunCommand(command({"/bin/true"}), out);
        const bool notStarted = HWClass_Unix::CommandNotStarted();
        const std::string said = HWClass_Unix::TakeCommandFailure();
        // 0x0B is 11, EAGAIN on Linux, which fork gives when the user's process limit is reached.
        if (result != toJexResult(0xE000000B)) _exit(91);
        if (!notStarted) _exit(92);
        _exit(said == "'/bin/true' could not be started: Resource temporarily unavailable (error 0xe000000b)" ? 0
                                                                                                           : 93);
    }
    int status = 0;
    ASSERT_TRUE(testsupport::waitChildUntil(pid, status, testsupport::DeadlineC()));
    // WEXITSTATUS has a meaning only for a child that exited by itself, not for one ended by a
    // signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status)) << "90: no uid 65534 with a process limit; 91: another result than "
                                         "EAGAIN; 92: not counted as not started; 93: other words";
}

}  // namespace
