// The probe over the fake layer, as a user runs it: options in, lines out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/testsupport/RunTool.h"

namespace {

// Starts the built probe as a separate process for each case and looks for the expected lines in
// its output. Lines that a case does not list are allowed, and their order is not checked.
TEST(MacProbe, PrintsWhatTheVariantsMake) {
    struct CaseT {
        const char* m_sName;
        std::vector<std::string> m_oArgs;
        std::vector<std::string> m_oLines;
    } cases[] = {
        {"full answers",
         {"--gestalt", "sys1=10,sys2=13,sys3=6", "--uname", "Darwin,x86_64", "--arch", "x86_64h", "--mount",
          "/dev/disk2,/Volumes/CD,cd9660,blk", "--mount", "srv:/x,/net/x,nfs", "--env", "B=2", "--env", "A=1"},
         {"os: Darwin", "cim: 2", "release: 10.13.6", "architecture: x86_64h", "mount: /dev/disk2 /Volumes/CD cd9660 5",
          "mount: srv:/x /net/x nfs 2", "env: A=1", "env: B=2"}},
        {"sysv and no architecture record",
         {"--gestalt", "sysv=0x1049", "--uname", "Darwin,i386", "--arch", "none"},
         {"release: 10.4.9", "architecture: i386"}},
        {"nothing answers", {"--uname", "none", "--arch", "none"}, {"os: UNKNOWN", "cim: 2", "release: ", "architecture: "}},
    };
    for (const CaseT& c : cases) {
        // The program path comes first, followed by the case's options as separate arguments, so
        // no shell quoting is involved.
        std::vector<std::string> argv{MACOS_PROBE};
        argv.insert(argv.end(), c.m_oArgs.begin(), c.m_oArgs.end());
        const testsupport::ToolResultT run = testsupport::runTool(argv);
        EXPECT_EQ(run.m_status, 0) << c.m_sName;
        for (const std::string& line : c.m_oLines) {
            // The added newline pins the end of the line. Without it "release: " would also match
            // a filled release, and the last case could not prove that the value is empty.
            EXPECT_NE(run.m_out.find(line + "\n"), std::string::npos) << c.m_sName << ": no '" << line << "' in\n"
                                                                    << run.m_out;
        }
    }
    // A bad option is refused with the usage.
    const testsupport::ToolResultT bad = testsupport::runTool({MACOS_PROBE, "--gestalt", "sys1"}, "", true);
    // "sys1" has no '=' at index 4, so gestalt() refuses it, options() returns false and main
    // exits with the 2 from usage().
    EXPECT_EQ(bad.m_status, 2);
    EXPECT_NE(bad.m_out.find("usage: macos_probe"), std::string::npos);
}

}  // namespace
