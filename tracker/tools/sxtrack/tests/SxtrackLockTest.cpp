// The single-instance lock against another local user: a System V set made
// first under the name the lock once had stops nothing, and a lock file
// planted in the data folder is refused with its name and the reason,
// never waited on and never written.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/ipc.h>
#include <sys/sem.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "common/semlib/UNIXSimpleSemaphoreC.h"
#include "common/string/api/StringC.h"
#include "common/testsupport/WaitLimit.h"
#include "tracker/tools/sxtrack/tests/SxtrackChild.h"

using sxttest::asNobody;
using sxttest::c_Nobody;
using sxttest::inOrder;
using sxttest::SxtrackT;

namespace {

TEST(SxtrackLock, SetSquattedByAnotherUserStopsNoRootRun) {
    if (geteuid() != 0) GTEST_SKIP() << "playing uid 65534 needs root";
    // The squatter's set lives in this test's own IPC namespace, not the machine's.
    if (unshare(CLONE_NEWIPC) != 0) {
        GTEST_SKIP() << "no IPC namespace of the test's own (" << std::strerror(errno)
                     << "): the squatted set would be the machine's";
    }
    const key_t key =
        UNIXSimpleSemaphoreC::KeyOf(StringC("Brevant Tracker Semaphore", StringC::CC_ASCII));
    // Made and never raised: a run that waited on it would wait for ever.
    ASSERT_EQ(0, asNobody([key] { return semget(key, 1, IPC_CREAT | IPC_EXCL | 0600) >= 0 ? 0 : 1; }));
    struct semid_ds state = {};
    const int id = semget(key, 0, 0);
    ASSERT_GE(id, 0);
    ASSERT_EQ(0, semctl(id, 0, IPC_STAT, &state));
    ASSERT_EQ(c_Nobody, state.sem_perm.uid);

    SxtrackT run;
    EXPECT_EQ(0, run.run()) << run.log();
    EXPECT_TRUE(inOrder(run.log(), {"Obtaining semaphore lock", "Obtained semaphore lock.",
                                    "Program exited successfully"}))
        << run.log();
}

// What lies at the lock file's name before the run, and what the run says.
struct PlantedT {
    const char* m_what;
    bool m_needsRoot;
    void (*m_plant)(const std::string& p_Lock, const std::string& p_Decoy);
    int m_exit;
    const char* m_said;
};

TEST(SxtrackLock, PlantedLockFileIsRefusedAndLeftAlone) {
    const PlantedT cases[] = {
        {"another user's file", true,
         [](const std::string& p_Lock, const std::string&) {
             cmntest::writeFile(p_Lock, "");
             ASSERT_EQ(0, chown(p_Lock.c_str(), c_Nobody, c_Nobody));
         },
         EACCES, "belongs to user id 65534"},
        {"a FIFO", false,
         [](const std::string& p_Lock, const std::string&) { ASSERT_EQ(0, mkfifo(p_Lock.c_str(), 0600)); },
         EINVAL, "not a regular file"},
        {"a second name of a file of the user", false,
         [](const std::string& p_Lock, const std::string& p_Decoy) {
             ASSERT_EQ(0, link(p_Decoy.c_str(), p_Lock.c_str()));
         },
         EMLINK, "it has a second name (a hard link)"},
        {"a link to a file of the user", false,
         [](const std::string& p_Lock, const std::string& p_Decoy) {
             ASSERT_EQ(0, symlink(p_Decoy.c_str(), p_Lock.c_str()));
         },
         ELOOP, "Could not use the lock file"},
    };
    for (const PlantedT& row : cases) {
        SCOPED_TRACE(row.m_what);
        if (row.m_needsRoot && geteuid() != 0) continue;
        SxtrackT run;
        const std::string data = run.file("data");
        ASSERT_EQ(0, mkdir(data.c_str(), 0700));
        const std::string lock = data + "/tracker.lock";
        const std::string decoy = run.file("decoy");
        cmntest::writeFile(decoy, "keep\n");
        row.m_plant(lock, decoy);
        EXPECT_EQ(row.m_exit, run.run()) << run.log();
        EXPECT_TRUE(inOrder(run.log(), {"Obtaining semaphore lock",
                                        "ERROR: Could not obtain semaphore lock, Windows error code: " +
                                            std::to_string(row.m_exit),
                                        row.m_said, "Program exited with code"}))
            << run.log();
        EXPECT_NE(std::string::npos, run.log().find(lock)) << run.log();
        // The terminal names the file and why too.
        const std::string said = cmntest::readFile(run.file("out.txt"));
        EXPECT_NE(std::string::npos, said.find(lock)) << said;
        EXPECT_NE(std::string::npos, said.find(row.m_said)) << said;
        EXPECT_EQ("keep\n", cmntest::readFile(decoy));
    }
}

}  // namespace
