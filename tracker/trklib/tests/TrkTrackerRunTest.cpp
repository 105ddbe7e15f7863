// test-unit: alone (file-local names shared with other tests)
// One inventory run end to end with Upload False: the age test, the files
// it leaves (checked with xmllint, gzip and zcat), their names, the
// cleaning of the upload directory, write failures and the delta runs.
#include <limits.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "common/error/api/ResultCodes.h"
#include "tracker/trklib/tests/TrkRunFixture.h"

using trktest::bytes;
using trktest::u8;
using trktest::wellFormed;

namespace {

class RunTest : public trktest::RunFixture {};

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

struct AgeCaseT {
    const char* interval;
    long offset;  // modification time relative to now, seconds
    bool skipped;
};

TEST_F(RunTest, TheAgeOfTheLastInventoryDecidesTheSkip) {
    const AgeCaseT cases[] = {
        {"24", -(23 * 3600 + 59 * 60), true},  // 23h59m old
        {"24", -24 * 3600, false},             // exactly a day
        {"24", -(24 * 3600 + 60), false},
        {"24", 3600, false},                   // an hour ahead: age -1
        {"24", 1800, true},                    // less than an hour ahead: age 0
        {"0", -60, false},                     // the default never skips
    };
    std::filesystem::create_directories(m_Dir.file("inv"));
    for (const AgeCaseT& c : cases) {
        SCOPED_TRACE(std::string(c.interval) + " " + std::to_string(c.offset));
        set("SkipInventory", "False");
        set("MinInventoryInterval", c.interval);
        ASSERT_TRUE(cmntest::writeFile(inventory(), "<Inventory/>"));
        touch(inventory(), c.offset);
        trktest::PackagesTrackerC* tracker = new trktest::PackagesTrackerC();
        tracker->AddRef();
        EXPECT_EQ(c.skipped, tracker->IsInventoryRecentEnough() != 0);
        EXPECT_EQ(c.skipped ? "True" : "False", get("SkipInventory"));
        tracker->Release();
    }
    // No file: nothing to be recent.
    std::filesystem::remove(inventory());
    set("SkipInventory", "False");
    set("MinInventoryInterval", "24");
    trktest::PackagesTrackerC* tracker = new trktest::PackagesTrackerC();
    tracker->AddRef();
    EXPECT_FALSE(tracker->IsInventoryRecentEnough());
    tracker->Release();
}

TEST_F(RunTest, ASkippedRunWritesNothingAndEndsWithZero) {
    set("SkipInventory", "True");
    int exitCode = -1;
    EXPECT_EQ(0, run(3, "1.0", &exitCode));
    EXPECT_EQ(0, exitCode);
    EXPECT_FALSE(std::filesystem::exists(inventory()));
    EXPECT_FALSE(std::filesystem::exists(m_Dir.file("up")));
    EXPECT_TRUE(contains(log(), "A new inventory will not be performed"));
}

TEST_F(RunTest, AFullRunKeepsTheInventoryAndPlacesItsGzipCopy) {
    int exitCode = -1;
    ASSERT_EQ(0, run(3, "1.0", &exitCode));
    EXPECT_EQ(0, exitCode);
    EXPECT_TRUE(wellFormed(inventory()));
    ASSERT_TRUE(gzipOk(final()));
    EXPECT_EQ(cmntest::readFile(inventory()), zcat(final()));
    const std::string text = cmntest::readFile(inventory());
    EXPECT_TRUE(contains(text, "<Inventory Tracker=\"9.1\" Audience=\"Machine\" Scope=\"m.example\" "
                               "MachineName=\"m\" UserName=\"root\" DateTime=\"20260101T000000\" "
                               "Type=\"Full\" FileScan=\"False\">"))
        << text;
    EXPECT_TRUE(contains(text, "Name=\"pkg2\""));
    EXPECT_EQ("Full", get("Generation"));
    // Only the final file in the upload folder; no temporary file anywhere.
    EXPECT_EQ(std::vector<std::string>{"m.sxi.gz"}, names(m_Dir.file("up")));
    EXPECT_TRUE(names(m_Dir.file("tmp")).empty());
    const std::string logged = log();
    for (const char* line : {"Inventory tracking started", "Started generating inventory",
                             "Finished generating inventory", "Generating a full inventory",
                             "Finished compressing inventory", "Inventory tracking finished"}) {
        EXPECT_TRUE(contains(logged, line)) << line;
    }
}

TEST_F(RunTest, WithoutCompressionTheFinalFileIsACopy) {
    set("Compress", "False");
    ASSERT_EQ(0, run());
    EXPECT_EQ(cmntest::readFile(inventory()), cmntest::readFile(m_Dir.file("up/m.sxi")));
    EXPECT_EQ(std::vector<std::string>{"m.sxi"}, names(m_Dir.file("up")));
}

TEST_F(RunTest, TheLongestUploadNameIsWritten) {
    // The upload copy's name at the longest a folder takes, with and
    // without the compressed extension.
    const size_t longest = NAME_MAX;
    for (const bool compress : {false, true}) {
        SCOPED_TRACE(compress ? "Compress=True" : "Compress=False");
        std::filesystem::remove_all(m_Dir.file("up"));
        const std::string name(compress ? longest - 3 : longest, 'n');
        set("Compress", compress ? "True" : "False");
        set("UploadFile", name);
        int exitCode = -1;
        ASSERT_EQ(0, run(3, "1.0", &exitCode)) << log();
        EXPECT_EQ(0, exitCode);
        const std::string final = name + (compress ? ".gz" : "");
        EXPECT_EQ(std::vector<std::string>{final}, names(m_Dir.file("up")));
        if (compress) {
            EXPECT_EQ(cmntest::readFile(inventory()), zcat(m_Dir.file("up/" + final)));
        } else {
            EXPECT_EQ(cmntest::readFile(inventory()), cmntest::readFile(m_Dir.file("up/" + final)));
        }
    }
}

TEST_F(RunTest, WithNeitherInventoryKindNothingIsWritten) {
    set("IncludeMachineInventory", "False");
    ASSERT_EQ(0, run());
    EXPECT_FALSE(std::filesystem::exists(inventory()));
    EXPECT_TRUE(names(m_Dir.file("up")).empty());
}

struct NameCaseT {
    const char* job;
    bool guid;
    const char* inventoryPattern;  // '#' stands for a GUID
    const char* finalPattern;
};

// "#" in the pattern matches 36 characters of a GUID in its text form.
bool matches(const std::string& name, const std::string& pattern) {
    std::string expanded;
    size_t at = 0;
    for (char c : pattern) {
        if (c != '#') {
            if (at >= name.size() || name[at] != c) return false;
            ++at;
            continue;
        }
        if (name.size() < at + 36) return false;
        for (size_t i = 0; i < 36; ++i) {
            const char g = name[at + i];
            const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
            if (hyphen ? g != '-' : !std::isxdigit(static_cast<unsigned char>(g))) return false;
        }
        at += 36;
    }
    return at == name.size();
}

TEST_F(RunTest, TheJobAndTheGuidNameTheFiles) {
    const NameCaseT cases[] = {
        {"", false, "m.sxi", "m.sxi.gz"},
        {"", true, "#.sxi", "#.sxi.gz"},
        {"abc", false, "abc_m.sxi", "m.sxi.gz"},
        {"abc", true, "abc_#.sxi", "#.sxi.gz"},
    };
    for (const NameCaseT& c : cases) {
        SCOPED_TRACE(std::string(c.job) + (c.guid ? " guid" : ""));
        // A copy of another naming would stay: a full supersedes its own only.
        std::filesystem::remove_all(m_Dir.file("inv"));
        std::filesystem::remove_all(m_Dir.file("up"));
        set("job", c.job);
        set("GuidAsName", c.guid ? "True" : "False");
        ASSERT_EQ(0, run());
        const std::vector<std::string> kept = names(m_Dir.file("inv"));
        const std::vector<std::string> sent = names(m_Dir.file("up"));
        ASSERT_EQ(1U, kept.size());
        ASSERT_EQ(1U, sent.size());
        EXPECT_TRUE(matches(kept[0], c.inventoryPattern)) << kept[0];
        EXPECT_TRUE(matches(sent[0], c.finalPattern)) << sent[0];
        if (c.guid) {
            EXPECT_EQ(kept[0].substr(kept[0].size() - 40), sent[0].substr(0, 40));
        }
        EXPECT_TRUE(wellFormed(m_Dir.file("inv/" + kept[0])));
    }
}

// Without UploadDirectory a full supersedes the waiting copies that are its
// own: of its naming, regular files of the running user's, with their
// marks; the order file forgets them and stays. A copy of another naming,
// a link (another user's, when run as root) and a subfolder stay.
TEST_F(RunTest, AFullInventorySupersedesOnlyItsOwnCopiesInTheDefaultUploadFolder) {
    set("UploadFile", "m $(DateTime) $(Generation).sxi");
    const std::string older = "m 20251231T000000 7.sxi.gz";
    std::filesystem::create_directories(m_Dir.file("up/keep"));
    ASSERT_TRUE(cmntest::writeFile(m_Dir.file("up/" + older), "x"));
    ASSERT_TRUE(cmntest::writeFile(m_Dir.file("up/" + older + ".refused"), "the server refused it"));
    ASSERT_TRUE(cmntest::writeFile(m_Dir.file("up/.copy-order"), "5\tFull\t\t" + older + "\n"));
    ASSERT_TRUE(cmntest::writeFile(m_Dir.file("up/old delta.sxi.gz"), "x"));
    ASSERT_TRUE(cmntest::writeFile(m_Dir.file("up/keep/inner"), "x"));
    ASSERT_TRUE(cmntest::writeFile(m_Dir.file("outside"), "x"));
    for (const char* link : {"up/link", "up/m 20251231T000000 8.sxi.gz"}) {
        std::filesystem::create_symlink(m_Dir.file("outside"), m_Dir.file(link));
        if (geteuid() == 0) ASSERT_EQ(0, lchown(m_Dir.file(link).c_str(), 65534, 65534));
    }
    ASSERT_EQ(0, run());
    const std::string copy = "m 20260101T000000 Full.sxi.gz";
    EXPECT_EQ((std::vector<std::string>{"keep", "link", older.substr(0, 18) + "8.sxi.gz", copy, "old delta.sxi.gz"}),
              names(m_Dir.file("up")));
    EXPECT_TRUE(std::filesystem::exists(m_Dir.file("up/keep/inner")));
    EXPECT_EQ("x", cmntest::readFile(m_Dir.file("outside")));
    const std::string order = cmntest::readFile(m_Dir.file("up/.copy-order"));
    EXPECT_TRUE(contains(order, "\t" + copy + "\n")) << order;
    EXPECT_FALSE(contains(order, older)) << order;
}

TEST_F(RunTest, AConfiguredUploadDirectoryIsNeverEmptied) {
    set("UploadDirectory", m_Dir.file("mine"));
    std::filesystem::create_directories(m_Dir.file("mine"));
    ASSERT_TRUE(cmntest::writeFile(m_Dir.file("mine/waiting"), "x"));
    ASSERT_EQ(0, run());
    EXPECT_EQ((std::vector<std::string>{"m.sxi.gz", "waiting"}), names(m_Dir.file("mine")));
}

TEST_F(RunTest, TheRuleFolderLiesBelowTheUploadDirectory) {
    set("Inventory", "$(ServerLocation)/Inventories/m.sxi");
    ASSERT_EQ(0, run());
    EXPECT_TRUE(gzipOk(m_Dir.file("up/Inventories/m.sxi.gz")));
    // A rule reaching above the upload directory is refused.
    set("Inventory", "x/../../m.sxi");
    int exitCode = 0;
    EXPECT_EQ(toJexResult(0xE0E80041), run(3, "1.0", &exitCode));
    EXPECT_EQ(static_cast<int>(0xE0E80041), exitCode);
    EXPECT_FALSE(std::filesystem::exists(m_Dir.file("m.sxi.gz")));
}

TEST_F(RunTest, EmptyFoldersAreFailuresNotTheWorkingDirectory) {
    set("MachineUploadDirectory", "");
    EXPECT_EQ(toJexResult(0xE0E80040), run());
    set("MachineUploadDirectory", m_Dir.file("up"));
    set("InventoryDirectory", "");
    EXPECT_EQ(toJexResult(0xE0BD0035), run());
}

TEST_F(RunTest, WriteFailuresSayTheirCauseAndLeaveNoCopy) {
    // A path through a regular file cannot be written, even by root.
    const struct {
        const char* m_setting;
        uint32_t m_code;
        const char* m_text;
    } cases[] = {
        {"InventoryDirectory", 0xE0BD0032, "ERROR: Could not create raw inventory"},
        {"MachineUploadDirectory", 0x80000001, "Cannot create directory"},
    };
    ASSERT_TRUE(cmntest::writeFile(m_Dir.file("blocker"), "x"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_setting);
        set("InventoryDirectory", m_Dir.file("inv"));
        set("MachineUploadDirectory", m_Dir.file("up"));
        set(c.m_setting, m_Dir.file("blocker/dir"));
        int exitCode = 0;
        EXPECT_EQ(toJexResult(c.m_code), run(3, "1.0", &exitCode));
        EXPECT_EQ(static_cast<int>(c.m_code), exitCode);
        EXPECT_FALSE(std::filesystem::exists(m_Dir.file("up")));
        // The message says why, ahead of the run's own error.
        const std::string text = log();
        const size_t cause = text.rfind("Not a directory");
        EXPECT_NE(cause, std::string::npos) << text;
        EXPECT_LT(cause, text.rfind(c.m_text)) << text;
        EXPECT_EQ(std::string::npos, text.find(".tmp'")) << "a folder is named, not a file in it: " << text;
        std::filesystem::remove_all(m_Dir.file("inv"));
    }
}

TEST_F(RunTest, FirstDifferenceRunSendsAFullInventory) {
    set("Difference", "True");
    set("Generation", "1");
    ASSERT_EQ(0, run());
    EXPECT_EQ("False", get("Difference"));
    EXPECT_EQ("Full", get("Generation"));
    EXPECT_TRUE(contains(zcat(final()), "Type=\"Full\""));
}

// The second run of a pair: a delta against the first run's inventory.
class DeltaTest : public RunTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DeltaTest, TheSecondRunSendsADelta) {
    const bool incremental = GetParam();
    ASSERT_EQ(0, run(3, "1.0"));
    delivered();
    const std::string first = cmntest::readFile(inventory());
    set("Difference", "True");
    set("IncrementalDiff", incremental ? "True" : "False");
    set("Generation", "1");
    // One package changes its version, one is new.
    ASSERT_EQ(0, run(4, "2.0"));
    const std::string sent = zcat(final());
    EXPECT_TRUE(contains(sent, "Type=\"Difference\" Generation=\"1\">")) << sent;
    EXPECT_TRUE(contains(sent, "<Add>"));
    EXPECT_TRUE(contains(sent, "<Remove>"));
    EXPECT_EQ("True", get("Difference"));
    EXPECT_EQ("1", get("Generation"));
    // With IncrementalDiff the kept file is this run's inventory; without,
    // the previous one stays as the base of the next delta.
    const std::string kept = cmntest::readFile(inventory());
    if (incremental) {
        EXPECT_TRUE(contains(kept, "Version=\"2.0\""));
        EXPECT_TRUE(contains(kept, "Name=\"pkg3\""));
    } else {
        EXPECT_EQ(first, kept);
    }
    EXPECT_TRUE(names(m_Dir.file("tmp")).empty());
    EXPECT_TRUE(wellFormed(inventory()));
}

