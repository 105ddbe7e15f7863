// What a killed run leaves: a run killed while it builds the package
// database leaves the database's temporary beside it (up to the database's
// size), one killed while it writes the inventory, the delta or the
// compressed copy leaves theirs in the inventory, temporary and upload
// folders, and one killed while it saves its settings the settings file's.
// The next run of the same data folder, once it holds the lock, removes
// them, and only them: another run's files (another data folder's, whose
// mark differs), another program's (rsync's temporary), another user's
// file, a link or a second name at such a name stays.
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/cmnlib/CmnTempName.h"
#include "common/testsupport/WaitLimit.h"
#include "tracker/tools/sxtrack/tests/SxtrackChild.h"

using sxttest::asNobody;
using sxttest::SxtrackT;

namespace {

bool exists(const std::string& p_Path) {
    struct stat st;
    return lstat(p_Path.c_str(), &st) == 0;
}

// The temporary of a package database build in p_Dir (".packagedb.cdb."
// and six characters), or "".
std::string buildTemporary(const std::string& p_Dir) {
    std::string found;
    DIR* dir = opendir(p_Dir.c_str());
    if (dir == nullptr) return found;
    while (const struct dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() == 21 && name.compare(0, 15, ".packagedb.cdb.") == 0) {
            found = p_Dir + "/" + name;
        }
    }
    closedir(dir);
    return found;
}

