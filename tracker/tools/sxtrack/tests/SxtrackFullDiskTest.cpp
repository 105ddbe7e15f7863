// A run on a full file system (a small tmpfs in a mount namespace of the
// run's own, filled before the run, or ENOSPC injected at a chosen call by
// strace): it ends, with its failure status and the cause on the standard
// output, and leaves the configuration and the kept inventory as they were.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/testsupport/MountNamespace.h"
#include "common/testsupport/RunTool.h"
#include "common/testsupport/servers/DaemonC.h"
#include "tracker/tools/sxtrack/tests/SxtrackChild.h"

namespace {

using sxttest::installUploadLibraries;
using sxttest::SxtrackT;

bool saysText(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The run's program behind a launcher that covers p_Folder (made when
// missing) with a tmpfs holding what the folder held, fills it to the last
// block, runs the program for at most 30 seconds and then copies what the
// folder holds to p_Folder + ".after", the filler left out.
void onAFullFileSystem(SxtrackT& p_Run, const std::string& p_Folder) {
    uintmax_t bytes = 0;
    std::error_code ec;
    for (const auto& e : std::filesystem::recursive_directory_iterator(p_Folder, ec)) {
        if (e.is_regular_file()) bytes += e.file_size();
    }
    const std::string size = std::to_string(bytes / 1024 + 1024) + "k";
    const std::string script =
        "set -e; d=$0; mkdir -p \"$d\"; cp -a \"$d\" \"$d.stage\";"
        "mount -t tmpfs -o size=" + size + ",mode=0700 none \"$d\"; cp -a \"$d.stage/.\" \"$d/\"; rm -rf \"$d.stage\";"
        "cat /dev/zero >\"$d/.filler\" 2>/dev/null || true; set +e;"
        "timeout -k 5 30 \"$@\"; s=$?; rm -f \"$d/.filler\"; cp -a \"$d\" \"$d.after\"; exit $s";
    p_Run.m_program = {"/usr/bin/unshare", "--mount", "/bin/sh", "-c", script, p_Folder, SXTRACK_PROGRAM};
}

// The package database is built for the scan of one file, the
// configuration lies in the data folder.
SxtrackT* scanningRun() {
    const std::string ini = sxttest::baseIni("", "IncludeDirectory=/usr/bin\nIncludeExecutables=False\n"
                                                 "IncludeExtension=none\nIncludeFile=dpkg-query\n"
                                                 "PackageDatabaseTypes=DPKG\n" + sxttest::fileSystemLine("/usr/bin"));
    return sxttest::runWithConfigInDataFolder(ini);
}

// The step that meets the full disk ends the run with its status: the
// package database (its file lies in the data folder by default), or the
// inventory when the database lies elsewhere.
TEST(SxtrackFullDisk, AFullDataFolderEndsTheRunAndKeepsWhatWasThere) {
    if (geteuid() != 0) GTEST_SKIP() << "a file system of the test's own needs root";
    ASSERT_TRUE(testsupport::privateMountNamespace());
    cmntest::TempDirT elsewhere;
    const struct {
        const char* m_what;
        std::string m_database;  // -o PackageDatabasePath, or none
        int m_status;
        const char* m_said;
    } cases[] = {
        {"the package database in the data folder", "", 28,
         "' could not be written: No space left on device"},
        {"the package database elsewhere", elsewhere.file("packages.cdb"), 50,
         "No space left on device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_what);
        std::unique_ptr<SxtrackT> run(scanningRun());
        if (!c.m_database.empty()) run->arg("-oPackageDatabasePath=" + c.m_database);
        ASSERT_EQ(0, run->run()) << run->log();
        const std::vector<std::string> kept = sxttest::filesIn(run->file("data/inventory"));
        ASSERT_EQ(1U, kept.size()) << run->log();
        const std::string inventory = cmntest::readFile(kept[0]);
        const std::string config = cmntest::readFile(run->file("data/etc/config.ini"));

        onAFullFileSystem(*run, run->file("data"));
        const int status = run->run();
        const std::string said = cmntest::readFile(run->file("out.txt"));
        EXPECT_EQ(c.m_status, status) << said;
        EXPECT_TRUE(saysText(said, c.m_said)) << said;
        EXPECT_TRUE(saysText(said, "Log file '" + run->file("data/log/tracker.log") +
                                       "' not written! Error 28: No space left on device"))
            << said;
        const std::string after = run->file("data.after");
        EXPECT_EQ(config, cmntest::readFile(after + "/etc/config.ini"));
        EXPECT_EQ(inventory, cmntest::readFile(after + kept[0].substr(run->file("data").size())));
    }
}

// Only the log's folder full: a run without upload ends with the errno of
// the lost lines, one whose upload fails ends with that failure, each after
// saying once that the log is not written.
TEST(SxtrackFullDisk, AFullLogFolderFailsTheRun) {
    if (geteuid() != 0) GTEST_SKIP() << "a file system of the test's own needs root";
    ASSERT_TRUE(testsupport::privateMountNamespace());
    const struct {
        bool m_upload;
        int m_status;
    } cases[] = {{false, 28}, {true, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_upload ? "an upload to a closed port" : "no upload");
        const std::string location = "[Corvane\\Common]\nNetworkSense=False\nMaxUploadDelay=0\n"
                                     "[Corvane\\Common\\UploadSettings\\Main]\nProtocol=http\nHost=127.0.0.1\n"
                                     "Port=" + std::to_string(testsupport::freeLoopbackPort()) + "\nPriority=10\n";
        cmntest::TempDirT logs;
        SxtrackT run(sxttest::baseIni("LogFile=" + logs.file("full/tracker.log") + "\n" + location,
                                      c.m_upload ? "Upload=True\n" : ""));
        installUploadLibraries(run);
        onAFullFileSystem(run, logs.file("full"));
        const int status = run.run();
        const std::string said = cmntest::readFile(run.file("out.txt"));
        EXPECT_EQ(c.m_status, status) << said;
        const std::string line = "Log file '" + logs.file("full/tracker.log") + "' not written! Error 28: No space left on device\n";
        const size_t first = said.find(line);
        EXPECT_NE(std::string::npos, first) << said;
        EXPECT_EQ(std::string::npos, said.find(line, first + 1)) << said;
        EXPECT_EQ(1U, sxttest::filesIn(run.file("data/inventory")).size());
    }
}

// A first run whose log folder cannot be made on the full disk names the
// disk's reason, not the file's absence that follows from it.
TEST(SxtrackFullDisk, ALogFolderThatCannotBeMadeSaysWhy) {
    if (geteuid() != 0) GTEST_SKIP() << "a file system of the test's own needs root";
    ASSERT_TRUE(testsupport::privateMountNamespace());
    cmntest::TempDirT logs;
    SxtrackT run(sxttest::baseIni("LogFile=" + logs.file("full/log/tracker.log") + "\n"));
    // A file system with no room for another entry: its root takes the one
    // inode it has.
    run.m_program = {"/usr/bin/unshare", "--mount", "/bin/sh", "-c",
                     "set -e; mkdir \"$0\"; mount -t tmpfs -o size=64k,nr_inodes=1,mode=0700 none \"$0\"; "
                     "if mkdir \"$0/probe\" 2>/dev/null; then exit 99; fi; exec timeout -k 5 30 \"$@\"",
                     logs.file("full"), SXTRACK_PROGRAM};
    const int status = run.run();
    const std::string said = cmntest::readFile(run.file("out.txt"));
    EXPECT_EQ(28, status) << said;
    EXPECT_TRUE(saysText(said, "Log file '" + logs.file("full/log/tracker.log") +
                                   "' not opened! Error 28: No space left on device\nThe folder '" +
                                   logs.file("full/log") + "' could not be made\n"))
        << said;
    EXPECT_FALSE(saysText(said, "No such file or directory")) << said;
}

// The package database's folder full: no inventory is made (each file
// would lack its package), the terminal names the database and the
// system's reason, and the run ends with that reason's errno.
TEST(SxtrackFullDisk, APackageDatabaseThatCannotBeWrittenFailsTheRun) {
    if (geteuid() != 0) GTEST_SKIP() << "a file system of the test's own needs root";
    ASSERT_TRUE(testsupport::privateMountNamespace());
    cmntest::TempDirT cache;
    const std::string database = cache.file("full/packages.db");
    SxtrackT run(sxttest::baseIni(
        "",
        "IncludeDirectory=/usr/bin\nIncludeExecutables=False\nIncludeExtension=none\n"
        "IncludeFile=dpkg-query\nPackageDatabaseTypes=DPKG\nPackageDatabasePath=" +
            database + "\n" + sxttest::fileSystemLine("/usr/bin")));
    onAFullFileSystem(run, cache.file("full"));
    const int status = run.run();
    const std::string said = cmntest::readFile(run.file("out.txt"));
    EXPECT_EQ(28, status) << said << run.log();
    EXPECT_TRUE(saysText(
        said, "ERROR: The package database '" + database +
                  "' could not be written: No space left on device; no inventory is made without "
                  "it, since every file would lack its package\n"))
        << said;
    EXPECT_TRUE(sxttest::inOrder(
        run.log(),
        {"Error: No space left on device", "Error: Failed to add an entry to the package database.",
         "ERROR: The package database '" + database + "' could not be written"}))
        << run.log();
    EXPECT_TRUE(sxttest::filesIn(run.file("data/inventory")).empty()) << run.log();
    EXPECT_TRUE(sxttest::filesIn(run.file("data/upload")).empty()) << run.log();
}

// The run's program under strace, which traces the calls p_Calls makes on
// p_Path only (-P) into p_Run's strace.txt and, with p_From > 0, fails
// each of them with ENOSPC from the p_From-th on. Leaks are not looked
// for under a tracer, which the leak checker cannot work beside.
void underStrace(SxtrackT& p_Run, const std::string& p_Path, const std::string& p_Calls, int p_From) {
    p_Run.m_program = {"/usr/bin/strace", "-f", "-qq", "-o", p_Run.file("strace.txt"), "-P", p_Path,
                       "-e", "trace=" + p_Calls};
    if (p_From > 0) {
        p_Run.m_program.push_back("-e");
        p_Run.m_program.push_back("inject=" + p_Calls + ":error=ENOSPC:when=" + std::to_string(p_From) + "+");
    }
    p_Run.m_program.push_back(SXTRACK_PROGRAM);
    p_Run.set("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=0");
}

// How many calls strace saw in p_Run's strace.txt.
int tracedCalls(const SxtrackT& p_Run) {
    std::ifstream in(p_Run.file("strace.txt"));
    int calls = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.find('(') != std::string::npos && line.find("+++") == std::string::npos) ++calls;
    }
    return calls;
}

// The log's closing lines count: a run whose writes to its log fail from
// one of its last three on ends with 28, after saying so once, whatever
// else worked.
TEST(SxtrackFullDisk, TheLogsClosingLinesCount) {
    DAEMON_REQUIRED("strace");
    const std::string ini = sxttest::baseIni("", "Hardware=False\nPackageDatabaseTypes=IA\n");
    SxtrackT counted(ini);
    underStrace(counted, counted.logPath(), "write", 0);
    ASSERT_EQ(0, counted.run()) << counted.log();
    const int writes = tracedCalls(counted);
    ASSERT_GT(writes, 3) << cmntest::readFile(counted.file("strace.txt"));
    for (int from = writes - 2; from <= writes; ++from) {
        SCOPED_TRACE("the log's writes fail from the " + std::to_string(from) + "th of " + std::to_string(writes));
        SxtrackT run(ini);
        underStrace(run, run.logPath(), "write", from);
        const int status = run.run();
        const std::string said = cmntest::readFile(run.file("out.txt"));
        EXPECT_EQ(28, status) << said << run.log();
        EXPECT_TRUE(saysText(said, "Log file '" + run.logPath() + "' not written! Error 28: No space left on device"))
            << said;
        const std::string log = run.log();
        const std::string stars = std::string(60, '*') + "\n";
        EXPECT_FALSE(log.size() >= stars.size() && log.compare(log.size() - stars.size(), stars.size(), stars) == 0)
            << "the log took its last line: " << log;
        EXPECT_EQ(1U, sxttest::filesIn(run.file("data/inventory")).size()) << run.log();
    }
}

}  // namespace
