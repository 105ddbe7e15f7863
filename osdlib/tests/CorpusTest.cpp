// The checked-in descriptions and their dumps, through the dump driver; the
// driver's failure lines and exit status.
//
// A dump is regenerated with: osd_dump FILE.osd | tail -n +2 > FILE.dump
// (and then read line by line before it is checked in).
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/testsupport/TestData.h"
#include "osdlib/tests/OsdTestSupport.h"

namespace {

// What one run of the driver wrote to standard output, and its exit status; -1 stands for a run
// that could not start or did not exit normally.
struct RunT {
    std::string m_sOutput;
    int m_nExit = -1;
};

RunT runDump(const std::vector<std::string>& p_Files) {
    std::string command = OSD_DUMP;
    // Single quotes keep a path with spaces together for the shell; the paths passed in must not
    // contain a single quote themselves.
    for (const std::string& file : p_Files) command += " '" + file + "'";
    RunT run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.m_sOutput.append(buffer, n);
    const int status = pclose(pipe);
    run.m_nExit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string corpusDir() {
    return testsupport::testDataDir() + "/corpus";
}

std::vector<std::string> corpusFiles() {
    std::vector<std::string> names;
    DIR* dir = opendir(corpusDir().c_str());
    if (dir == nullptr) return names;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        // The length test skips a file named just ".osd" and keeps the subtraction from wrapping
        // below zero on shorter names.
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".osd") == 0) names.push_back(name);
    }
    closedir(dir);
    // readdir promises no order; sorting makes failures appear in the same sequence on each run.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(Corpus, EveryDescriptionGivesItsCheckedInDump) {
    const std::vector<std::string> names = corpusFiles();
    // An unreadable directory gives an empty list, and the loop would then pass without checking
    // anything.
    ASSERT_GE(names.size(), 9u);
    for (const std::string& name : names) {
        const std::string path = corpusDir() + "/" + name;
        const std::string dumpPath = path.substr(0, path.size() - 4) + ".dump";
        const RunT run = runDump({path});
        if (name == "no-root.osd") {
            EXPECT_EQ(run.m_sOutput, path + ": no document\n");
            EXPECT_EQ(run.m_nExit, 1);
            continue;
        }
        EXPECT_EQ(run.m_nExit, 0) << name;
        // The dump lacks the driver's first line, the path, so it is put in front here.
        EXPECT_EQ(run.m_sOutput, path + ":\n" + osdtest::readFile(dumpPath)) << name;
    }
}

TEST(Corpus, TheDriversFailureLines) {
    osdtest::TempDirT dir;
    const std::string good = dir.write("good.osd", "<SOFTPKG NAME=\"g\"/>");
    const std::string missing = dir.file("missing.osd");
    const RunT run = runDump({missing, good, dir.path()});
    EXPECT_EQ(run.m_nExit, 1);
    // Position 0 means the output starts with these lines: the missing file is reported and the
    // good one is still dumped.
    EXPECT_EQ(run.m_sOutput.find(missing + ": error 2: The file \"" + missing + "\" does not exist\n" + good + ":\n"
                                 "name: \"g\"\n"),
              0u)
        << run.m_sOutput;
    EXPECT_NE(run.m_sOutput.find(dir.path() + ": error 2: "), std::string::npos);
    EXPECT_EQ(runDump({good}).m_nExit, 0);
    // Status 2 is for a call without files, apart from 1 for a file that failed.
    EXPECT_EQ(runDump({}).m_nExit, 2);
}

}  // namespace
