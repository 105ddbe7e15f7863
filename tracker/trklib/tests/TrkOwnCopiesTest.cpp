// Which entries of an upload folder are this run's own waiting copies: its
// naming (the type's and configuration's UploadFile, or a GUID name), its
// owner, a regular file; and what a removal takes (the copy and its mark,
// nothing else).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "tracker/trklib/TrkOwnCopies.h"
#include "uploader/upllib/UplCopyOrder.h"
#include "tracker/trklib/tests/TrkPrefTestSupport.h"

namespace {

using trktest::PrefEnvT;
using trktest::setText;

// Builds copy namings from preferences, first asking them about single names and then using them
// on the entries of a temporary folder. TrkCopyNamingC::Of makes the naming and Matches judges a
// name by itself, while TrkListOwnCopies also weighs what kind of entry stands there and which
// chain the upload's order file records for it. The folder tests depend on their order: list
// first, then remove with TrkRemoveOwnCopy, and only then let TrkForgetRemovedCopies bring the
// order file into line.
TEST(TrkOwnCopies, ANameIsTheRunsWhenItsNamingGivesIt) {
    // $(DateTime) and $(Generation) may differ from copy to copy; the user, machine and inventory
    // type must be the run's own. So "(Full)" and "(7)" both match for m1, while the same name
    // with m2 does not.
    const std::string standard = "$(UserId) on $(MachineId) at $(DateTime) for $(InventoryType) ($(Generation)).sxi";
    const struct {
        const char* m_What;
        std::string m_UploadFile;
        const char* m_Type;
        bool m_Compress;
        // Goes to Of as its second argument. With it set, a GUID name is the only match: the named
        // copy in the last row fails although UploadFile would give it, and so does a GUID whose
        // last group has 10 digits instead of 12.
        bool m_Guid;
        const char* m_Name;
        bool m_Own;
    } rows[] = {
        {"a full", standard, "Machine", true, false, "root on m1 at 20261218T010203 for Machine (Full).sxi.gz", true},
        {"a delta", standard, "Machine", true, false, "root on m1 at 20261218T010203 for Machine (7).sxi.gz", true},
        {"the other type", standard, "Machine", true, false, "root on m1 at 20261218T010203 for User (Full).sxi.gz",
         false},
        {"the user type's own", standard, "User", true, false, "root on m1 at 20261218T010203 for User (2).sxi.gz",
         true},
        {"another machine", standard, "Machine", true, false, "root on m2 at 20261218T010203 for Machine (1).sxi.gz",
         false},
        {"another user", standard, "Machine", true, false, "bob on m1 at 20261218T010203 for Machine (1).sxi.gz",
         false},
        {"no date", standard, "Machine", true, false, "root on m1 at  for Machine (1).sxi.gz", false},
        {"uncompressed", standard, "Machine", true, false, "root on m1 at 20261218T010203 for Machine (1).sxi", false},
        {"a plain copy", standard, "Machine", false, false, "root on m1 at 20261218T010203 for Machine (1).sxi", true},
        {"a refusal's mark", standard, "Machine", true, false,
         "root on m1 at 20261218T010203 for Machine (1).sxi.gz.refused", false},
        {"a fixed name", "inventory.sxi", "Machine", true, false, "inventory.sxi.gz", true},
        {"beside a fixed name", "inventory.sxi", "Machine", true, false, "inventory2.sxi.gz", false},
        {"another configuration's naming", "$(Configuration) $(DateTime).sxi", "Machine", true, false,
         "other 20261218T010203.sxi.gz", false},
        {"this configuration's naming", "$(Configuration) $(DateTime).sxi", "Machine", true, false,
         "conf-a 20261218T010203.sxi.gz", true},
        {"a GUID name", standard, "Machine", true, true, "0f8fad5b-d9cb-469f-a165-70867728950e.sxi.gz", true},
        {"no GUID", standard, "Machine", true, true, "0f8fad5b-d9cb-469f-a165-7086772895.sxi.gz", false},
        {"a GUID run and a named copy", standard, "Machine", true, true,
         "root on m1 at 20261218T010203 for Machine (1).sxi.gz", false},
    };
    // A new environment for each row keeps one row's UploadFile or Compress from reaching the
    // next.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.m_What);
        PrefEnvT env;
        TrkPreferencesC prefs;
        setText(prefs, "UserId", "root");
        setText(prefs, "MachineId", "m1");
        setText(prefs, "Configuration", "conf-a");
        // Neither this time nor generation 3 occurs in any row's name, so a match shows that
        // copies of earlier runs are recognised and not just the one this run would write.
        setText(prefs, "DateTime", "20261218T999999");
        setText(prefs, "Generation", "3");
        setText(prefs, "InventoryType", row.m_Type);
        setText(prefs, "UploadFile", row.m_UploadFile);
        setText(prefs, "Compress", row.m_Compress ? "True" : "False");
        // Set for the uncompressed row too, where it must have no effect: with Compress "False"
        // the name ends in ".sxi", with "True" it has to end in ".sxi.gz".
        setText(prefs, "CompressedExtension", "gz");
        EXPECT_EQ(row.m_Own, TrkCopyNamingC::Of(prefs, row.m_Guid).Matches(row.m_Name)) << row.m_Name;
    }
}

