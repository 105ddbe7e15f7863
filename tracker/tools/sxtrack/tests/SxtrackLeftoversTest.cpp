// What a killed run leaves: a run killed while it builds the package
// database leaves the database's temporary beside it (up to the database's
// size), one killed while it writes the inventory, the delta or the
// compressed copy leaves theirs in the inventory, temporary and upload
// folders. The next run, once it holds the lock, removes them, and only
// them: another user's file, a link or a second name at such a name stays.
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/testsupport/WaitLimit.h"
#include "tracker/tools/sxtrack/tests/SxtrackChild.h"

using sxttest::asNobody;
using sxttest::SxtrackT;

namespace {

bool exists(const std::string& p_Path) {
    struct stat st;
    return lstat(p_Path.c_str(), &st) == 0;
}

// The temporary of a package database build in p_Dir ("packagedb.cdb." and
// six characters), or "".
std::string buildTemporary(const std::string& p_Dir) {
    std::string found;
    DIR* dir = opendir(p_Dir.c_str());
    if (dir == nullptr) return found;
    while (const struct dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() == 20 && name.compare(0, 14, "packagedb.cdb.") == 0 && name != "packagedb.cdb.lock") {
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

    // As runs killed at the later steps leave them. The copies go below
    // Inventories/ in the upload folder, as the default upload rule says.
    const std::string upload = data + "/upload/Inventories";
    for (const std::string& folder : {data + "/inventory", data + "/tmp", data + "/upload", upload}) {
        ASSERT_EQ(0, mkdir(folder.c_str(), 0700)) << folder;
    }
    const std::vector<std::string> left = {data + "/inventory/.kept.sxi.Qw12er", data + "/tmp/tqm456.sxi",
                                           data + "/tmp/.tqm456.sxi.Xy12ab", upload + "/tqm123.sxi.gz.tmp",
                                           upload + "/.tqm123.sxi.gz.tmp.Ab12Cd", upload + "/.vm.sxi.gz.Cd34Ef",
                                           data + "/inventory/tqm321.sxi", data + "/inventory/.tqm321.sxi.Rt56yu"};
    for (const std::string& path : left) ASSERT_TRUE(cmntest::writeFile(path, "part of a file")) << path;
    // What is not a killed run's own stays.
    const std::string decoy = run.file("decoy");
    ASSERT_TRUE(cmntest::writeFile(decoy, "keep\n"));
    std::vector<std::string> kept = {upload + "/waiting.sxi.gz", upload + "/.tqm9.sxi.gz.tmp.Link12",
                                     data + "/tmp/tqm77.sxi", data + "/inventory/.other.sxi.Qw12er",
                                     data + "/upload/tqm5.sxi.gz.tmp"};
    ASSERT_TRUE(cmntest::writeFile(kept[0], "a copy that was not sent"));
    ASSERT_EQ(0, symlink(decoy.c_str(), kept[1].c_str()));
    ASSERT_EQ(0, link(decoy.c_str(), kept[2].c_str()));
    ASSERT_TRUE(cmntest::writeFile(kept[3], "x"));
    ASSERT_TRUE(cmntest::writeFile(kept[4], "x"));  // not in the folder the copies go to
    if (geteuid() == 0) {
        // An upload folder others may write (with the sticky bit), where
        // another user made a file of the same kind.
        for (const std::string& folder : {run.file(""), data, data + "/upload"}) {
            ASSERT_EQ(0, chmod(folder.c_str(), 0711)) << folder;
        }
        ASSERT_EQ(0, chmod(upload.c_str(), 01777));
        kept.push_back(upload + "/tqm789.sxi.gz.tmp");
        ASSERT_EQ(0, asNobody([&] { return cmntest::writeFile(kept.back(), "theirs") ? 0 : 1; }));
    }

    EXPECT_EQ(0, run.run()) << run.log();
    const std::string log = run.log();
    EXPECT_FALSE(exists(killedBuild));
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

}  // namespace
