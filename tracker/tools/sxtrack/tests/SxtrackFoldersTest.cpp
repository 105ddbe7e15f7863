// The folders a root run writes in, planted or opened up by another local
// user (uid 65534): a refused inventory, upload or data folder ends the run
// with the status of a folder that cannot be made and gets nothing, a
// refused package database folder gets nothing, and a refused temporary
// folder gives a full inventory in place of the delta. What another user
// put at a final name (a link, a pipe, a link to /dev/null) is replaced,
// never opened or followed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/testsupport/PlantedNames.h"
#include "common/testsupport/RunTool.h"
#include "tracker/tools/sxtrack/tests/SxtrackChild.h"

namespace sxtfolders {

using sxttest::asNobody;
using sxttest::filesIn;
using sxttest::SxtrackT;

bool contains(const std::string& p_Text, const std::string& p_Part) { return p_Text.find(p_Part) != std::string::npos; }

// Everything below p_Dir, folders included.
std::vector<std::string> entriesIn(const std::string& p_Dir) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::recursive_directory_iterator(p_Dir, ec)) out.push_back(e.path().string());
    return out;
}

// The run's folder, with a folder anyone may write (sticky, as /tmp is:
// "shared"), one anyone may write without the sticky bit ("open") and the
// folder a planted link leads to ("target"), which must stay empty.
class PlantedFoldersT {
public:
    explicit PlantedFoldersT(SxtrackT& p_Run) : m_run(p_Run) {
        chmod(p_Run.file("").c_str(), 0755);
        for (const char* name : {"shared", "open", "target"}) mkdir(p_Run.file(name).c_str(), 0755);
        chmod(p_Run.file("shared").c_str(), 01777);
        chmod(p_Run.file("open").c_str(), 0777);
    }
    // uid 65534 plants shared/p_Name as a link to the target.
    bool plant(const std::string& p_Name) const {
        const std::string target = m_run.file("target");
        const std::string link = m_run.file("shared/" + p_Name);
        return asNobody([&] { return symlink(target.c_str(), link.c_str()) == 0 ? 0 : 1; }) == 0;
    }
    bool targetEmpty() const { return entriesIn(m_run.file("target")).empty(); }

private:
    SxtrackT& m_run;
};

TEST(SxtrackFolders, ARefusedFolderEndsTheRunAndGetsNothing) {
    if (geteuid() != 0) GTEST_SKIP() << "playing uid 65534 needs root";
    const struct {
        const char* m_what;
        const char* m_setting;  // set to the folder; CORVANEDATADIR for the data folder
        const char* m_folder;
        const char* m_named;  // the folder the message names, below it
        bool m_planted;  // shared/inv is a link uid 65534 planted
        int m_exit;
        const char* m_said;  // before the folder's name
        const char* m_why;   // '{}' stands for the run's folder
    } cases[] = {
        {"the inventory folder through a planted link", "MachineInventoryDirectory", "shared/inv/machine", "", true, 50,
         "Folder '", "' not used: link '{}/shared/inv' is owned by uid 65534"},
        {"the upload folder below a folder anyone may write", "UploadDirectory", "open/up", "/Inventories", false, 1, "Folder '",
         "' not used: folder '{}/open' is writable by others"},
        {"the data folder below a folder anyone may write", "CORVANEDATADIR", "open/data", "", false, 13,
         "ERROR: The data folder ", " is not used: folder '{}/open' is writable by others"},
        {"the data folder through a planted link", "CORVANEDATADIR", "shared/inv/data", "", true, 13,
         "ERROR: The data folder ", " is not used: link '{}/shared/inv' is owned by uid 65534"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_what);
        SxtrackT run;
        PlantedFoldersT folders(run);
        if (c.m_planted) {
            ASSERT_TRUE(folders.plant("inv"));
        }
        const std::string folder = run.file(c.m_folder);
        // The log lies outside the refused folders.
        cmntest::writeFile(run.ini(), sxttest::baseIni("LogFile=" + run.file("log/tracker.log") + "\n"));
        if (std::string(c.m_setting) == "CORVANEDATADIR") {
            run.set("CORVANEDATADIR", folder);
        } else {
            run.arg(std::string("-o") + c.m_setting + "=" + folder);
        }
        EXPECT_EQ(c.m_exit, run.run());
        const std::string log = cmntest::readFile(run.file("log/tracker.log"));
        std::string why = c.m_why;
        why.replace(why.find("{}"), 2, run.file("").substr(0, run.file("").size() - 1));
        EXPECT_TRUE(contains(log, c.m_said + folder + c.m_named + why)) << log;
        EXPECT_TRUE(folders.targetEmpty());
        EXPECT_TRUE(entriesIn(run.file("open")).empty());
    }
}

