// Every test here runs sxtrack, which needs the machine's single-instance
// lock unless the test process has an IPC namespace of its own. Where
// neither is to be had (a plain user on a machine where root has run
// sxtrack), each test is skipped with the reason instead of failing on a
// refusal that sxtrack rightly makes.
#include <gtest/gtest.h>

#include "common/testsupport/TrackerLock.h"
#include "tracker/tools/sxtrack/tests/SxtrackChild.h"

namespace {

class TrackerLockEnvironmentC : public ::testing::Environment {
public:
    void SetUp() override {
        if (sxttest::ownLockProblem().empty()) return;
        const std::string foreign = testsupport::foreignTrackerLock();
        if (!foreign.empty()) GTEST_SKIP() << foreign << "; " << sxttest::ownLockProblem();
    }
};

::testing::Environment* const s_TrackerLockEnvironment =
    ::testing::AddGlobalTestEnvironment(new TrackerLockEnvironmentC);

}  // namespace
