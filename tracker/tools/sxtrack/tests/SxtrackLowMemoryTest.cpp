// A run under a tight address-space limit (prlimit --as, as a unit's
// MemoryMax= or a small container gives it) ends in words with ENOMEM's
// status, never in an abort; the next run with memory enough removes what
// it left and makes its inventory.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "tracker/tools/sxtrack/tests/SxtrackChild.h"

namespace {

using sxttest::SxtrackT;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool c_Sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
constexpr bool c_Sanitized = true;
#else
constexpr bool c_Sanitized = false;
#endif
#else
constexpr bool c_Sanitized = false;
#endif

// What a run that ended early may leave below p_Dir: its run record and
// the temporaries of files written by rename.
void leftovers(const std::string& p_Dir, std::vector<std::string>& p_Found) {
    DIR* dir = opendir(p_Dir.c_str());
    if (dir == nullptr) return;
    while (const struct dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        const std::string path = p_Dir + "/" + name;
        if (entry->d_type == DT_DIR) {
            leftovers(path, p_Found);
        } else if (name.rfind("tracker.run", 0) == 0 || name.rfind(".packagedb.cdb.", 0) == 0 ||
                   (name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0)) {
            p_Found.push_back(path);
        }
    }
    closedir(dir);
}

TEST(SxtrackLowMemory, EachLimitEndsInWordsOrWorks) {
    if (c_Sanitized) {
        GTEST_SKIP() << "a sanitizer build reserves terabytes of address space, so no address-space limit can "
                        "hold it; this test runs in a build without sanitizers";
    }
    cmntest::TempDirT tree;
    ASSERT_TRUE(cmntest::writeFile(tree.file("tool.dat"), "the tool's bytes\n"));
    for (int megabytes = 10; megabytes <= 20; ++megabytes) {
        SCOPED_TRACE(std::to_string(megabytes) + " MB");
        SxtrackT run(sxttest::baseIni("", "IncludeDirectory=" + tree.path() +
                                              "\nIncludeExtension=dat\nGenerateMD5=True\nPackageDatabaseTypes=DPKG\n" +
                                              sxttest::fileSystemLine(tree.path())));
        run.m_program = {"/usr/bin/prlimit", "--as=" + std::to_string(megabytes * 1024 * 1024), "--",
                         SXTRACK_PROGRAM};
        run.start();
        const int status = run.waitStatus();
        const std::string out = cmntest::readFile(run.file("out.txt"));
        ASSERT_TRUE(WIFEXITED(status)) << "wait status " << status << "\n" << out;
        const int exit = WEXITSTATUS(status);
        EXPECT_EQ(std::string::npos, out.find("terminate called")) << out;
        // 127: the loader could not map the program's libraries, before any
        // of its code ran; it says so itself.
        if (exit == 127) {
            EXPECT_NE(std::string::npos, out.find("error while loading shared libraries")) << out;
        } else if (exit == 12) {
            // Out of memory, or a step that said what ENOMEM cost it.
            EXPECT_TRUE(out.find("ERROR: Out of memory while ") != std::string::npos ||
                        out.find("Cannot allocate memory") != std::string::npos)
                << out;
        } else {
            EXPECT_EQ(0, exit) << out;
        }
        // With memory enough: what the first run left is gone, and the
        // inventory is made.
        run.m_program = {SXTRACK_PROGRAM};
        EXPECT_EQ(0, run.run()) << cmntest::readFile(run.file("out.txt")) << run.log();
        std::vector<std::string> left;
        leftovers(run.file("data"), left);
        EXPECT_TRUE(left.empty()) << left.front();
        EXPECT_NE(std::string::npos, sxttest::keptInventory(run).m_text.find(tree.file("tool.dat")));
    }
}

}  // namespace
