// The real sxtrack with the sample Linux hardware configuration and Upload
// False: the hardware step writes the Linux classes into a well-formed
// inventory; a class whose provider is not built is logged and the run
// succeeds.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tracker/tools/sxtrack/tests/SxtrackChild.h"
#include "tracker/trklib/tests/TrkTextOrder.h"

namespace {

using sxttest::SxtrackT;

// A hardware configuration of one class, so that a run stays short.
const char c_OneClassConfig[] =
    "[Corvane\\Tracker\\CurrentVersion\\Linux\\Hardware]\n"
    "[Corvane\\Tracker\\CurrentVersion\\Linux\\Hardware\\TQM_OperatingSystem]\n"
    "provider=LinuxOperatingSystem\n";

TEST(SxtrackHardwareTest, TheSampleLinuxClassesEnterTheInventory) {
    SxtrackT sxt(sxttest::baseIni() + cmntest::readFile(SXTRACK_HARDWARE_INI));
    ASSERT_EQ(0, sxt.run()) << sxt.log();
    const sxttest::KeptInventoryT kept = sxttest::keptInventory(sxt);
    ASSERT_FALSE(kept.m_text.empty()) << sxt.log();
    EXPECT_EQ(0, kept.m_lint) << kept.m_lintOutput;
    const std::string& text = kept.m_text;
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

namespace {

// The external agent's INI files named by -o on the real program: each
// installation with an agent id is one element after the hardware classes,
// the agent before the standalone one.
TEST(SxtrackHardwareTest, ExternalAgentsFollowTheHardwareClasses) {
    struct CaseT {
        const char* name;
        std::string agentIni, standaloneIni;  // "<none>": no such file
        std::string agentPath;                 // empty: the file in the test folder
        std::vector<std::string> names;        // the elements' Name, in order
    } cases[] = {
        {"both", "agentid=A-1\nagent_version=7.3\n", "[x]\nAGENTID = S-2\n", "", {"TLMAgent", "TLMStandalone"}},
        {"standalone only", "<none>", "agentid=S-2\n", "", {"TLMStandalone"}},
        {"no agent id", "agent_version=7.3\n", "<none>", "", {}},
        {"path with a reference", "agentid=A-1\n", "<none>", "$(CommonAppDataFolder)/agent.ini", {"TLMAgent"}},
        {"empty path", "agentid=A-1\n", "agentid=S-2\n", "<empty>", {"TLMStandalone"}},
    };
    for (const CaseT& c : cases) {
        SxtrackT sxt(sxttest::baseIni() + c_OneClassConfig);
        mkdir(sxt.file("data").c_str(), 0700);
        const std::string agent = c.agentPath.empty() ? sxt.file("agent.ini") : sxt.file("data/agent.ini");
        if (c.agentIni != "<none>") cmntest::writeFile(agent, c.agentIni);
        if (c.standaloneIni != "<none>") cmntest::writeFile(sxt.file("standalone.ini"), c.standaloneIni);
        const std::string agentArg = c.agentPath.empty() ? agent : c.agentPath == "<empty>" ? "" : c.agentPath;
        sxt.arg("-oTLMAgentIniPath=" + agentArg);
        sxt.arg("-oTLMStandaloneIniPath=" + sxt.file("standalone.ini"));
        ASSERT_EQ(0, sxt.run()) << c.name << "\n" << sxt.log();
        const sxttest::KeptInventoryT kept = sxttest::keptInventory(sxt);
        ASSERT_FALSE(kept.m_text.empty()) << c.name << "\n" << sxt.log();
        EXPECT_EQ(0, kept.m_lint) << c.name << kept.m_lintOutput;
        const std::string& text = kept.m_text;
        std::vector<std::string> names;
        for (size_t at = text.find("Class=\"TQM_ExternalAgent\""); at != std::string::npos;
             at = text.find("Class=\"TQM_ExternalAgent\"", at + 1)) {
            const size_t name = text.find("Name=\"", at) + 6;
            names.push_back(text.substr(name, text.find('"', name) - name));
        }
        EXPECT_EQ(c.names, names) << c.name << "\n" << text;
        if (!c.names.empty()) {
            EXPECT_LT(text.find("Class=\"TQM_OperatingSystem\""), text.find("Class=\"TQM_ExternalAgent\""));
        }
        const std::string log = sxt.log();
        EXPECT_TRUE(trktest::inOrder(log, {"Started tracking hardware", "Started tracking external agents",
                                           "Finished tracking external agents", "Finished tracking hardware",
                                           "Program exited successfully"}))
            << c.name << "\n" << log;
    }
}

}  // namespace
