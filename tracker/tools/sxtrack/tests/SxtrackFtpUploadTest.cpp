// test-unit: alone (file-local names shared with other tests)
// The real sxtrack delivering over FTP through the build's upload library:
// a server that ends the upload without taking its data leaves the run
// failed and the copy waiting; a location's folder reaches the server with
// the name it is written with.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/testsupport/RunTool.h"
#include "common/testsupport/servers/FtpFaultC.h"
#include "common/testsupport/servers/PyFtpC.h"
#include "tracker/tools/sxtrack/tests/SxtrackChild.h"

namespace {

using sxttest::SxtrackT;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string gunzip(const std::string& path) { return testsupport::runTool({"gzip", "-dc", path}).m_out; }

// One ftp location (login agent/secret) at p_Port with the folder
// p_Directory; uploads on, one remote name per machine.
std::string configuration(int p_Port, const std::string& p_Directory) {
    std::string ini = sxttest::baseIni(
        "[Corvane\\Common]\nNetworkSense=False\nMaxUploadDelay=0\nTimeoutWait=5\n"
        "[Corvane\\Common\\UploadSettings\\Main]\nProtocol=ftp\nHost=127.0.0.1\nPort=" +
            std::to_string(p_Port) + "\nDirectory=" + p_Directory + "\nUser=agent\nPassword=secret\nPriority=10\n",
        "Inventory=$(ServerLocation)/Inventories/$(MachineId).sxi\n");
    const size_t off = ini.find("Upload=False\n");
    return off == std::string::npos ? "" : ini.replace(off, 13, "Upload=True\n");
}

// The files below p_Root, as paths relative to it.
std::vector<std::string> filesBelow(const std::string& p_Root) {
    std::vector<std::string> out;
    for (const std::string& file : sxttest::filesIn(p_Root)) {
        out.push_back(std::filesystem::relative(file, p_Root).string());
    }
    return out;
}

// STOR answered with 150 and 226 at once, the data connection closed
// unread: the server has nothing, so the run fails and the copy waits for
// the next one.
TEST(SxtrackFtpUpload, AnUploadTheServerDidNotTakeFailsAndTheCopyWaits) {
    testsupport::FtpFaultC ftp;
    ASSERT_TRUE(ftp.Start("stor-unread")) << ftp.Log();
    SxtrackT run(configuration(ftp.Port(), "/in"));
    sxttest::installUploadLibraries(run);
    EXPECT_EQ(7, run.run()) << cmntest::readFile(run.file("out.txt")) << run.log();
    const std::string log = run.log();
    EXPECT_TRUE(contains(ftp.Commands(), "STOR in/Inventories/")) << ftp.Commands();
    EXPECT_FALSE(contains(log, "Upload successful")) << log;
    EXPECT_TRUE(contains(log, "Failed to write remote file in/Inventories/")) << log;
    const std::vector<std::string> waiting = sxttest::filesIn(run.file("data/upload"));
    ASSERT_EQ(1u, waiting.size()) << log;
    EXPECT_EQ(sxttest::keptInventory(run).m_text, gunzip(waiting[0]));
}

// Folder names with a space, '#' and a letter outside ASCII are made as
// they are written, never as their URL escapes.
TEST(SxtrackFtpUpload, TheFolderArrivesAsWritten) {
    DAEMON_REQUIRED("pyftpdlib");
    testsupport::PyFtpC ftp;
    ASSERT_TRUE(ftp.Start("agent", "secret")) << ftp.Log();
    const std::string folder = "two words/site#2/Inventar Pr\xC3\xBC" "f";
    SxtrackT run(configuration(ftp.Port(), folder));
    sxttest::installUploadLibraries(run);
    EXPECT_EQ(0, run.run()) << cmntest::readFile(run.file("out.txt")) << run.log();
    EXPECT_TRUE(contains(run.log(), "Upload successful")) << run.log();
    const std::vector<std::string> sent = filesBelow(ftp.Root());
    ASSERT_EQ(1u, sent.size()) << ftp.Commands();
    EXPECT_EQ(0u, sent[0].rfind(folder + "/Inventories/", 0)) << sent[0];
    EXPECT_EQ(sxttest::keptInventory(run).m_text, gunzip(ftp.Root() + "/" + sent[0]));
    EXPECT_TRUE(sxttest::filesIn(run.file("data/upload")).empty()) << "the sent copy is removed";
}

}  // namespace