// A copy waiting in the upload folder under the name this run's copy takes
// (the previous upload failed): this run sends a full inventory in its
// place, which holds everything the waiting one held, and says why.
TEST_P(DeltaTest, ACopyWaitingUnderThisRunsNameMakesTheRunFull) {
    ASSERT_EQ(0, run(3, "1.0"));
    ASSERT_TRUE(std::filesystem::exists(final()));
    set("Difference", "True");
    set("IncrementalDiff", GetParam() ? "True" : "False");
    set("Generation", "1");
    ASSERT_EQ(0, run(4, "2.0"));
    EXPECT_TRUE(contains(log(), "WARNING: '" + final() + "' has not been sent yet and this run's copy would "
                                "replace it: a full inventory is made instead of a delta"))
        << log();
    EXPECT_TRUE(contains(log(), "Generating a full inventory"));
    EXPECT_EQ("False", get("Difference"));
    EXPECT_EQ("Full", get("Generation"));
    const std::string kept = cmntest::readFile(inventory());
    EXPECT_TRUE(contains(kept, "Type=\"Full\""));
    EXPECT_TRUE(contains(kept, "Name=\"pkg3\""));
    EXPECT_EQ(kept, zcat(final()));
    EXPECT_TRUE(names(m_Dir.file("tmp")).empty());
}