// A refused data folder holds the log as a rule, so the log cannot tell it:
// the terminal says which folder and why, in one line.
TEST(SxtrackFolders, ARefusedDataFolderIsSaidOnTheTerminal) {
    const struct {
        const char* m_what;
        const char* m_folder;
        bool m_planted;
        const char* m_why;  // '{}' stands for the run's folder
    } cases[] = {
        {"below a folder anyone may write", "open/data", false,
         "folder '{}/open' is writable by others"},
        {"through a planted link", "shared/inv/data", true,
         "link '{}/shared/inv' is owned by uid 65534"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_what);
        if (c.m_planted && geteuid() != 0) continue;  // playing uid 65534 needs root
        SxtrackT run;
        PlantedFoldersT folders(run);
        if (c.m_planted) {
            ASSERT_TRUE(folders.plant("inv"));
        }
        const std::string folder = run.file(c.m_folder);
        run.set("CORVANEDATADIR", folder);
        EXPECT_EQ(13, run.run());
        std::string why = c.m_why;
        why.replace(why.find("{}"), 2, run.file("").substr(0, run.file("").size() - 1));
        const std::string said = cmntest::readFile(run.file("out.txt"));
        const std::string line = "\nERROR: The data folder " + folder + " is not used: " + why;
        EXPECT_TRUE(contains(said, line)) << said;
        EXPECT_EQ(said.find(line), said.rfind(line)) << "said once: " << said;
        EXPECT_TRUE(folders.targetEmpty());
        EXPECT_TRUE(entriesIn(run.file("open")).empty());
    }
}

TEST(SxtrackFolders, ARefusedTempDirectoryGivesAFullInventory) {
    if (geteuid() != 0) GTEST_SKIP() << "playing uid 65534 needs root";
    for (const char* incremental : {"False", "True"}) {
        SCOPED_TRACE(std::string("IncrementalDiff=") + incremental);
        SxtrackT first;
        PlantedFoldersT folders(first);
        ASSERT_TRUE(folders.plant("tmp"));
        const std::string temp = "TempDirectory=" + first.file("shared/tmp") + "\n";
        const std::string tracker = std::string("Difference=True\nIncrementalDiff=") + incremental + "\n";
        cmntest::writeFile(first.ini(), sxttest::baseIni(temp, tracker));
        ASSERT_EQ(0, first.run()) << first.log();
        SxtrackT second;
        second.followOn(first, false);
        ASSERT_EQ(0, second.run()) << first.log();
        const std::string log = first.log();
        EXPECT_TRUE(sxttest::inOrder(log, {"Could not generate inventory delta - reverting to full inventory",
                                           "Cause: Temporary folder '" + first.file("shared/tmp") +
                                               "' not usable: link '" + first.file("shared/tmp") +
                                               "' is owned by uid 65534"}))
            << log;
        bool full = false;
        for (const std::string& sent : filesIn(first.file("data/upload"))) {
            full = full || contains(testsupport::runTool({"zcat", sent}).m_out, "Type=\"Full\"");
        }
        EXPECT_TRUE(full) << log;
        EXPECT_TRUE(folders.targetEmpty());
    }
}

TEST(SxtrackFolders, ARefusedPackageDatabaseFolderGetsNothing) {
    if (geteuid() != 0) GTEST_SKIP() << "playing uid 65534 needs root";
    SxtrackT run;
    PlantedFoldersT folders(run);
    // The data folder is one anyone may write, with the sticky bit.
    run.set("CORVANEDATADIR", run.file("shared"));
    ASSERT_TRUE(folders.plant("cache"));
    // A scan of one file, which reads the package database first.
    cmntest::writeFile(run.ini(), sxttest::baseIni("", "IncludeDirectory=/usr/bin\nIncludeExecutables=False\n"
                                                       "IncludeExtension=none\nIncludeFile=dpkg-query\n"
                                                       "PackageDatabaseTypes=DPKG\n" +
                                                           sxttest::fileSystemLine("/usr/bin")));
    EXPECT_EQ(0, run.run());
    const std::string log = cmntest::readFile(run.file("shared/log/tracker.log"));
    EXPECT_TRUE(sxttest::inOrder(log, {"Folder '" + run.file("shared/cache") + "' not used: link '" +
                                           run.file("shared/cache") + "' is owned by uid 65534",
                                       "Package database update failed."}))
        << log;
    EXPECT_TRUE(folders.targetEmpty());
}

