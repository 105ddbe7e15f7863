// The Generation the next delta counts from, when its save fails: the run
// that met the failure never ends 0, its words say why, and the server is
// never handed one Generation twice.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tracker/tools/sxtrack/tests/SxtrackChild.h"
#include "tracker/tools/sxtrack/tests/SxtrackServerView.h"

namespace {

using sxttest::copiesInOrder;
using sxttest::holds;
using sxttest::kindOf;
using sxttest::SxtrackT;

const char c_copies[] = "data/upload/Inventories";

std::string deltaIni(const std::string& p_Tracker = "") {
    return sxttest::baseIni("", "Difference=True\nHardware=False\nPackageDatabaseTypes=IA\n" + p_Tracker);
}

// The kinds of the copies the run's upload folder holds, oldest first.
std::vector<std::string> kindsSent(const SxtrackT& p_Run) {
    std::vector<std::string> kinds;
    for (const std::string& copy : copiesInOrder(p_Run.file(c_copies))) kinds.push_back(kindOf(copy));
    return kinds;
}

// An entry at the settings file's lock file's name that no save uses: the
// delta run cannot save its Generation, ends with 114 and names the entry
// and its owner; the Generation in the file stays as it was.
TEST(SxtrackGenerationSave, AnEntryAtTheLockFilesNameFailsTheRun) {
    const struct {
        const char* m_case;
        const char* m_kind;
        bool m_otherUser;
    } cases[] = {
        {"a link of the running user's", "a symbolic link", false},
        {"another user's link", "a symbolic link", true},
        {"another user's file", "a file", true},
        {"another user's FIFO", "a FIFO", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_case);
        if (c.m_otherUser && geteuid() != 0) continue;  // only root gives an entry away
        SxtrackT run(deltaIni("UserInteractionLevel=Auto\n"));
        ASSERT_EQ(0, run.run()) << run.log();
        const std::string lock = run.ini() + ".lck";
        const std::string kind = c.m_kind;
        if (kind == "a symbolic link") {
            ASSERT_EQ(0, symlink(run.file("elsewhere").c_str(), lock.c_str()));
        } else if (kind == "a file") {
            ASSERT_TRUE(cmntest::writeFile(lock, ""));
        } else {
            ASSERT_EQ(0, mkfifo(lock.c_str(), 0644));
        }
        const uid_t owner = c.m_otherUser ? 65534 : geteuid();
        ASSERT_EQ(0, lchown(lock.c_str(), owner, static_cast<gid_t>(-1)));
        sxttest::passSecondBoundary();
        EXPECT_EQ(114, run.run()) << run.log();
        const std::string words = "ERROR: The Generation was not saved in '" + run.ini() + "': its lock file '" +
                                  lock + "' is " + kind + " owned by uid " + std::to_string(owner) +
                                  ", which a save never uses: have it removed";
        EXPECT_TRUE(holds(run.log(), words)) << run.log();
        EXPECT_TRUE(holds(cmntest::readFile(run.file("out.txt")), words)) << cmntest::readFile(run.file("out.txt"));
        EXPECT_TRUE(holds(cmntest::readFile(run.ini()), "\nGeneration=Full\n")) << cmntest::readFile(run.ini());
        EXPECT_EQ((std::vector<std::string>{"Full", "Difference 1"}), kindsSent(run)) << run.log();
    }
}

}  // namespace