TEST(SxtrackLeftovers, WhatAKilledRunLeftIsRemovedByTheNextRun) {
    if (testsupport::runTool({"dpkg-query", "-W", "dpkg"}).m_status != 0) GTEST_SKIP() << "no dpkg";
    // A scan of one file, which builds the package database of the
    // machine's dpkg first.
    SxtrackT run(sxttest::baseIni("TempDirectory=$(CommonAppDataFolder)/tmp\n",
                                  "IncludeDirectory=/usr/bin\nIncludeExecutables=False\nIncludeExtension=none\n"
                                  "IncludeFile=dpkg-query\nPackageDatabaseTypes=DPKG\nInventoryFile=kept.sxi\n" +
                                      sxttest::fileSystemLine("/usr/bin")));
    const std::string data = run.file("data");
    run.start();
    std::string killedBuild;
    const testsupport::DeadlineC deadline;
    while ((killedBuild = buildTemporary(data + "/cache")).empty() && !deadline.passed()) usleep(1000);
    run.kill9();
    ASSERT_FALSE(killedBuild.empty()) << run.waited("the package database's temporary");
    ASSERT_TRUE(exists(killedBuild));

    // As a run killed at the later steps leaves them: its record names its
    // mark and folders, its temporaries carry the mark. The copies go below
    // Inventories/ in the upload folder, as the default upload rule says.
    const std::string upload = data + "/upload/Inventories";
    for (const std::string& folder : {data + "/inventory", data + "/tmp", data + "/upload", upload}) {
        ASSERT_EQ(0, mkdir(folder.c_str(), 0700)) << folder;
    }
    ASSERT_TRUE(cmntest::writeFile(data + "/tracker.run",
                                   "sxtrack run record 1\nMark=123456789\nFolder=" + data +
                                       "/inventory\nFolder=" + data + "/tmp\nFolder=" + upload +
                                       "\nEnd\n"));
    const std::vector<std::string> left = {data + "/inventory/.tqm1234567895.sxi.Qw12er",
                                           data + "/tmp/tqm123456789456.sxi",
                                           data + "/tmp/.tqm123456789456.sxi.Xy12ab",
                                           upload + "/tqm123456789123.sxi.gz.tmp",
                                           upload + "/.tqm123456789123.sxi.gz.tmp.Ab12Cd",
                                           data + "/inventory/tqm123456789321.sxi",
                                           data + "/inventory/.tqm123456789321.sxi.Rt56yu",
                                           data + "/tracker.run.8765.tmp",
                                           run.ini() + ".4321.tmp"};
    for (const std::string& path : left) ASSERT_TRUE(cmntest::writeFile(path, "part of a file")) << path;
    // What is not the killed run's own stays: another run's (another mark),
    // another program's (rsync's temporary), a link, a second name.
    const std::string decoy = run.file("decoy");
    ASSERT_TRUE(cmntest::writeFile(decoy, "keep\n"));
    std::vector<std::string> kept = {upload + "/waiting.sxi.gz",
                                     upload + "/.tqm1234567899.sxi.gz.tmp.Link12",
                                     data + "/tmp/tqm12345678977.sxi",
                                     data + "/inventory/.other.sxi.Qw12er",
                                     data + "/upload/tqm1234567895.sxi.gz.tmp",
                                     upload + "/tqm987654321123.sxi.gz.tmp",
                                     upload + "/.vm.sxi.gz.Cd34Ef",
                                     data + "/inventory/.kept.sxi.Qw12er",
                                     upload + "/tqm123.sxi.gz.tmp"};
    ASSERT_TRUE(cmntest::writeFile(kept[0], "a copy that was not sent"));
    ASSERT_EQ(0, symlink(decoy.c_str(), kept[1].c_str()));
    ASSERT_EQ(0, link(decoy.c_str(), kept[2].c_str()));
    for (size_t i = 3; i < kept.size(); ++i)
        ASSERT_TRUE(cmntest::writeFile(kept[i], "x")) << kept[i];
    if (geteuid() == 0) {
        // An upload folder others may write (with the sticky bit), where
        // another user made a file of the same kind.
        for (const std::string& folder : {run.file(""), data, data + "/upload"}) {
            ASSERT_EQ(0, chmod(folder.c_str(), 0711)) << folder;
        }
        ASSERT_EQ(0, chmod(upload.c_str(), 01777));
        kept.push_back(upload + "/tqm123456789789.sxi.gz.tmp");
        ASSERT_EQ(0, asNobody([&] { return cmntest::writeFile(kept.back(), "theirs") ? 0 : 1; }));
    }

    EXPECT_EQ(0, run.run()) << run.log();
    const std::string log = run.log();
    EXPECT_FALSE(exists(killedBuild));
    EXPECT_NE(std::string::npos,
              log.find("Removed '" + killedBuild + "', left behind by a run that was killed"))
        << log;
    EXPECT_FALSE(exists(data + "/tracker.run"));
    for (const std::string& path : left) {
        EXPECT_FALSE(exists(path)) << path;
        EXPECT_NE(std::string::npos, log.find("Removed '" + path + "', left behind by a run that was killed"))
            << path << "\n" << log;
    }
    for (const std::string& path : kept) EXPECT_TRUE(exists(path)) << path;
    EXPECT_EQ("keep\n", cmntest::readFile(decoy));
    std::vector<std::string> sent;
    for (const std::string& path : sxttest::filesIn(upload)) {
        if (std::find(kept.begin(), kept.end(), path) == kept.end()) sent.push_back(path);
    }
    ASSERT_EQ(1U, sent.size()) << "this run's copy beside those that stay\n" << log;
    EXPECT_EQ(".sxi.gz", sent[0].substr(sent[0].size() - 7));
}

