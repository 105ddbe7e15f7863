// The run record: what is written reads back as the same record, a text
// that is no whole record is refused with words, and the marked
// temporaries are told from every other name.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tracker/trklib/TrkRunRecord.h"
#include "tracker/trklib/tests/TrkTestSupport.h"

namespace {

TrkRunRecordT sample() {
    TrkRunRecordT record;
    record.m_Mark = "123456789";
    record.m_Folders = {"/var/x/inventory", "/tmp", "/srv/up load/Inventories"};
    record.m_HasCommit = true;
    record.m_Commit.m_Before = "/srv/up load/Inventories/tqm1234567895.sxi.gz.tmp";
    record.m_Commit.m_Copy = "/srv/up load/Inventories/100% of\nvm (3).sxi.gz";
    record.m_Commit.m_Pending = "/var/x/inventory/tqm1234567897.sxi";
    record.m_Commit.m_Kept = "/var/x/inventory/vm.sxi";
    record.m_Commit.m_Generation = "3";
    record.m_Commit.m_Superseded = {"/srv/a.sxi.gz", "/srv/b\t.sxi.gz"};
    return record;
}

void expectSame(const TrkRunRecordT& p_A, const TrkRunRecordT& p_B) {
    EXPECT_EQ(p_A.m_Mark, p_B.m_Mark);
    EXPECT_EQ(p_A.m_Folders, p_B.m_Folders);
    EXPECT_EQ(p_A.m_HasCommit, p_B.m_HasCommit);
    EXPECT_EQ(p_A.m_Commit.m_Before, p_B.m_Commit.m_Before);
    EXPECT_EQ(p_A.m_Commit.m_Copy, p_B.m_Commit.m_Copy);
    EXPECT_EQ(p_A.m_Commit.m_Pending, p_B.m_Commit.m_Pending);
    EXPECT_EQ(p_A.m_Commit.m_Kept, p_B.m_Commit.m_Kept);
    EXPECT_EQ(p_A.m_Commit.m_Generation, p_B.m_Commit.m_Generation);
    EXPECT_EQ(p_A.m_Commit.m_Superseded, p_B.m_Commit.m_Superseded);
}

TEST(TrkRunRecord, ReadsBackAsWritten) {
    TrkRunRecordT without;
    without.m_Mark = "000000001";
    without.m_Folders = {"/a"};
    for (const TrkRunRecordT& record : {sample(), without}) {
        const std::string text = TrkRunRecordText(record);
        // One record a line: a line feed of a name is escaped.
        EXPECT_EQ(std::string::npos, text.find("of\nvm")) << text;
        TrkRunRecordT back;
        std::string why;
        ASSERT_TRUE(TrkParseRunRecord(text, back, why)) << why << "\n" << text;
        expectSame(record, back);
    }
}

TEST(TrkRunRecord, WrittenToTheDiskAndRemoved) {
    cmntest::TempDirT dir;
    const std::string path = TrkRunRecordPath(dir.path());
    ASSERT_EQ(0, TrkRunRecordC::Write(path, sample()));
    TrkRunRecordT back;
    std::string why;
    ASSERT_EQ(0, TrkRunRecordC::Read(path, back, why)) << why;
    expectSame(sample(), back);
    struct stat st;
    ASSERT_EQ(0, stat(path.c_str(), &st));
    EXPECT_EQ(0600U, st.st_mode & 07777);
    EXPECT_EQ(0, TrkRunRecordC::Remove(path));
    EXPECT_EQ(ENOENT, TrkRunRecordC::Read(path, back, why));
    // Nothing but the record was ever left in the folder.
    std::error_code ec;
    EXPECT_TRUE(std::filesystem::is_empty(dir.path(), ec));

    // A FIFO at the record's name neither hangs the reader nor is read.
    ASSERT_EQ(0, mkfifo(path.c_str(), 0600));
    EXPECT_EQ(EPERM, TrkRunRecordC::Read(path, back, why));
    EXPECT_NE(std::string::npos, why.find("not a regular file")) << why;
}

TEST(TrkRunRecord, TextsThatAreNoWholeRecordAreRefused) {
    const std::string whole = TrkRunRecordText(sample());
    const struct {
        const char* m_What;
        std::string m_Text;
        const char* m_Why;
    } cases[] = {
        {"empty", "", "not whole"},
        {"another file", "[Corvane]\nGeneration=3\n", "does not begin"},
        {"cut before its end", whole.substr(0, whole.size() - 4), "not whole"},
        {"more after its end", whole + "Mark=1\n", "not whole"},
        {"an unknown name", "sxtrack run record 1\nMark=1\nColour=red\nEnd\n", "'Colour'"},
        {"a bad escape", "sxtrack run record 1\nMark=1\nFolder=/a%G1\nEnd\n", "no Name=value"},
        {"an escape cut short", "sxtrack run record 1\nMark=1\nFolder=/a%4\nEnd\n",
         "no Name=value"},
        {"a mark that is no number", "sxtrack run record 1\nMark=12a\nEnd\n", "mark"},
        {"a relative path", "sxtrack run record 1\nMark=1\nBefore=x\nCopy=/c\nKept=/k\nEnd\n",
         "absolute"},
        {"a commit without its temporary", "sxtrack run record 1\nMark=1\nCopy=/c\nKept=/k\nEnd\n",
         "temporary"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.m_What);
        TrkRunRecordT record;
        std::string why;
        EXPECT_FALSE(TrkParseRunRecord(row.m_Text, record, why));
        EXPECT_NE(std::string::npos, why.find(row.m_Why)) << why;
    }
}

TEST(TrkRunRecord, MarkedTemporaries) {
    const struct {
        const char* m_Entry;
        bool m_Marked;
    } cases[] = {
        {"tqm1234567895.sxi", true},
        {"tqm123456789123456.sxi.gz.tmp", true},
        {".tqm1234567895.sxi.Ab12Cd", true},
        {".tqm123456789123.sxi.gz.tmp.Xy98Zz", true},
        {"tqm123456789.sxi", false},     // the mark alone is no such name
        {"tqm987654321123.sxi", false},  // another run's
        {"tqm12345678.sxi", false},
        {".vm.sxi.gz.Ab12Cd", false},  // rsync's temporary
        {"vm.sxi.gz", false},
        {".tqm1234567895.sxi.Ab12C", false},  // no writer's temporary
        {"xtqm1234567895.sxi", false},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(row.m_Marked, TrkIsMarkedTemporary(row.m_Entry, "123456789")) << row.m_Entry;
    }
    EXPECT_FALSE(TrkIsMarkedTemporary("tqm1234567895.sxi", ""));
}

}  // namespace
