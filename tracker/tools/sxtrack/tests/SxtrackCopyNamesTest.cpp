// Every copy keeps a name of its own on the server: two configurations on
// one data folder, started by two cron lines at one minute and sending to
// one server folder, never give their copies one name, whichever waited
// for the other. The real sxtrack against pyftpdlib.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "common/testsupport/RunTool.h"
#include "common/testsupport/servers/PyFtpC.h"
#include "tracker/tools/sxtrack/tests/SxtrackChild.h"
#include "tracker/tools/sxtrack/tests/SxtrackFtpBoxes.h"

namespace sxtcopynames {

using sxttest::SxtrackT;

// p_Ini with p_Name set to p_Value (the line replaced, or added to the
// tracker's key).
std::string withLine(std::string p_Ini, const std::string& p_Name, const std::string& p_Value) {
    const std::string key = "\n" + p_Name + "=";
    const size_t at = p_Ini.find(key);
    if (at != std::string::npos) {
        const size_t end = p_Ini.find('\n', at + 1);
        return p_Ini.replace(at + 1, end - at - 1, p_Name + "=" + p_Value);
    }
    return p_Ini + p_Name + "=" + p_Value + "\n";
}

// A configuration sending to the ftp folder p_Directory at p_Port under
// the default names, whose inventory and upload folders are its own (below
// its test folder), on the data folder p_Data.
void configure(SxtrackT& p_Run, int p_Port, const std::string& p_Directory,
               const std::string& p_Data) {
    std::string ini = sxtftp::configuration(p_Port, p_Directory, "agent", "", false);
    ini = withLine(ini, "MachineInventoryDirectory", p_Run.file("inventory"));
    ini = withLine(ini, "UploadDirectory", p_Run.file("upload"));
    ASSERT_TRUE(cmntest::writeFile(p_Run.ini(), ini));
    p_Run.set("CORVANEDATADIR", p_Data);
    sxttest::installUploadLibraries(p_Run);
}

// Whether gzip takes the file whole.
bool wholeGzip(const std::string& p_Path) {
    return testsupport::runTool({"gzip", "-t", p_Path}, "", true).m_status == 0;
}

// Four rounds of A and B started together: each round leaves the server
// two more copies, none taking another's name, each complete; every run
// ends 0 with its copy sent.
TEST(SxtrackCopyNames, TwoConfigurationsStartedTogetherNeverShareACopysName) {
    DAEMON_REQUIRED("pyftpdlib");
    testsupport::PyFtpC ftp;
    ASSERT_TRUE(ftp.Start("agent", "secret")) << ftp.Log();
    SxtrackT a, b;
    const std::string data = a.file("data");
    configure(a, ftp.Port(), "/in", data);
    configure(b, ftp.Port(), "/in", data);
    const std::string folder = ftp.Root() + "/in/Inventories";
    for (size_t round = 1; round <= 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        a.start();
        b.start();
        const int endA = a.wait();
        const int endB = b.wait();
        EXPECT_EQ(0, endA) << cmntest::readFile(a.file("out.txt")) << a.log();
        EXPECT_EQ(0, endB) << cmntest::readFile(b.file("out.txt")) << a.log();
        EXPECT_TRUE(sxttest::filesIn(a.file("upload")).empty()) << a.log();
        EXPECT_TRUE(sxttest::filesIn(b.file("upload")).empty()) << a.log();
        std::set<std::string> names;
        for (const std::string& copy : sxttest::filesIn(folder)) {
            names.insert(std::filesystem::path(copy).filename().string());
            EXPECT_TRUE(wholeGzip(copy)) << copy;
        }
        ASSERT_EQ(2 * round, names.size()) << "a copy replaced another\n" << ftp.Commands() << a.log();
    }
}

}  // namespace sxtcopynames
