// The real sxtrack among other users: a folder it writes in that is
// writable by a group another account shares counts as one others may
// write. The data, inventory and upload folders below such a folder are
// refused with the folder, its group and the rule named, and nothing is
// written there; the same folders under a group of no other account's
// are used.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tracker/tools/sxtrack/tests/SxtrackChild.h"
#include "tracker/trklib/tests/TestUsersT.h"

namespace {

using sxttest::SxtrackT;

const char c_Rule[] = ": a group counts as others unless it is root's (gid 0) or has no member but the running user";

// The log lies outside the refused folders.
std::string runIni(const std::string& p_Log, const std::string& p_Inventory, const std::string& p_Upload) {
    return "[Corvane]\nLogModules=default\nLogLevel=A-z\nLogFile=" + p_Log + "\n"
           "[Corvane\\Tracker\\CurrentVersion]\nUserInteractionLevel=QUIET\nUpload=False\n"
           "MachineInventoryDirectory=" + p_Inventory + "\nUploadDirectory=" + p_Upload + "\n";
}

TEST(SxtrackGroupFolder, ASharedGroupsFolderIsOthersFolder) {
    if (!usertest::canMakeUsers()) GTEST_SKIP() << "needs root, useradd and /bin/su";
    cmntest::TempDirT dir;
    ASSERT_EQ(0, chmod(dir.path().c_str(), 0755));
    usertest::TestUserT member("gf", dir.file("home"));
    usertest::TestGroupT shared("gs");
    usertest::TestGroupT alone("ga");
    ASSERT_TRUE(member.made() && shared.made() && alone.made());
    ASSERT_TRUE(shared.add(member.name()));
    const std::string open = dir.file("open");
    const std::string own = dir.file("own");
    ASSERT_EQ(0, mkdir(open.c_str(), 0755));
    ASSERT_EQ(0, mkdir(own.c_str(), 0755));
    ASSERT_TRUE(shared.share(open));
    ASSERT_TRUE(alone.share(own));
    const std::string why = "folder '" + open + "' is writable by its group '" + shared.name() + "' (gid " +
                            std::to_string(shared.gid()) + "), which has the member '" + member.name() + "'" +
                            c_Rule;
    const struct {
        const char* m_what;
        std::string m_data, m_inventory, m_upload;  // below open when marked
        int m_status;
        std::string m_said;
    } cases[] = {
        {"the data folder", open + "/data", "", "", 13,
         "ERROR: The data folder " + open + "/data is not used: " + why},
        {"the inventory folder", "", open + "/inventory", "", 50,
         "Folder '" + open + "/inventory' not used: " + why},
        {"the upload folder", "", "", open + "/upload", 1, "Folder '" + open + "/upload/Inventories' not used: " + why},
        {"all three under a group of no other account's", own + "/data", own + "/inventory", own + "/upload", 0,
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_what);
        SxtrackT run;
        const std::string data = c.m_data.empty() ? run.file("data") : c.m_data;
        cmntest::writeFile(run.ini(), runIni(run.file("log/tracker.log"), c.m_inventory.empty() ? data + "/inventory" : c.m_inventory,
                                             c.m_upload.empty() ? data + "/upload" : c.m_upload));
        chmod(run.ini().c_str(), 0600);
        run.set("CORVANEDATADIR", data);
        const int status = run.run();
        const std::string said = cmntest::readFile(run.file("log/tracker.log"));
        EXPECT_EQ(c.m_status, status) << said;
        if (!c.m_said.empty()) {
            EXPECT_NE(std::string::npos, said.find(c.m_said)) << said;
        }
        // Nothing was made where the member could have changed it.
        EXPECT_TRUE(std::filesystem::is_empty(open)) << c.m_what;
        std::filesystem::remove_all(own + "/data");
        std::filesystem::remove_all(own + "/inventory");
        std::filesystem::remove_all(own + "/upload");
    }
}

}  // namespace
