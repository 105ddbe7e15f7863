// Running a tool for a hardware class: real /bin/sh children.
#include <gtest/gtest.h>

#include "common/error/api/ResultCodes.h"
#include "common/process/ProcessC.h"
#include "tracker/trklib/HWClass_Unix.h"
#include "tracker/trklib/HWToolTableC.h"
#include "tracker/trklib/tests/HWTestSupport.h"

using hwtest::bytes;
using hwtest::command;
using hwtest::script;
using hwtest::u8;

namespace {

std::string joined(const StringArrayC& lines) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) out += bytes(lines[i]) + "|";
    return out;
}

TEST(HWRunCommandTest, OutputLinesAreAppendedOnlyAfterASuccessfulExit) {
    StringArrayC out;
    out.add(u8("kept"));
    EXPECT_EQ(0, HWClass_Unix::RunCommand(
                     command({"/bin/sh", "-c", "echo one; echo two >&2; printf 'two\\nthree\\n'"}),
                     out));
    EXPECT_EQ("kept|one|two|three|", joined(out));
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
    EXPECT_EQ(toJexResult(0xE0000002), HWClass_Unix::RunCommand(command({"/no/such/tool"}), out));
    EXPECT_EQ(toJexResult(0xE0000002), HWClass_Unix::RunCommand(command({"sh", "-c", "echo x"}), out));
    EXPECT_EQ(toJexResult(0xE0000002), HWClass_Unix::RunCommand(command({}), out));
    EXPECT_EQ(0U, out.size());
}

TEST(HWRunCommandTest, LineEndsAndByteOrderMarksAreHonoured) {
    StringArrayC out;
    EXPECT_EQ(0, HWClass_Unix::RunCommand(command({"/bin/sh", "-c", "printf 'a\\r\\nb\\rc\\n'"}), out));
    EXPECT_EQ("a|b|c|", joined(out));
    StringArrayC wide;
    // "hi\n\xe9" in UTF-16LE with its mark.
    EXPECT_EQ(0, HWClass_Unix::RunCommand(
                     command({"/bin/sh", "-c", "printf '\\377\\376h\\000i\\000\\n\\000\\351\\000'"}),
                     wide));
    EXPECT_EQ("hi|\xc3\xa9|", joined(wide));
}

TEST(HWRunCommandTest, AHungToolEndsAtItsTimeOutAndAFloodAtTheCap) {
    cmntest::TempDirT dir;
    const MillisecondsC kept = ProcessC::GetDefaultTimeout();
    ProcessC::SetDefaultTimeout(MillisecondsC(300));
    StringArrayC out;
    const std::string hang = script(dir, "hang", "echo started\nexec sleep 30\n");
    EXPECT_EQ(toJexResult(c_errProcessTimedOut), HWClass_Unix::RunCommand(command({hang}), out));
    ProcessC::SetDefaultTimeout(kept);
    EXPECT_EQ(0U, out.size());

    const size_t limit = HWClass_Unix::OutputLimit();
    HWClass_Unix::SetOutputLimit(4096);
    EXPECT_EQ(toJexResult(c_errHWOutputLimit),
              HWClass_Unix::RunCommand(command({"/usr/bin/yes", "flood"}), out));
    EXPECT_EQ(0, HWClass_Unix::RunCommand(command({"/bin/sh", "-c", "echo small"}), out));
    HWClass_Unix::SetOutputLimit(limit);
    EXPECT_EQ("small|", joined(out));
}

TEST(HWRunCommandTest, ToolsComeFromTheirFixedCandidatesOrATestOverride) {
    cmntest::TempDirT dir;
    const std::string fake = script(dir, "ps", "echo fake\n");
    EXPECT_EQ("/bin/ps", bytes(HWToolTableC::Path(HWToolTableC::TOOL_PS)));
    StringArrayC list;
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

}  // namespace
