// The real sxtrack with its own Unix tracker and Upload False: the kept
// inventory (xmllint), its gzip copy in the upload folder (gzip -t, zcat),
// the tamper seal, and a second run that sends a delta.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/testsupport/RunTool.h"
#include "common/testsupport/servers/DaemonC.h"
#include "tracker/tools/sxtrack/tests/SxtrackChild.h"

namespace {

using sxttest::SxtrackT;

// The upload rule adds the folder Inventories, so files are looked for at
// any depth.
using sxttest::filesIn;

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::string zcat(const std::string& path) { return testsupport::runTool({"zcat", path}).m_out; }

TEST(SxtrackInventoryTest, ARunKeepsTheInventoryAndLeavesItsGzipCopy) {
    SxtrackT sxt(sxttest::baseIni("", "TamperShield=True\nTamperShieldKey=shared seal text\n"));
    ASSERT_EQ(0, sxt.run()) << sxt.log();
    const std::vector<std::string> kept = filesIn(sxt.file("data/inventory"));
    const std::vector<std::string> sent = filesIn(sxt.file("data/upload"));
    ASSERT_EQ(1U, kept.size()) << sxt.log();
    ASSERT_EQ(1U, sent.size()) << sxt.log();
    const testsupport::ToolResultT lint = testsupport::runTool({"xmllint", "--noout", kept[0]}, "", true);
    EXPECT_EQ(0, lint.m_status) << lint.m_out;
    EXPECT_EQ(0, testsupport::runTool({"gzip", "-t", sent[0]}).m_status);
    const std::string text = cmntest::readFile(kept[0]);
    EXPECT_EQ(text, zcat(sent[0]));
    EXPECT_TRUE(contains(text, "Type=\"Full\""));
    // The seal closes the kept file.
    ASSERT_GT(text.size(), 71U);
    EXPECT_EQ("<!--", text.substr(text.size() - 71, 4));
    EXPECT_EQ("-->", text.substr(text.size() - 3));
    EXPECT_TRUE(contains(sxt.log(), "Program exited successfully"));
    EXPECT_FALSE(contains(sxt.log(), "shared seal text"));
}

// The temporary folder of the sample configurations, missing before the
// first run: the run makes it, private to the user.
TEST(SxtrackInventoryTest, TheNextDifferenceRunSendsADelta) {
    const std::string temp = "TempDirectory=$(CommonAppDataFolder)/tmp\n";
    SxtrackT first(sxttest::baseIni(temp, "Difference=True\n"));
    ASSERT_EQ(0, first.run()) << first.log();
    ASSERT_EQ(1U, filesIn(first.file("data/upload")).size());
    EXPECT_TRUE(contains(zcat(filesIn(first.file("data/upload"))[0]), "Type=\"Full\""));
    SxtrackT second(sxttest::baseIni(temp, "Difference=True\n"));
    second.followOn(first, false);
    ASSERT_EQ(0, second.run()) << second.log();
    const std::vector<std::string> sent = filesIn(first.file("data/upload"));
    bool delta = false;
    for (const std::string& f : sent) delta = delta || contains(zcat(f), "Type=\"Difference\" Generation=\"1\"");
    EXPECT_TRUE(delta) << first.log();
    EXPECT_TRUE(contains(first.log(), "Generating an inventory delta (generation 1 of 9)"));
    struct stat st;
    ASSERT_EQ(0, lstat(first.file("data/tmp").c_str(), &st));
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(0700U, st.st_mode & 07777);
    EXPECT_TRUE(filesIn(first.file("data/tmp")).empty());
}

// However a delta run ends, its delta does not stay in the temporary
// folder: only folders are left there.
TEST(SxtrackInventoryTest, ADeltaRunLeavesNoFileInTheTemporaryFolder) {
    const std::string location = "[Corvane\\Common]\nNetworkSense=False\nMaxUploadDelay=0\n"
                                 "[Corvane\\Common\\UploadSettings\\Main]\nProtocol=http\nHost=127.0.0.1\n"
                                 "Port=" + std::to_string(testsupport::freeLoopbackPort()) + "\nPriority=10\n";
    const struct {
        const char* m_case;
        const char* m_tracker;
        const char* m_arg;       // the second run's
        bool m_openUpload;       // the upload folder writable by others
        bool m_succeeds;
    } cases[] = {
        {"an incremental delta", "IncrementalDiff=True\n", nullptr, false, true},
        {"an upload to a closed port", "", "-oUpload=True", false, false},
        {"an upload folder others can write", "", nullptr, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_case);
        SxtrackT run(sxttest::baseIni(location, std::string("Difference=True\n") + c.m_tracker));
        sxttest::installUploadLibraries(run);
        ASSERT_EQ(0, run.run()) << run.log();
        if (c.m_openUpload) {
            ASSERT_EQ(0, chmod(run.file("data/upload").c_str(), 0777));
        }
        if (c.m_arg != nullptr) run.arg(c.m_arg);
        const int status = run.run();
        EXPECT_EQ(c.m_succeeds, status == 0) << status << "\n" << run.log();
        EXPECT_TRUE(contains(run.log(), "Generating an inventory delta (generation 1 of 9)")) << run.log();
        const std::vector<std::string> left = filesIn(run.file("data/tmp"));
        EXPECT_TRUE(left.empty()) << left.front();
    }
}

// A scheduler's open file-creation mask (umask 000) opens nothing the run
// writes to other users: no file or folder it made is writable by group or
// others, the upload copy, the delta and the written-back configuration
// included.
TEST(SxtrackInventoryTest, AnOpenUmaskLeavesNothingWritableByOthers) {
    const std::string temp = "TempDirectory=$(CommonAppDataFolder)/tmp\n";
    SxtrackT first(sxttest::baseIni(temp, "Difference=True\n"));
    const std::vector<std::string> launcher = {"/bin/sh", "-c", "umask 000 && exec \"$0\" \"$@\"", SXTRACK_PROGRAM};
    first.m_program = launcher;
    ASSERT_EQ(0, first.run()) << first.log();
    SxtrackT second(sxttest::baseIni(temp, "Difference=True\n"));
    second.followOn(first, false);
    second.m_program = launcher;
    ASSERT_EQ(0, second.run()) << second.log();
    ASSERT_EQ(2U, filesIn(first.file("data/upload")).size()) << first.log();
    std::vector<std::string> written = {first.ini(), first.file("data")};
    std::error_code ec;
    for (const auto& e : std::filesystem::recursive_directory_iterator(first.file("data"), ec)) {
        written.push_back(e.path().string());
    }
    for (const std::string& path : written) {
        struct stat st;
        ASSERT_EQ(0, lstat(path.c_str(), &st)) << path;
        EXPECT_EQ(0U, st.st_mode & (S_IWGRP | S_IWOTH)) << path << " has mode " << std::oct << (st.st_mode & 07777);
    }
}

}  // namespace
