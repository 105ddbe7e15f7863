// sxtrack scans the configured directories into its inventory: Content
// elements that agree with md5sum and stat, and with dpkg about the owning
// package.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "common/testsupport/RunTool.h"
#include "tracker/tools/sxtrack/tests/SxtrackChild.h"

using sxttest::fileSystemLine;
using sxttest::SxtrackT;
using sxttest::contentOf;

namespace {

TEST(SxtrackContents, ATreeIsScannedWithDigestsAndSizes) {
    cmntest::TempDirT tree;
    const std::string file = tree.file("tool.dat");
    ASSERT_TRUE(cmntest::writeFile(file, "the tool's bytes\n"));
    ASSERT_TRUE(cmntest::writeFile(tree.file("skipped.txt"), "not listed\n"));
    SxtrackT run(sxttest::baseIni("", "IncludeDirectory=" + tree.path() +
                                          "\nIncludeExtension=dat\nGenerateMD5=True\n"
                                          "PackageDatabaseTypes=IA\n" + fileSystemLine(tree.path())));
    EXPECT_EQ(0, run.run()) << run.log();
    const std::string inventory = sxttest::inventoryOf(run);
    EXPECT_NE(std::string::npos, inventory.find("FileScan=\"True\"")) << run.log();
    const std::string content = contentOf(inventory, file);
    ASSERT_FALSE(content.empty()) << inventory;
    const std::string md5 = testsupport::runTool({"md5sum", file}).m_out.substr(0, 32);
    EXPECT_NE(std::string::npos, content.find("MD5=\"" + md5 + "\" Size=\"17\"")) << content;
    EXPECT_TRUE(contentOf(inventory, tree.file("skipped.txt")).empty());
    EXPECT_NE(std::string::npos, run.log().find("Finished tracking software")) << run.log();
}

// A file 1,100 folders down is in the inventory of a run that may hold no
// more than the 1,024 descriptors cron and systemd give, and no folder is
// said to be unreadable.
TEST(SxtrackContents, AFileFarBelowTheDescriptorLimitIsScanned) {
    cmntest::TempDirT tree;
    std::string deep = tree.path();
    int fd = open(tree.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int i = 0; i < 1100 && fd >= 0; ++i) {
        ASSERT_EQ(0, mkdirat(fd, "d", 0755));
        const int next = openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        close(fd);
        fd = next;
        deep += "/d";
    }
    ASSERT_GE(fd, 0);
    close(openat(fd, "deep.dat", O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    close(fd);
    SxtrackT run(sxttest::baseIni("", "IncludeDirectory=" + tree.path() +
                                          "\nIncludeExtension=dat\nPackageDatabaseTypes=IA\n" +
                                          fileSystemLine(tree.path())));
    run.m_program.insert(run.m_program.begin(), {"/usr/bin/prlimit", "--nofile=1024"});
    EXPECT_EQ(0, run.run()) << run.log();
    EXPECT_FALSE(contentOf(sxttest::inventoryOf(run), deep + "/deep.dat").empty()) << run.log();
    EXPECT_EQ(std::string::npos, run.log().find("Could not read directory")) << run.log();
}

// Another user's process holding a write lease on its own file in a
// scanned folder: the scan, which never waits to open a file, cannot read
// it. The file is listed without a digest, and the log names it with the
// reason, as it names a folder it cannot read.
TEST(SxtrackContents, AFileUnderAnotherUsersLeaseIsNamedInTheLog) {
    if (geteuid() != 0) GTEST_SKIP() << "playing uid 65534 needs root";
    cmntest::TempDirT tree;
    ASSERT_EQ(0, chmod(tree.path().c_str(), 0755));
    const std::string file = tree.file("leased.dat");
    ASSERT_TRUE(cmntest::writeFile(file, "the holder's bytes\n"));
    ASSERT_EQ(0, chown(file.c_str(), sxttest::c_Nobody, sxttest::c_Nobody));
    int ready[2];
    int hold[2];
    ASSERT_EQ(0, pipe2(ready, O_CLOEXEC));
    ASSERT_EQ(0, pipe2(hold, O_CLOEXEC));
    const pid_t holder = fork();
    if (holder == 0) {
        // The lease's break is signalled to its holder, which keeps it.
        signal(SIGIO, SIG_IGN);
        close(ready[0]);
        close(hold[1]);
        if (setgid(sxttest::c_Nobody) != 0 || setuid(sxttest::c_Nobody) != 0) _exit(90);
        const int fd = open(file.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0 || fcntl(fd, F_SETLEASE, F_WRLCK) != 0) _exit(91);
        if (write(ready[1], "r", 1) != 1) _exit(92);
        pollfd until = {hold[0], POLLIN, 0};
        (void)poll(&until, 1, testsupport::c_RunSeconds * 1000);
        _exit(0);
    }
    close(ready[1]);
    close(hold[0]);
    pollfd leased = {ready[0], POLLIN, 0};
    char got = 0;
    const bool held = poll(&leased, 1, testsupport::c_WaitSeconds * 1000) == 1 && read(ready[0], &got, 1) == 1;
    close(ready[0]);
    SxtrackT run(sxttest::baseIni("", "IncludeDirectory=" + tree.path() +
                                          "\nIncludeExtension=dat\nGenerateMD5=True\nPackageDatabaseTypes=IA\n" +
                                          fileSystemLine(tree.path())));
    const int status = held ? run.run() : -1;
    close(hold[1]);
    EXPECT_EQ(0, testsupport::childExitStatus(holder));
    ASSERT_TRUE(held) << "no lease was taken";
    EXPECT_EQ(0, status) << run.log();
    const std::string content = contentOf(sxttest::inventoryOf(run), file);
    EXPECT_FALSE(content.empty()) << run.log();
    EXPECT_NE(std::string::npos, content.find("MD5=\"\"")) << content;
    EXPECT_NE(std::string::npos,
              run.log().find("WARNING: Could not read file '" + file +
                             "', it is in the inventory without its digest or content: Resource temporarily unavailable"))
        << run.log();
}

// A scan of /usr/bin/dpkg-query alone, its owner from dpkg.
std::string dpkgQueryScan() {
    return sxttest::baseIni("", "IncludeDirectory=/usr/bin\nIncludeExecutables=False\n"
                                "IncludeExtension=none\nIncludeFile=dpkg-query\n"
                                "PackageDatabaseTypes=DPKG\n" + fileSystemLine("/usr/bin"));
}

TEST(SxtrackContents, UsrBinFilesCarryTheirDpkgPackage) {
    if (testsupport::runTool({"dpkg-query", "-W", "dpkg"}).m_status != 0) GTEST_SKIP() << "no dpkg";
    SxtrackT run(dpkgQueryScan());
    EXPECT_EQ(0, run.run()) << run.log();
    const std::string content = contentOf(sxttest::inventoryOf(run), "/usr/bin/dpkg-query");
    ASSERT_FALSE(content.empty()) << run.log();
    std::string owner = testsupport::runTool({"dpkg", "-S", "/usr/bin/dpkg-query"}).m_out;
    if (owner.empty()) owner = testsupport::runTool({"dpkg", "-S", "/bin/dpkg-query"}).m_out;
    const std::string package = owner.substr(0, owner.find(':'));
    const std::string version = testsupport::runTool({"dpkg-query", "-W", "-f", "${Version}", package}).m_out;
    EXPECT_NE(std::string::npos, content.find("<Property Name=\"ProductName\" Value=\"" + package + "\"/>"))
        << content;
    EXPECT_NE(std::string::npos, content.find("<Property Name=\"ProductVersion\" Value=\"" + version + "\"/>"))
        << content;
}

// A package database folder that cannot be made does not fail the run: the
// files are listed without their packages, the log names the folder and the
// reason, and the failed look-ups of the owners leave no error behind (a run
// that fails later for another reason shows its own cause).
TEST(SxtrackContents, ACacheFolderThatCannotBeMadeLeavesFilesWithoutPackages) {
    if (testsupport::runTool({"dpkg-query", "-W", "dpkg"}).m_status != 0) GTEST_SKIP() << "no dpkg";
    for (const bool inventoryBlocked : {false, true}) {
        SCOPED_TRACE(inventoryBlocked ? "the inventory folder blocked too" : "the cache folder blocked");
        SxtrackT run(dpkgQueryScan());
        ASSERT_EQ(0, mkdir(run.file("data").c_str(), 0700));
        ASSERT_TRUE(cmntest::writeFile(run.file("data/cache"), "a file where the folder would be\n"));
        if (inventoryBlocked) {
            ASSERT_TRUE(cmntest::writeFile(run.file("data/inventory"), "a file\n"));
        }
        EXPECT_EQ(inventoryBlocked ? 50 : 0, run.run()) << run.log();
        EXPECT_TRUE(sxttest::inOrder(run.log(), {"Error: Not a directory",
                                                 "Error: Cannot create directory '" + run.file("data/cache") + "'",
                                                 "Package database update failed."}))
            << run.log();
        EXPECT_EQ(std::string::npos, run.log().find("Failed to open the package database")) << run.log();
        if (inventoryBlocked) continue;
        const std::string content = contentOf(sxttest::inventoryOf(run), "/usr/bin/dpkg-query");
        ASSERT_FALSE(content.empty()) << run.log();
        EXPECT_EQ(std::string::npos, content.find("ProductName")) << content;
    }
}

// Names with a line feed, a carriage return or a tab, beside the name with
// a blank in their place, keep their own Paths: xmllint reads each back, and
// the next run, whose delta reads the kept inventory back, finds none of
// them changed.
TEST(SxtrackContents, NamesWithLineBreaksKeepTheirPaths) {
    cmntest::TempDirT tree;
    std::set<std::string> paths;
    for (const char* name : {"nl\nname.dat", "nl name.dat", "cr\rname.dat", "tab\tname.dat"}) {
        paths.insert(tree.file(name));
        ASSERT_TRUE(cmntest::writeFile(tree.file(name), std::string("bytes of ") + name));
    }
    const std::string ini = sxttest::baseIni(
        "TempDirectory=$(CommonAppDataFolder)/tmp\n",
        "IncludeDirectory=" + tree.path() + "\nIncludeExtension=dat\nPackageDatabaseTypes=IA\nDifference=True\n" +
            fileSystemLine(tree.path()));
    SxtrackT first(ini);
    ASSERT_EQ(0, first.run()) << first.log();
    const std::vector<std::string> kept = sxttest::filesIn(first.file("data/inventory"));
    ASSERT_EQ(1U, kept.size()) << first.log();
    std::set<std::string> lint;
    for (size_t i = 1; i <= paths.size(); ++i) {
        const std::string xpath = "string((//Instance)[" + std::to_string(i) + "]/@Path)";
        const testsupport::ToolResultT r = testsupport::runTool({"xmllint", "--xpath", xpath, kept[0]}, "", true);
        EXPECT_EQ(0, r.m_status) << r.m_out;
        // xmllint ends the string with a line feed of its own.
        lint.insert(r.m_out.substr(0, r.m_out.size() - (r.m_out.empty() ? 0 : 1)));
    }
    EXPECT_EQ(paths, lint) << cmntest::readFile(kept[0]);

    SxtrackT second(ini);
    second.followOn(first, false);
    ASSERT_EQ(0, second.run()) << second.log();
    std::string delta;
    for (const std::string& f : sxttest::filesIn(first.file("data/upload"))) {
        const std::string text = testsupport::runTool({"zcat", f}).m_out;
        if (text.find("Type=\"Difference\"") != std::string::npos) delta = text;
    }
    ASSERT_FALSE(delta.empty()) << second.log();
    EXPECT_EQ(std::string::npos, delta.find(tree.path())) << delta;
}

}  // namespace
