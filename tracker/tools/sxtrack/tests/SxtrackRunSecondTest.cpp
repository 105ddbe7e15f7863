// test-unit: alone (file-local names shared with other tests)
// A run waits for its second only when the run of the same data folder
// before it took that second, and then only into the next one, however its
// settings are kept: one settings file, an install file naming both
// folders, or no install file (the state kept in the data folder). Each
// run's time of day stands still (libfaketime), so that the second a run
// took (its lock file's time) tells whether it waited, whatever the load.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>

#include "tracker/tools/sxtrack/tests/SxtrackChild.h"
#include "tracker/tools/sxtrack/tests/SxtrackFakeTime.h"

namespace {

using sxttest::SxtrackT;

bool writeOwn(const std::string& p_Path, const std::string& p_Text) {
    return cmntest::writeFile(p_Path, p_Text) && chmod(p_Path.c_str(), 0600) == 0;
}

// The settings of every mode: the quiet level, nothing sent, nothing
// scanned, and the run's own folders.
std::string settings(const SxtrackT& p_Run) {
    return sxttest::withOwnTemp(
        "[Corvane]\nLogModules=default\nLogLevel=A-z\nCommonAppDataFolder=" + p_Run.file("data") +
        "\n[Corvane\\Tracker\\CurrentVersion]\nUserInteractionLevel=QUIET\nUpload=False\nHardware=False\n"
        "PackageDatabaseTypes=IA\nMachineInventoryDirectory=$(CommonAppDataFolder)/inventory\n"
        "UploadDirectory=$(CommonAppDataFolder)/upload\n");
}

// An install file that names both folders; the settings in the data
// folder's etc/config.ini.
void installed(SxtrackT& p_Run) {
    std::filesystem::create_directories(p_Run.file("data/etc"));
    std::filesystem::create_directories(p_Run.file("install"));
    chmod(p_Run.file("data").c_str(), 0700);
    ASSERT_TRUE(writeOwn(p_Run.file("corvane.ini"), "[Corvane]\nInstallDir=" + p_Run.file("install") +
                                                        "\nCommonAppDataFolder=" + p_Run.file("data") + "\n"));
    ASSERT_TRUE(writeOwn(p_Run.file("data/etc/config.ini"), settings(p_Run)));
    p_Run.m_env = {{"CORVANEINI", p_Run.file("corvane.ini")}};
}

// No install file: the settings on the command line, the state in the
// data folder.
void withoutInstallFile(SxtrackT& p_Run) {
    p_Run.m_env = {{"CORVANEINI", p_Run.file("missing.ini")}};
    for (const char* setting :
         {"LogModules=default", "LogLevel=A-z", "UserInteractionLevel=QUIET", "Upload=False", "Hardware=False",
          "PackageDatabaseTypes=IA", "MachineInventoryDirectory=$(CommonAppDataFolder)/inventory",
          "UploadDirectory=$(CommonAppDataFolder)/upload", "TempDirectory=$(CommonAppDataFolder)/tmp"}) {
        p_Run.arg(std::string("-o") + setting);
    }
    p_Run.arg("-oCommonAppDataFolder=" + p_Run.file("data"));
}

void oneSettingsFile(SxtrackT&) {}

// The second the last run took: its lock file's time, whole; -1 when the
// file has none.
time_t secondTaken(const SxtrackT& p_Run) {
    struct stat st = {};
    if (stat(p_Run.file("data/tracker.lock").c_str(), &st) != 0 || st.st_mtim.tv_nsec != 0) return -1;
    return st.st_mtim.tv_sec;
}

TEST(SxtrackRunSecond, ARunWaitsOnlyIntoTheSecondAfterTheOneTheRunBeforeTook) {
    FAKETIME_REQUIRED();
    const time_t start = 1803895200;  // 2027-03-01 10:00:00 UTC
    const struct {
        const char* m_What;
        std::function<void(SxtrackT&)> m_Mode;
    } modes[] = {
        {"one settings file", oneSettingsFile},
        {"an install file naming both folders", installed},
        {"no install file", withoutInstallFile},
    };
    // Each run's time of day, and the second it takes.
    const struct {
        const char* m_What;
        time_t m_Clock;
        time_t m_Taken;
    } runs[] = {
        {"the first run", start, start},
        {"a run a few seconds after the last: no wait", start + 5, start + 5},
        {"a run in the second the last took: into the next one", start + 5, start + 6},
    };
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.m_What);
        SxtrackT run;
        ASSERT_NO_FATAL_FAILURE(mode.m_Mode(run));
        for (const auto& r : runs) {
            SCOPED_TRACE(r.m_What);
            sxtclock::freezeTime(run, r.m_Clock);
            const auto began = std::chrono::steady_clock::now();
            ASSERT_EQ(0, run.run()) << cmntest::readFile(run.file("out.txt")) << run.log();
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
            EXPECT_EQ(r.m_Taken, secondTaken(run)) << run.log();
            printf("[ measured ] %s, %s: %.2f s\n", mode.m_What, r.m_What, seconds);
        }
    }
}

}  // namespace
