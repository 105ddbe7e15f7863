// The real sxtrack with the sample Linux hardware configuration and Upload
// False: the hardware step writes the Linux classes into a well-formed
// inventory; a class whose provider is not built is logged and the run
// succeeds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/testsupport/RunTool.h"
#include "tracker/tools/sxtrack/tests/SxtrackChild.h"

namespace {

using sxttest::SxtrackT;

TEST(SxtrackHardwareTest, TheSampleLinuxClassesEnterTheInventory) {
    SxtrackT sxt(sxttest::baseIni() + cmntest::readFile(SXTRACK_HARDWARE_INI));
    ASSERT_EQ(0, sxt.run()) << sxt.log();
    const std::vector<std::string> kept = sxttest::filesIn(sxt.file("data/inventory"));
    ASSERT_EQ(1U, kept.size()) << sxt.log();
    const testsupport::ToolResultT lint = testsupport::runTool({"xmllint", "--noout", kept[0]}, "", true);
    EXPECT_EQ(0, lint.m_status) << lint.m_out;
    const std::string text = cmntest::readFile(kept[0]);
    const size_t first = text.find("<Hardware ");
    EXPECT_EQ(first, text.find("<Hardware Class=\"TQM_ComputerSystem\"")) << text.substr(0, 3000);
    for (const char* cls : {"TQM_Processor", "TQM_PhysicalMemory", "TQM_OperatingSystem",
                            "TQM_NetworkAdapterConfiguration", "TQM_SystemEnclosure", "TQM_Process"}) {
        EXPECT_NE(std::string::npos, text.find(std::string("Class=\"") + cls + "\"")) << cls;
    }
    const std::string log = sxt.log();
    EXPECT_NE(std::string::npos, log.find("Loaded LinuxProcessor provider for TQM_Processor class")) << log;
    EXPECT_NE(std::string::npos,
              log.find("Loaded UnixIBMDB2 provider for TQM_IBM_DB2 class"))
        << log;
    EXPECT_NE(std::string::npos, log.find("Program exited successfully")) << log;
}

}  // namespace