INSTANTIATE_TEST_SUITE_P(IncrementalDiff, DeltaTest, ::testing::Bool());

// Only a waiting file of the very name this run's copy takes stops a delta,
// or a copy of ours under another name that the upload refuses for the
// second name it was given (a backup's hard link): each upload fails until
// it is gone, and no delta goes out without it.
TEST_F(RunTest, OnlyTheFinalNameCountsAsWaiting) {
    const struct {
        const char* m_waiting;
        const char* m_compress;
        bool m_full;
        bool m_secondName = false;
    } cases[] = {
        {"m.sxi.gz", "True", true},
        {"m.sxi", "False", true},
        {"m.sxi", "True", false},
        {"other.sxi.gz", "True", false},
        {"m.sxi.gz", "False", false},
        {"other.sxi.gz", "True", true, true},
        {"other.sxi", "False", true, true},
        {"other.txt", "True", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.m_waiting) + " Compress=" + c.m_compress + (c.m_secondName ? " linked" : ""));
        std::filesystem::remove_all(m_Dir.file("inv"));
        std::filesystem::remove_all(m_Dir.file("up"));
        std::filesystem::remove(m_Dir.file("backup"));
        set("Compress", c.m_compress);
        set("Difference", "False");
        ASSERT_EQ(0, run(3, "1.0"));
        std::filesystem::remove_all(m_Dir.file("up"));
        std::filesystem::create_directories(m_Dir.file("up"));
        ASSERT_TRUE(cmntest::writeFile(m_Dir.file("up/") + c.m_waiting, "unsent"));
        if (c.m_secondName) {
            ASSERT_EQ(0, ::link((m_Dir.file("up/") + c.m_waiting).c_str(), m_Dir.file("backup").c_str()));
        }
        set("Difference", "True");
        set("Generation", "1");
        const size_t before = log().size();
        ASSERT_EQ(0, run(4, "2.0"));
        const std::string text = log().substr(before);
        EXPECT_EQ(c.m_full ? "Full" : "1", get("Generation")) << text;
        // Said as a copy under this run's name, or one the delta would wait behind.
        EXPECT_EQ(c.m_full, contains(text, "' has not been sent yet") ||
                                contains(text, "', which has not reached the server"))
            << text;
    }
}