// The naming of a machine run's uncompressed copies named p_UploadFile.
TrkCopyNamingC machineNaming(const char* p_UploadFile) {
    // This environment lives only for the call; the tests below use the returned naming without
    // making one of their own.
    PrefEnvT env;
    TrkPreferencesC prefs;
    setText(prefs, "UploadFile", p_UploadFile);
    setText(prefs, "Compress", "False");
    setText(prefs, "InventoryType", "Machine");
    return TrkCopyNamingC::Of(prefs, false);
}

// Only regular files of the running user's at the naming are listed; a
// removal takes the copy and its mark, and leaves a link at either name.
TEST(TrkOwnCopies, OnlyTheRunsOwnFilesAreListedAndRemoved) {
    cmntest::TempDirT dir;
    // The names "copy 1.sxi" to "copy 5.sxi" all fit this naming, so for them only the kind of
    // entry decides.
    const TrkCopyNamingC naming = machineNaming("copy $(Generation).sxi");
    ASSERT_TRUE(cmntest::writeFile(dir.file("copy 1.sxi"), "own"));
    ASSERT_TRUE(cmntest::writeFile(dir.file("copy 2.sxi"), "own"));
    ASSERT_TRUE(cmntest::writeFile(dir.file("copy 2.sxi.refused"), "words"));
    ASSERT_TRUE(cmntest::writeFile(dir.file("target"), "not a copy"));
    // The link leads to a regular file of the same user, so a check that followed it would wrongly
    // count it as a copy.
    ASSERT_EQ(0, symlink("target", dir.file("copy 3.sxi").c_str()));
    // Nobody opens the other end of this pipe; a plain blocking open for reading would hang the
    // test here.
    ASSERT_EQ(0, mkfifo(dir.file("copy 4.sxi").c_str(), 0600));
    ASSERT_EQ(0, mkdir(dir.file("copy 5.sxi").c_str(), 0700));
    ASSERT_TRUE(cmntest::writeFile(dir.file("copy 1.sxi.tmp"), "a temporary"));
    // A link in the place of a mark: the copy beside it must still be removable, and the link must
    // stay.
    ASSERT_EQ(0, symlink("target", dir.file("copy 1.sxi.refused").c_str()));
    std::vector<std::string> names;
    ASSERT_TRUE(TrkListOwnCopies(dir.path(), naming, names));
    // Sorted because the order in which a folder's entries are read is not fixed.
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{"copy 1.sxi", "copy 2.sxi"}), names);

    // Succeeds even though the link at this copy's mark is left behind.
    EXPECT_TRUE(TrkRemoveOwnCopy(dir.file("copy 1.sxi")));
    EXPECT_TRUE(TrkRemoveOwnCopy(dir.file("copy 2.sxi")));
    EXPECT_FALSE(TrkRemoveOwnCopy(dir.file("copy 3.sxi")));
    EXPECT_FALSE(TrkRemoveOwnCopy(dir.file("copy 4.sxi")));
    struct stat st;
    // lstat reports on the name itself and not on what a link leads to, which is what both this
    // check and the loop below need.
    EXPECT_NE(0, lstat(dir.file("copy 2.sxi.refused").c_str(), &st));
    for (const char* stays : {"copy 1.sxi.refused", "copy 3.sxi", "copy 4.sxi", "copy 5.sxi", "target"}) {
        EXPECT_EQ(0, lstat(dir.file(stays).c_str(), &st)) << stays;
    }
    // The names "copy 3.sxi" and "copy 1.sxi.refused" both lead here, so this shows that no
    // removal reached through a link.
    EXPECT_EQ("not a copy", cmntest::readFile(dir.file("target")));
}

