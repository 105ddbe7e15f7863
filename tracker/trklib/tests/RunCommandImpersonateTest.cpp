// Running a hardware class's command as another user: the command's words
// reach su's shell as quoted text, through a fake su (a shell script run
// through the runner's test seam).
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "tracker/trklib/HWClass_Unix.h"
#include "tracker/trklib/RunBySuC.h"
#include "tracker/trklib/tests/HWTestSupport.h"

using hwtest::bytes;
using hwtest::command;
using hwtest::script;
using hwtest::u8;

namespace {

TEST(RunCommandImpersonateTest, CommandWordsReachTheShellAsText) {
    cmntest::TempDirT dir;
    RunBySuC::SetSuProgram(script(dir, "su-plain", "exec /bin/sh -c \"$3\"\n").c_str());
    StringArrayC out;
    out.add(u8("kept"));
    const std::string marker = dir.file("injected");
    JexResultT result = HWClass_Unix::RunCommandImpersonate(
        command({"/bin/echo", "it's", "a b", "$(touch " + marker + ")", "; touch " + marker}), out,
        u8("tester"), u8("pw"));
    EXPECT_EQ(0u, result);
    ASSERT_EQ(2u, out.size());
    EXPECT_EQ("it's a b $(touch " + marker + ") ; touch " + marker, bytes(out[1]));
    EXPECT_NE(0, access(marker.c_str(), F_OK));
    // Negative results widen with their sign.
    EXPECT_EQ(static_cast<JexResultT>(-6),
              HWClass_Unix::RunCommandImpersonate(command({"/bin/sh", "-c", "exit 127"}), out, u8("tester"),
                                                  u8("pw")));
    EXPECT_EQ(static_cast<JexResultT>(-1),
              HWClass_Unix::RunCommandImpersonate(command({"/bin/true"}), out, u8("-x"), u8("pw")));
    RunBySuC::SetSuProgram(nullptr);
    EXPECT_EQ("'a'\\''b'", HWClass_Unix::ShellQuote("a'b"));
}

}  // namespace