TEST_F(RunTest, AFailedDeltaSendsThisRunsFullInventory) {
    // The previous inventory exists but is no XML: the delta fails and this
    // run's whole inventory is written and sent.
    std::filesystem::create_directories(m_Dir.file("inv"));
    ASSERT_TRUE(cmntest::writeFile(inventory(), "not xml"));
    set("Difference", "True");
    set("Generation", "2");
    ASSERT_EQ(0, run(3, "3.0"));
    EXPECT_EQ("False", get("Difference"));
    EXPECT_EQ("Full", get("Generation"));
    EXPECT_TRUE(contains(log(), "Could not generate inventory delta - reverting to full inventory"));
    const std::string kept = cmntest::readFile(inventory());
    EXPECT_TRUE(contains(kept, "Version=\"3.0\""));
    EXPECT_EQ(kept, zcat(final()));
    EXPECT_TRUE(contains(kept, "Type=\"Full\""));
}

TEST_P(DeltaTest, AMissingTempDirectoryIsMadePrivate) {
    const std::string temp = m_Dir.file("data/tmp");
    set("TempDirectory", temp);
    ASSERT_EQ(0, run(3, "1.0"));
    delivered();
    set("Difference", "True");
    set("IncrementalDiff", GetParam() ? "True" : "False");
    set("Generation", "1");
    ASSERT_EQ(0, run(4, "2.0"));
    EXPECT_TRUE(contains(zcat(final()), "Type=\"Difference\" Generation=\"1\">")) << log();
    struct stat st;
    ASSERT_EQ(0, ::lstat(temp.c_str(), &st));
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(0700U, st.st_mode & 07777);
    EXPECT_TRUE(names(temp).empty());
}