// A naming that takes every name: the order file is still the upload's,
// and a copy it records for another chain (the other inventory type's,
// another configuration's) is not the run's; a removal's lines go from it.
TEST(TrkOwnCopies, TheOrderFileAndOtherChainsAreNotTheRuns) {
    cmntest::TempDirT dir;
    const TrkCopyNamingC naming = machineNaming("$(Generation)");
    // The upload library's calls take the folder as an open descriptor, the tracker's take its
    // path; both work on the same folder.
    const int fd = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_LE(0, fd);
    // A chain is the inventory type, a space and the rest. Row 2 keeps the run's rest and changes
    // only the type, row 3 keeps the type and changes the rest; either difference is enough to
    // make the copy another's.
    const struct {
        const char* m_Name;
        std::string m_Chain;  // none: not in the order file
        bool m_Own;
    } rows[] = {
        {"1", naming.m_Chain, true},
        {"2", "User " + naming.m_Chain.substr(naming.m_Chain.find(' ') + 1), false},
        {"3", "Machine /etc/other.ini", false},
        {"4", "", true},
        {"5", "-", true},
    };
    for (const auto& row : rows) {
        ASSERT_TRUE(cmntest::writeFile(dir.file(row.m_Name), "a copy"));
        // The "-" of row 5 stands for no record at all: that copy has no line in the order file
        // and is still listed as the run's.
        if (row.m_Chain != "-") ASSERT_TRUE(UplRecordCopy(fd, row.m_Name, UplCopyKindE::c_Full, row.m_Chain));
    }
    // A copy's marks are no copies; they go with it.
    ASSERT_TRUE(cmntest::writeFile(dir.file("4.sent"), "1 2.3\n"));
    // The pattern alone would let these names through, so the list has to leave marks out on other
    // grounds.
    ASSERT_TRUE(cmntest::writeFile(dir.file("4.refused"), "refused"));
    std::vector<std::string> names;
    ASSERT_TRUE(TrkListOwnCopies(dir.path(), naming, names));
    std::sort(names.begin(), names.end());
    std::vector<std::string> own;
    // The rows stand in name order, so the expected list 1, 4, 5 needs no sorting of its own.
    for (const auto& row : rows) {
        if (row.m_Own) own.push_back(row.m_Name);
    }
    EXPECT_EQ(own, names);
    for (const std::string& name : names) EXPECT_TRUE(TrkRemoveOwnCopy(dir.file(name))) << name;
    struct stat st;
    EXPECT_NE(0, lstat(dir.file("4.sent").c_str(), &st));
    EXPECT_NE(0, lstat(dir.file("4.refused").c_str(), &st));
    // Has to follow the removals, as it drops the lines of copies that are no longer there. Rows 1
    // to 4 were recorded; with 1 and 4 removed, the lines of 2 and 3 are left.
    TrkForgetRemovedCopies(dir.path());
    const std::map<std::string, UplCopyEntryT> order = UplReadCopyOrder(fd);
    EXPECT_EQ(2U, order.size());
    EXPECT_EQ(1U, order.count("2"));
    EXPECT_EQ(1U, order.count("3"));
    close(fd);
}

}  // namespace
