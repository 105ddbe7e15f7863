// test-unit: alone (file-local names shared with other tests)
// An inventory folder that a group shares with another account counts as
// one others may write: the run writes nothing there. And whatever may
// change what lies at the inventory's name (another process of root's)
// never gives the copy in the upload folder, which everyone may read,
// anything but the file the run wrote.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tracker/tools/sxtrack/tests/SxtrackChild.h"

namespace {

using sxttest::c_Nobody;
using sxttest::filesIn;
using sxttest::SxtrackT;

bool contains(const std::string& p_Text, const std::string& p_Part) { return p_Text.find(p_Part) != std::string::npos; }

// The folder's group (uid 65534's own) lets uid 65534 write there: the
// folder is refused before anything is written, and the member never gets
// the chance to put a link at the inventory's name.
TEST(SxtrackSharedInventory, AFolderASharedGroupMayWriteIsRefused) {
    if (geteuid() != 0) GTEST_SKIP() << "playing uid 65534 needs root";
    SxtrackT run;
    ASSERT_EQ(0, chmod(run.file("").c_str(), 0755));
    const std::string secret = run.file("secret");
    ASSERT_TRUE(cmntest::writeFile(secret, "root's own words\n"));
    ASSERT_EQ(0, chmod(secret.c_str(), 0600));
    const std::string inventory = run.file("data/inventory");
    ASSERT_EQ(0, mkdir(run.file("data").c_str(), 0700));
    ASSERT_EQ(0, mkdir(inventory.c_str(), 0770));
    ASSERT_EQ(0, chown(inventory.c_str(), 0, c_Nobody));
    ASSERT_EQ(0, chmod(inventory.c_str(), 0770));
    ASSERT_EQ(0, chmod(run.file("data").c_str(), 0755));

    run.usePlugin("wrap");
    run.set("TRKTEST_SWAP_TO", secret);
    EXPECT_EQ(50, run.run()) << run.log();
    EXPECT_FALSE(contains(run.calls(), "\nSwapped\n")) << run.calls();
    EXPECT_TRUE(contains(run.log(), "Folder '" + inventory + "' not used: folder '" + inventory +
                                        "' is writable by its group"))
        << run.log();
    EXPECT_TRUE(filesIn(inventory).empty());
    EXPECT_EQ("root's own words\n", cmntest::readFile(secret));
}

// Right after the run wrote its inventory (the test tracker's
// GenerateInventory), another process of root's puts a link to a file only
// root may read at its name; the run then compresses.
TEST(SxtrackSharedInventory, ALinkPutAtTheWrittenNameGivesTheCopyNothing) {
    if (geteuid() != 0) GTEST_SKIP() << "a file only root may read needs root";
    SxtrackT run;
    ASSERT_EQ(0, chmod(run.file("").c_str(), 0755));
    const std::string secret = run.file("secret");
    ASSERT_TRUE(cmntest::writeFile(secret, "root's own words\n"));
    ASSERT_EQ(0, chmod(secret.c_str(), 0600));

    run.usePlugin("wrap");
    run.set("TRKTEST_SWAP_TO", secret);
    run.set("TRKTEST_SWAP_UID", "0");
    EXPECT_EQ(6, run.run()) << run.log();
    ASSERT_TRUE(contains(run.calls(), "\nSwapped\n")) << run.calls();
    EXPECT_TRUE(sxttest::inOrder(run.log(), {"is not the file this run wrote there: something else was put at its "
                                             "name, and it is not used",
                                             "could not compress the inventory"}))
        << run.log();
    for (const std::string& copy : filesIn(run.file("data/upload"))) {
        EXPECT_FALSE(contains(testsupport::runTool({"gzip", "-dc", copy}).m_out, "root's own words")) << copy;
    }
    EXPECT_EQ("root's own words\n", cmntest::readFile(secret));
}

}  // namespace