// A delta that cannot be made: the fallback line, then what went wrong.
TEST_F(RunTest, AFailedDeltaSaysWhy) {
    ASSERT_TRUE(cmntest::writeFile(m_Dir.file("blocker"), "x"));
    std::filesystem::create_directories(m_Dir.file("open"));
    ::chmod(m_Dir.file("open").c_str(), 0777);
    const struct {
        const char* m_temp;
        const char* m_previous;  // the kept inventory before the run
        std::string m_cause;
    } cases[] = {
        {"blocker/tmp", nullptr,
         "Cause: Temporary folder '" + m_Dir.file("blocker/tmp") + "' not usable: Not a directory"},
        {"open", nullptr,
         "Cause: Temporary folder '" + m_Dir.file("open") + "' not usable: folder '" + m_Dir.file("open") +
             "' is writable by others"},
        {"tmp", "not xml",
         "Cause: ERROR: Could not create raw inventory: Previous inventory '" + m_Dir.file("inv/m.sxi") +
             "' not read: syntax error at line 1, column 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_temp);
        std::filesystem::remove_all(m_Dir.file("inv"));
        set("Difference", "False");
        ASSERT_EQ(0, run(3, "1.0"));
        delivered();
        if (c.m_previous != nullptr) {
            ASSERT_TRUE(cmntest::writeFile(inventory(), c.m_previous));
        }
        set("TempDirectory", m_Dir.file(c.m_temp));
        set("Difference", "True");
        set("Generation", "1");
        ASSERT_EQ(0, run(4, "2.0"));
        const std::string text = log();
        const size_t fallback = text.rfind("Could not generate inventory delta - reverting to full inventory");
        ASSERT_NE(std::string::npos, fallback) << text;
        const size_t cause = text.find("\n", fallback);
        ASSERT_NE(std::string::npos, cause);
        EXPECT_EQ(text.find(c.m_cause, cause), text.find("Cause: ", cause)) << text.substr(fallback);
        EXPECT_NE(std::string::npos, text.find(c.m_cause, cause)) << text.substr(fallback);
        // The full inventory went out instead.
        EXPECT_TRUE(contains(zcat(final()), "Type=\"Full\"")) << text.substr(fallback);
        EXPECT_EQ("Full", get("Generation"));
    }
}

TEST_F(RunTest, LowProfileRunsTheProcessAtNiceTen) {
    set("LowProfile", "True");
    const cmntest::ChildResultT child = cmntest::runChild(
        m_Dir.path(), "",
        [&]() {
            (void)run();
            return ::getpriority(PRIO_PROCESS, 0) == 10 ? 0 : 1;
        });
    EXPECT_TRUE(child.m_exited);
    EXPECT_EQ(0, child.m_code);
}

}  // namespace