// Two configurations, each with a data folder of its own, that share their
// upload and inventory folders: one killed while it writes its copy leaves
// its files there; the other's run leaves them alone, and the killed one's
// next run removes them.
TEST(SxtrackLeftovers, RunsOfAnotherDataFolderLeaveTheFilesAlone) {
    SxtrackT killed;
    SxtrackT other;
    const std::string shared = killed.file("shared");
    const std::string settings =
        "[Corvane]\nLogModules=default\nLogLevel=A-z\n"
        "[Corvane\\Tracker\\CurrentVersion]\nUserInteractionLevel=QUIET\nUpload=False\n"
        "MachineInventoryDirectory=" +
        shared + "/inventory\nUploadDirectory=" + shared + "/upload\nPackageDatabaseTypes=IA\n";
    ASSERT_TRUE(cmntest::writeFile(killed.ini(), sxttest::withOwnTemp(settings + "InventoryFile=one.sxi\n")));
    ASSERT_TRUE(cmntest::writeFile(other.ini(), sxttest::withOwnTemp(settings + "InventoryFile=other.sxi\n")));
    const std::string copies = shared + "/upload/Inventories";
    for (const std::string& folder : {shared, shared + "/inventory", shared + "/upload", copies}) {
        ASSERT_EQ(0, mkdir(folder.c_str(), 0700)) << folder;
    }
    // Killed while it writes its copy.
    ASSERT_TRUE(sxttest::killAt(
        killed, {"copy written", "shared/upload/Inventories", IN_CREATE, ".tqm", true, 0}))
        << killed.log();
    std::vector<std::string> left;
    for (const std::string& folder : {shared + "/inventory", copies}) {
        for (const std::string& file : sxttest::filesIn(folder)) {
            if (file.find("/tqm") != std::string::npos || file.find("/.tqm") != std::string::npos)
                left.push_back(file);
        }
    }
    ASSERT_FALSE(left.empty()) << killed.log();

    EXPECT_EQ(0, other.run()) << other.log();
    for (const std::string& file : left) EXPECT_TRUE(exists(file)) << file << "\n" << other.log();
    EXPECT_EQ(std::string::npos, other.log().find("left behind by a run that was killed"))
        << other.log();

    EXPECT_EQ(0, killed.run()) << killed.log();
    for (const std::string& file : left) {
        EXPECT_FALSE(exists(file)) << file;
        EXPECT_NE(std::string::npos,
                  killed.log().find("Removed '" + file + "', left behind by a run that was killed"))
            << file << "\n"
            << killed.log();
    }
}

// What a killed upload leaves beside the waiting copies: a mark whose copy
// is gone (killed between the two removals), the temporary of a mark's
// write, for either mark (a server's refusal, a copy sent that stayed), and
// the temporary of the order file's write (as its writer names it: a
// random number after the order file's name). The next run removes them,
// saying so; the mark of a copy that still waits stays with it.
TEST(SxtrackLeftovers, AnOrphanRefusalMarkAndAMarksTemporaryGo) {
    for (const char* suffix : {".refused", ".sent"}) {
        SCOPED_TRACE(suffix);
        SxtrackT run;
        ASSERT_EQ(0, run.run()) << run.log();
        const std::string copies = run.file("data/upload/Inventories");
        const std::string waiting = copies + "/waiting.sxi.gz";
        const std::string orphan = copies + "/sent.sxi.gz" + suffix;
        std::string temporary;
        const int made = CmnTempOpen(copies + "/cut.sxi.gz" + suffix, 0, temporary);
        ASSERT_GE(made, 0);
        ASSERT_EQ(0, close(made));
        // As the marks' own writer names its temporary.
        const std::string numbered = copies + "/.kill.sxi.gz" + suffix + ".4611686018427387904";
        const std::string order = copies + "/..copy-order.7530516143378110664";
        for (const std::string& file : {waiting, waiting + suffix, orphan, numbered, order}) {
            ASSERT_TRUE(cmntest::writeFile(file, "x"));
        }
        sxttest::passSecondBoundary();
        ASSERT_EQ(0, run.run()) << run.log();
        struct stat st;
        EXPECT_EQ(0, lstat((waiting + suffix).c_str(), &st)) << run.log();
        for (const std::string& gone : {orphan, temporary, numbered, order}) {
            EXPECT_NE(0, lstat(gone.c_str(), &st)) << gone;
            EXPECT_NE(std::string::npos, run.log().find("Removed '" + gone + "', left behind")) << run.log();
        }
    }
}

}  // namespace
