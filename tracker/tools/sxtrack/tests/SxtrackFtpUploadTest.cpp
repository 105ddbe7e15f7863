// test-unit: alone (file-local names shared with other tests)
// The real sxtrack delivering over FTP through the build's upload library:
// a server that ends the upload without taking its data leaves the run
// failed and the copy waiting; a location's folder reaches the server with
// the name it is written with.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "common/testsupport/RunTool.h"
#include "common/testsupport/servers/FtpFaultC.h"
#include "common/testsupport/servers/PyFtpC.h"
#include "common/testsupport/servers/VsftpdC.h"
#include "tracker/tools/sxtrack/tests/SxtrackChild.h"

namespace {

using sxttest::SxtrackT;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string gunzip(const std::string& path) { return testsupport::runTool({"gzip", "-dc", path}).m_out; }

// One ftp location (login p_User, password secret) at p_Port with the
// folder p_Directory; uploads on, one remote name per machine; p_Extra
// adds to the common settings.
std::string configuration(int p_Port, const std::string& p_Directory, const std::string& p_User = "agent",
                          const std::string& p_Extra = "") {
    std::string ini = sxttest::baseIni(
        "[Corvane\\Common]\nNetworkSense=False\nMaxUploadDelay=0\nTimeoutWait=5\n" + p_Extra +
        "[Corvane\\Common\\UploadSettings\\Main]\nProtocol=ftp\nHost=127.0.0.1\nPort=" +
            std::to_string(p_Port) + "\nDirectory=" + p_Directory + "\nUser=" + p_User +
            "\nPassword=secret\nPriority=10\n",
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
// unread or after 2,000 bytes: the server has nothing, so the run fails
// and the copy waits for the next one. So does a transfer whose second
// preliminary reply is never followed by its final one: the run ends
// within a few TimeoutWait.
TEST(SxtrackFtpUpload, AnUploadTheServerDidNotTakeFailsAndTheCopyWaits) {
    for (const char* fault : {"stor-unread", "stor-unread=2000", "prelim2=never"}) {
        SCOPED_TRACE(fault);
        testsupport::FtpFaultC ftp;
        ASSERT_TRUE(ftp.Start(fault)) << ftp.Log();
        SxtrackT run(configuration(ftp.Port(), "/in"));
        sxttest::installUploadLibraries(run);
        EXPECT_EQ(7, run.run()) << cmntest::readFile(run.file("out.txt")) << run.log();
        const std::string log = run.log();
        EXPECT_TRUE(contains(ftp.Commands(), "STOR in/Inventories/.")) << ftp.Commands();
        EXPECT_FALSE(contains(ftp.Commands(), "RNFR")) << ftp.Commands();
        EXPECT_FALSE(contains(log, "Upload successful")) << log;
        EXPECT_TRUE(contains(log, "Failed to write remote file in/Inventories/")) << log;
        const std::vector<std::string> waiting = sxttest::filesIn(run.file("data/upload"));
        ASSERT_EQ(1u, waiting.size()) << log;
        EXPECT_EQ(sxttest::keptInventory(run).m_text, gunzip(waiting[0]));
    }
}

// Starts the run and kills it (SIGKILL) a second after its upload began
// (the server made the file in p_Root) while the copy goes out slowly:
// its data connection then ends in order, which in stream mode ends the
// file. False when no upload began within 90 seconds.
bool killWhileSending(SxtrackT& p_Run, const std::string& p_Root) {
    p_Run.start();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (std::chrono::steady_clock::now() < until) {
        if (!sxttest::filesIn(p_Root).empty()) {
            usleep(1000000);
            return p_Run.killWith(SIGKILL) != -1;
        }
        usleep(20000);
    }
    return false;
}

// A run killed while its copy goes out (slowly: NetworkMaxRate) leaves the
// server no file under the copy's final name, only its temporary; the
// next run (at full speed) delivers the copy under its name, and the
// temporary is gone.
TEST(SxtrackFtpUpload, ARunKilledWhileSendingLeavesNoCutFileUnderTheFinalName) {
    DAEMON_REQUIRED("pyftpdlib");
    DAEMON_REQUIRED("vsftpd");
    const char c_slow[] = "NetworkMaxRate=256\n";
    for (const std::string server : {"pyftpdlib", "vsftpd"}) {
        SCOPED_TRACE(server);
        testsupport::PyFtpC py;
        testsupport::VsftpdC vs;
        std::string root;
        std::string user = "agent";
        int port = 0;
        if (server == "pyftpdlib") {
            ASSERT_TRUE(py.Start("agent", "secret")) << py.Log();
            root = py.Root() + "/in";
            port = py.Port();
        } else {
            if (geteuid() != 0) continue;  // vsftpd chroots
            ASSERT_TRUE(vs.Start()) << vs.Log();
            root = vs.Upload() + "/in";
            port = vs.Port();
            user = "anonymous";
        }
        SxtrackT run(configuration(port, server == "vsftpd" ? "/upload/in" : "/in", user, c_slow));
        sxttest::installUploadLibraries(run);
        ASSERT_TRUE(killWhileSending(run, root)) << run.log();
        const std::vector<std::string> waiting = sxttest::filesIn(run.file("data/upload"));
        ASSERT_EQ(1u, waiting.size()) << run.log();
        const std::vector<std::string> cut = filesBelow(root);
        ASSERT_EQ(1u, cut.size());
        const std::string name = std::filesystem::path(cut[0]).filename().string();
        EXPECT_EQ('.', name[0]) << cut[0] << ": a cut file under a final name";
        EXPECT_LT(std::filesystem::file_size(root + "/" + cut[0]), std::filesystem::file_size(waiting[0]))
            << "the kill cut the copy short";

        std::string ini = cmntest::readFile(run.ini());
        const size_t slow = ini.find("NetworkMaxRate=256");
        ASSERT_NE(std::string::npos, slow) << ini;
        ASSERT_TRUE(cmntest::writeFile(run.ini(), ini.replace(slow, 18, "NetworkMaxRate=0")));
        EXPECT_EQ(0, run.run()) << cmntest::readFile(run.file("out.txt")) << run.log();
        EXPECT_TRUE(contains(run.log(), "Upload successful")) << run.log();
        const std::vector<std::string> sent = filesBelow(root);
        ASSERT_EQ(1u, sent.size()) << run.log();
        EXPECT_EQ(0u, sent[0].rfind("Inventories/", 0)) << sent[0];
        EXPECT_NE('.', std::filesystem::path(sent[0]).filename().string()[0]) << sent[0];
        EXPECT_EQ(sxttest::keptInventory(run).m_text, gunzip(root + "/" + sent[0]));
        EXPECT_TRUE(sxttest::filesIn(run.file("data/upload")).empty()) << "the sent copy is removed";
    }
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