bool isRegular(const std::string& p_Path) {
    struct stat st;
    return lstat(p_Path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid();
}

TEST(SxtrackFolders, WhatWasPlantedAtAFinalNameIsReplaced) {
    if (geteuid() != 0) GTEST_SKIP() << "playing uid 65534 needs root";
    if (testsupport::runTool({"dpkg-query", "-W", "dpkg"}).m_status != 0) GTEST_SKIP() << "no dpkg";
    for (const testsupport::PlantedNameT& plant : testsupport::plantedNames()) {
        for (const bool compress : {true, false}) {
            SCOPED_TRACE(std::string(plant.m_what) + (compress ? ", compressed copy" : ", plain copy"));
            SxtrackT run;
            PlantedFoldersT folders(run);
            // Every final name lies in a folder anyone may write (sticky).
            const std::string shared = run.file("shared");
            for (const char* sub : {"/up", "/up/Inventories"}) {
                ASSERT_EQ(0, mkdir((shared + sub).c_str(), 0755));
                ASSERT_EQ(0, chmod((shared + sub).c_str(), 01777));
            }
            const std::string decoy = run.file("decoy");
            ASSERT_TRUE(cmntest::writeFile(decoy, "keep\n"));
            const std::string kept = shared + "/kept.sxi";
            const std::string sent = shared + "/up/Inventories/sent.sxi" + (compress ? ".gz" : "");
            // The package database's folder may be written by no other user
            // at all: it was open when 65534 planted there, and is no more.
            const std::string databaseFolder = run.file("db");
            ASSERT_EQ(0, mkdir(databaseFolder.c_str(), 0755));
            ASSERT_EQ(0, chmod(databaseFolder.c_str(), 01777));
            const std::string database = databaseFolder + "/pkg.cdb";
            for (const std::string& name : {kept, sent, database}) {
                ASSERT_EQ(0, asNobody([&] { return plant.m_plant(name, decoy) == 0 ? 0 : 1; })) << name;
            }
            ASSERT_EQ(0, chmod(databaseFolder.c_str(), 0755));
            const std::string settings =
                "MachineInventoryDirectory=" + shared + "\nUploadDirectory=" + shared + "/up\n" +
                "InventoryFile=kept.sxi\nUploadFile=sent.sxi\nCompress=" + (compress ? "True" : "False") +
                "\nTamperShield=True\nTamperShieldKey=seal text\nPackageDatabasePath=" + database +
                "\nIncludeDirectory=/usr/bin\nIncludeExecutables=False\nIncludeExtension=none\n"
                "IncludeFile=dpkg-query\nPackageDatabaseTypes=DPKG\n" + sxttest::fileSystemLine("/usr/bin");
            cmntest::writeFile(run.ini(), sxttest::baseIni("", settings));
            // A run held by a pipe fails here, killed after its time limit.
            EXPECT_EQ(0, run.run()) << run.log();
            EXPECT_EQ("keep\n", cmntest::readFile(decoy));
            for (const std::string& name : {kept, sent, database}) EXPECT_TRUE(isRegular(name)) << name;
            const std::string inventory = cmntest::readFile(kept);
            EXPECT_EQ(0, testsupport::runTool({"xmllint", "--noout", kept}, "", true).m_status);
            EXPECT_TRUE(contains(inventory, "/usr/bin/dpkg-query")) << run.log();
            ASSERT_GT(inventory.size(), 71U);
            EXPECT_EQ("<!--", inventory.substr(inventory.size() - 71, 4));
            EXPECT_EQ(inventory, compress ? testsupport::runTool({"zcat", sent}).m_out : cmntest::readFile(sent));
            EXPECT_EQ(0, testsupport::runTool({"cdb", "-s", database}).m_status);
        }
    }
}

// A pipe planted at the kept inventory's name is no base for a delta: it is
// not read (nor waited on), and this run's full inventory takes its place.
TEST(SxtrackFolders, APipeAtTheKeptInventoryIsNoDeltaBase) {
    if (geteuid() != 0) GTEST_SKIP() << "playing uid 65534 needs root";
    for (const char* incremental : {"False", "True"}) {
        SCOPED_TRACE(std::string("IncrementalDiff=") + incremental);
        SxtrackT run;
        PlantedFoldersT folders(run);
        const std::string kept = run.file("shared/kept.sxi");
        ASSERT_EQ(0, asNobody([&] { return mkfifo(kept.c_str(), 0666) == 0 ? 0 : 1; }));
        cmntest::writeFile(run.ini(), sxttest::baseIni("TempDirectory=" + run.file("tmp") + "\n",
                                                       "MachineInventoryDirectory=" + run.file("shared") +
                                                           "\nInventoryFile=kept.sxi\nDifference=True\n"
                                                           "IncrementalDiff=" + incremental + "\n"));
        EXPECT_EQ(0, run.run()) << run.log();
        EXPECT_TRUE(contains(run.log(), "Could not generate inventory delta - reverting to full inventory"))
            << run.log();
        EXPECT_TRUE(isRegular(kept));
        EXPECT_TRUE(contains(cmntest::readFile(kept), "Type=\"Full\"")) << run.log();
    }
}

}  // namespace sxtfolders
