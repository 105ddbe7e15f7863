// The real sxtrack as root and the trace profile in the folder it starts
// in (a sticky folder anyone may write, as /tmp): the profile is a
// configuration file. A link nobody (uid 65534) planted there, a profile of
// root's that its group may write, or a FIFO is not read; the run says so on
// the terminal and in its log, writes no trace and goes on. Root's own
// profile, also through root's own link, turns tracing on.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "common/testsupport/AsNobody.h"
#include "tracker/tools/sxtrack/tests/SxtrackChild.h"

namespace {

using sxttest::SxtrackT;

enum class PlantedE { c_Profile, c_GroupWritable, c_OwnLink, c_NobodysLink, c_Fifo };

TEST(SxtrackTraceProfile, TheProfileIsJudgedAsAConfigurationFile) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as uid 65534";
    const struct {
        const char* m_what;
        PlantedE m_planted;
        std::string m_why;  // after the profile's path; empty when it is read
    } cases[] = {
        {"root's profile", PlantedE::c_Profile, ""},
        {"root's link to root's profile", PlantedE::c_OwnLink, ""},
        {"a link of nobody's", PlantedE::c_NobodysLink,
         "link '@' is owned by uid 65534 (on the way to '@')"},
        {"a profile its group may write", PlantedE::c_GroupWritable,
         "file '@' is writable by its group"},
        {"a FIFO", PlantedE::c_Fifo, "file '@' is not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_what);
        SxtrackT run;
        ASSERT_EQ(0, chmod(run.file("").c_str(), 01777));
        const std::string profile = run.file("sxtrack.trace");
        const std::string real = run.file("real.trace");
        ASSERT_TRUE(cmntest::writeFile(
            real, "+Tracker/Preferences\nfilename=" + run.file("out.trc") + "\n"));
        ASSERT_EQ(0, chmod(real.c_str(), 0600));
        switch (c.m_planted) {
            case PlantedE::c_Profile:
                ASSERT_EQ(0, rename(real.c_str(), profile.c_str()));
                break;
            case PlantedE::c_GroupWritable:
                ASSERT_EQ(0, rename(real.c_str(), profile.c_str()));
                ASSERT_EQ(0, chmod(profile.c_str(), 0660));
                break;
            case PlantedE::c_OwnLink:
                ASSERT_EQ(0, symlink(real.c_str(), profile.c_str()));
                break;
            case PlantedE::c_NobodysLink:
                ASSERT_TRUE(testsupport::symlinkAsNobody(real, profile));
                break;
            case PlantedE::c_Fifo:
                ASSERT_EQ(0, mkfifo(profile.c_str(), 0600));
                break;
        }
        run.set("SXTRKTRACE", "P");
        EXPECT_EQ(0, run.run()) << run.log();
        const std::string out = cmntest::readFile(run.file("out.txt"));
        if (c.m_why.empty()) {
            EXPECT_NE(std::string::npos, run.trace().find("Environment: ")) << out;
            EXPECT_EQ(std::string::npos, out.find("Trace profile")) << out;
            continue;
        }
        std::string why = c.m_why;
        for (size_t at = why.find('@'); at != std::string::npos;
             at = why.find('@', at + profile.size())) {
            why.replace(at, 1, profile);
        }
        const std::string said = "WARNING: Trace profile '" + profile + "' not used: " + why;
        EXPECT_NE(std::string::npos, out.find(said + "\n")) << out;
        EXPECT_NE(std::string::npos, run.log().find(said)) << run.log();
        EXPECT_EQ("", run.trace());
    }
}

}  // namespace
