// The run record: what is written reads back as the same record, a text
// that is no whole record is refused with words, and the marked
// temporaries are told from every other name.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "common/cmnlib/tests/ExpectAssert.h"
#include "tracker/trklib/TrkRunRecord.h"
#include "tracker/trklib/tests/TrkTestSupport.h"

namespace {

TrkFileIdT idOf(unsigned long long p_Device, unsigned long long p_Inode) {
    TrkFileIdT id;
    id.m_Known = true;
    id.m_Device = static_cast<dev_t>(p_Device);
    id.m_Inode = static_cast<ino_t>(p_Inode);
    return id;
}

void expectSameId(const TrkFileIdT& p_A, const TrkFileIdT& p_B) {
    EXPECT_EQ(p_A.m_Known, p_B.m_Known);
    EXPECT_EQ(p_A.m_Device, p_B.m_Device);
    EXPECT_EQ(p_A.m_Inode, p_B.m_Inode);
}

TrkRunRecordT sample() {
    TrkRunRecordT record;
    record.m_Mark = "123456789";
    record.m_HasSettings = true;
    record.m_Settings = "/etc/sx/a b.ini";
    record.m_Folders = {"/var/x/inventory", "/tmp", "/srv/up load/Inventories"};
    record.m_HasCommit = true;
    record.m_Commit.m_Before = "/srv/up load/Inventories/tqm1234567895.sxi.gz.tmp";
    record.m_Commit.m_BeforeId = idOf(2050, 18446744073709551615ULL);
    record.m_Commit.m_PendingId = idOf(2049, 1);
    record.m_Commit.m_Type = "User";
    record.m_Commit.m_Copy = "/srv/up load/Inventories/100% of\nvm (3).sxi.gz";
    record.m_Commit.m_Pending = "/var/x/inventory/tqm1234567897.sxi";
    record.m_Commit.m_Kept = "/var/x/inventory/vm.sxi";
    record.m_Commit.m_Generation = "3";
    record.m_Commit.m_HasFrom = true;
    record.m_Commit.m_From = "2";
    record.m_Commit.m_Superseded = {"/srv/a.sxi.gz", "/srv/b\t.sxi.gz"};
    return record;
}

void expectSame(const TrkRunRecordT& p_A, const TrkRunRecordT& p_B) {
    EXPECT_EQ(p_A.m_Mark, p_B.m_Mark);
    EXPECT_EQ(p_A.m_HasSettings, p_B.m_HasSettings);
    EXPECT_EQ(p_A.m_Settings, p_B.m_Settings);
    expectSameId(p_A.m_Commit.m_BeforeId, p_B.m_Commit.m_BeforeId);
    expectSameId(p_A.m_Commit.m_PendingId, p_B.m_Commit.m_PendingId);
    EXPECT_EQ(p_A.m_Commit.m_Type, p_B.m_Commit.m_Type);
    EXPECT_EQ(p_A.m_Folders, p_B.m_Folders);
    EXPECT_EQ(p_A.m_HasCommit, p_B.m_HasCommit);
    EXPECT_EQ(p_A.m_Commit.m_Before, p_B.m_Commit.m_Before);
    EXPECT_EQ(p_A.m_Commit.m_Copy, p_B.m_Commit.m_Copy);
    EXPECT_EQ(p_A.m_Commit.m_Pending, p_B.m_Commit.m_Pending);
    EXPECT_EQ(p_A.m_Commit.m_Kept, p_B.m_Commit.m_Kept);
    EXPECT_EQ(p_A.m_Commit.m_Generation, p_B.m_Commit.m_Generation);
    EXPECT_EQ(p_A.m_Commit.m_HasFrom, p_B.m_Commit.m_HasFrom);
    EXPECT_EQ(p_A.m_Commit.m_From, p_B.m_Commit.m_From);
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

// A record of an earlier version: its settings file's device and inode
// are read past, and its commit says nothing of where it advances from.
TEST(TrkRunRecord, AnEarlierVersionsRecordIsRead) {
    TrkRunRecordT back;
    std::string why;
    ASSERT_TRUE(TrkParseRunRecord(
        "sxtrack run record 1\nMark=1\nSettings=/etc/a.ini\nSettingsId=2049:77\n"
        "Before=/u/tqm12.sxi.gz.tmp\nCopy=/u/vm.sxi.gz\nKept=/i/vm.sxi\nGeneration=2\nEnd\n",
        back, why))
        << why;
    EXPECT_EQ("/etc/a.ini", back.m_Settings);
    EXPECT_TRUE(back.m_HasCommit);
    EXPECT_FALSE(back.m_Commit.m_HasFrom);
}

TEST(TrkRunRecord, WrittenToTheDiskAndRemoved) {
    cmntest::TempDirT dir;
    const std::string path = TrkRunRecordPath(dir.path());
    ASSERT_EQ(0, TrkRunRecordC::Write(path, sample()).m_Errno);
    TrkRunRecordT back;
    const FileFailureT read = TrkRunRecordC::Read(path, back);
    ASSERT_EQ(0, read.m_Errno) << read.Words();
    expectSame(sample(), back);
    struct stat st;
    ASSERT_EQ(0, stat(path.c_str(), &st));
    EXPECT_EQ(0600U, st.st_mode & 07777);
    EXPECT_EQ(0, TrkRunRecordC::Remove(path).m_Errno);
    EXPECT_EQ(ENOENT, TrkRunRecordC::Read(path, back).m_Errno);
    // Nothing but the record was ever left in the folder.
    std::error_code ec;
    EXPECT_TRUE(std::filesystem::is_empty(dir.path(), ec));

    // A FIFO at the record's name neither hangs the reader nor is read.
    ASSERT_EQ(0, mkfifo(path.c_str(), 0600));
    const FileFailureT fifo = TrkRunRecordC::Read(path, back);
    EXPECT_EQ(EPERM, fifo.m_Errno);
    EXPECT_NE(std::string::npos, fifo.m_Problem.find("not a regular file")) << fifo.m_Problem;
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
        {"an id that is no device and inode", "sxtrack run record 1\nMark=1\nSettingsId=12\nEnd\n",
         "device and inode"},
        {"an id with a sign", "sxtrack run record 1\nMark=1\nSettingsId=-1:3\nEnd\n",
         "device and inode"},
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

// The temporaries of any run of a data folder, by its tag, whatever their
// mark: told from another data folder's and from every other name.
TEST(TrkRunRecord, TaggedTemporaries) {
    const struct {
        const char* m_Entry;
        const char* m_Mark;  // empty: not one
    } cases[] = {
        {"tqm1234569876543215.sxi", "123456987654321"},
        {"tqm123456987654321123.sxi.gz.tmp", "123456987654321"},
        {".tqm1234569876543215.sxi.Ab12Cd", "123456987654321"},
        {"tqm123456987654321.sxi", ""},   // the mark alone is no such name
        {"tqm6543219876543215.sxi", ""},  // another data folder's
        {"tqm1234567895.sxi", ""},        // a mark without a tag
        {"tqm12345698765432x5.sxi", ""},
        {".vm.sxi.gz.Ab12Cd", ""},
    };
    for (const auto& row : cases) {
        std::string mark;
        EXPECT_EQ(*row.m_Mark != '\0', TrkIsTaggedTemporary(row.m_Entry, "123456", mark)) << row.m_Entry;
        if (*row.m_Mark != '\0') {
            EXPECT_EQ(row.m_Mark, mark) << row.m_Entry;
        }
    }
    std::string mark;
    EXPECT_FALSE(TrkIsTaggedTemporary("tqm1234569876543215.sxi", "", mark));
    cmntest::TempDirT a;
    cmntest::TempDirT b;
    EXPECT_EQ(6U, TrkDataFolderTag(a.path()).size());
    EXPECT_NE(TrkDataFolderTag(a.path()), TrkDataFolderTag(b.path()));
    EXPECT_EQ("", TrkDataFolderTag(a.file("missing")));
    // A folder restored at the same path (a new inode, as a restore or a
    // snapshot gives it) keeps its tag, as does its path through a link.
    const std::string tag = TrkDataFolderTag(a.file("data"));
    ASSERT_EQ(0, mkdir(a.file("data").c_str(), 0700));
    const std::string before = TrkDataFolderTag(a.file("data"));
    ASSERT_EQ(0, rename(a.file("data").c_str(), a.file("moved").c_str()));
    ASSERT_EQ(0, mkdir(a.file("data").c_str(), 0700));
    EXPECT_TRUE(tag.empty());
    EXPECT_EQ(before, TrkDataFolderTag(a.file("data")));
    ASSERT_EQ(0, symlink(a.file("data").c_str(), a.file("link").c_str()));
    EXPECT_EQ(before, TrkDataFolderTag(a.file("link")));
    EXPECT_NE(before, TrkDataFolderTag(a.file("moved")));
}

// An empty file at a record's name (its run killed right after taking the
// name) is the record of the run its mark names, naming nothing; an empty
// file at an earlier version's name is no whole record.
TEST(TrkRunRecord, AnEmptyRecordIsItsRunsNamingNothing) {
    cmntest::TempDirT dir;
    ASSERT_TRUE(cmntest::writeFile(dir.file("tracker.run.123456789012345"), ""));
    ASSERT_EQ(0, chmod(dir.file("tracker.run.123456789012345").c_str(), 0600));
    TrkRunRecordT back;
    ASSERT_EQ(0, TrkRunRecordC::Read(dir.file("tracker.run.123456789012345"), back).m_Errno);
    EXPECT_EQ("123456789012345", back.m_Mark);
    EXPECT_FALSE(back.m_HasCommit);
    EXPECT_FALSE(back.m_HasSettings);
    EXPECT_TRUE(back.m_Folders.empty());
    ASSERT_TRUE(cmntest::writeFile(dir.file("tracker.run"), ""));
    ASSERT_EQ(0, chmod(dir.file("tracker.run").c_str(), 0600));
    EXPECT_EQ(EINVAL, TrkRunRecordC::Read(dir.file("tracker.run"), back).m_Errno);
}

// The names of the records and of their writes' temporaries in the data
// folder, told from every other name; each record's mark goes with it.
TEST(TrkRunRecord, RecordNamesAndTheirTemporaries) {
    EXPECT_EQ("tracker.run.42", TrkRunRecordName("42"));
    const struct {
        const char* m_Entry;
        bool m_Record;
        bool m_Temporary;
        const char* m_Mark;
    } cases[] = {
        {"tracker.run", true, false, ""},
        {"tracker.run.123456789", true, false, "123456789"},
        {"tracker.run.123456789.987.tmp", false, true, "123456789"},
        {"tracker.run.987.tmp", false, true, ""},
        {"tracker.run.", false, false, ""},
        {"tracker.run.12a", false, false, ""},
        {"tracker.runs", false, false, ""},
        {"tracker.run.1.2.3.tmp", false, false, ""},
        {"tracker.run..tmp", false, false, ""},
        {"tracker.lock", false, false, ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.m_Entry);
        std::string mark = "unset";
        EXPECT_EQ(row.m_Record, TrkIsRunRecordName(row.m_Entry, mark));
        if (row.m_Record) {
            EXPECT_EQ(row.m_Mark, mark);
        }
        mark = "unset";
        EXPECT_EQ(row.m_Temporary, TrkIsRunRecordTemporary(row.m_Entry, mark));
        if (row.m_Temporary) {
            EXPECT_EQ(row.m_Mark, mark);
        }
    }
}

// A record is its configuration's when it names the settings file the
// run's path leads to, however either is spelled (a linked folder, "./",
// a doubled slash); another settings file is another configuration, also
// when it takes the inode the record's file had (a save renames a new
// file over it); a link at the settings file's own name is its target's
// configuration, whichever of the two names a run or its record gives.
TEST(TrkRunRecord, ARecordBelongsToTheConfigurationOfItsSettingsFile) {
    cmntest::TempDirT dir;
    ASSERT_EQ(0, mkdir(dir.file("conf").c_str(), 0700));
    ASSERT_EQ(0, symlink("conf", dir.file("conf-link").c_str()));
    const std::string a = dir.file("conf/a.ini");
    const std::string b = dir.file("conf/b.ini");
    ASSERT_TRUE(cmntest::writeFile(a, "[Corvane]\n"));
    ASSERT_TRUE(cmntest::writeFile(b, "[Corvane]\n"));
    ASSERT_EQ(0, symlink(a.c_str(), dir.file("alias.ini").c_str()));
    ASSERT_EQ(0, symlink("a.ini", dir.file("conf/l.ini").c_str()));
    ASSERT_EQ(0, symlink("gone.ini", dir.file("conf/dangling.ini").c_str()));
    const struct {
        const char* m_Recorded;
        const char* m_Run;
        bool m_Own;
    } rows[] = {
        {"conf/a.ini", "conf/a.ini", true},
        {"conf-link/a.ini", "conf/a.ini", true},
        {"conf/a.ini", "conf-link/a.ini", true},
        {"conf/./a.ini", "conf//a.ini", true},
        {"conf-link/../conf/a.ini", "conf/a.ini", true},
        {"conf/a.ini", "conf/b.ini", false},
        {"conf-link/a.ini", "conf-link/b.ini", false},
        {"conf/a.ini", "alias.ini", true},
        {"alias.ini", "conf/a.ini", true},
        {"conf-link/l.ini", "conf/a.ini", true},
        {"conf/l.ini", "alias.ini", true},
        {"conf/l.ini", "conf/b.ini", false},
        {"conf/a.ini", "conf/dangling.ini", false},
        {"conf/a.ini", "missing/a.ini", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.m_Recorded) + " and " + row.m_Run);
        TrkRunRecordT record;
        record.m_HasSettings = true;
        record.m_Settings = dir.file(row.m_Recorded);
        EXPECT_EQ(row.m_Own, TrkIsOwnRecord(record, dir.file(row.m_Run)));
    }
    const std::string resolved = TrkSettingsFilePath(dir.file("conf-link/./a.ini"));
    EXPECT_EQ(TrkSettingsFilePath(a), resolved);
    EXPECT_EQ("/conf/a.ini", resolved.substr(resolved.rfind("/conf/")));
    // B saved by a rename over A: the same inode number may come back, the
    // path stays B's.
    TrkRunRecordT record;
    record.m_HasSettings = true;
    record.m_Settings = TrkSettingsFilePath(b);
    ASSERT_EQ(0, rename(b.c_str(), dir.file("conf/b.tmp").c_str()));
    ASSERT_EQ(0, rename(a.c_str(), b.c_str()));
    EXPECT_TRUE(TrkIsOwnRecord(record, b));
    ASSERT_TRUE(cmntest::writeFile(a, "[Corvane]\n"));
    EXPECT_FALSE(TrkIsOwnRecord(record, a));
}

// The record's life on the disk: nothing until Begin, then the folders,
// the commit from just before the copy's rename, the folders again once
// the commit is done, and nothing after End.
TEST(TrkRunRecord, EachStageStandsOnTheDiskAsItsCallLeavesIt) {
    cmntest::TempDirT dir;
    TrkRunRecordC record;
    EXPECT_EQ(TrkRunStageE::c_Closed, record.Stage());
    record.Open(dir.path(), dir.file("settings.ini"), "Full");
    EXPECT_EQ(TrkRunStageE::c_Open, record.Stage());
    // The data folder's tag and nine digits of its own.
    ASSERT_EQ(15U, record.Mark().size());
    EXPECT_EQ(TrkDataFolderTag(dir.path()), record.Mark().substr(0, 6));
    TrkRunRecordT back;
    EXPECT_EQ(ENOENT, TrkRunRecordC::Read(record.Path(), back).m_Errno);

    record.Begin({dir.path(), "relative/folder"});
    EXPECT_EQ(TrkRunStageE::c_Begun, record.Stage());
    ASSERT_EQ(0, TrkRunRecordC::Read(record.Path(), back).m_Errno);
    EXPECT_EQ(record.Mark(), back.m_Mark);
    EXPECT_EQ(TrkSettingsFilePath(dir.file("settings.ini")), back.m_Settings);
    EXPECT_EQ(std::vector<std::string>{dir.path()}, back.m_Folders);
    EXPECT_FALSE(back.m_HasCommit);

    TrkCommitT commit = sample().m_Commit;
    EXPECT_EQ(0U, record.Commit(commit));
    EXPECT_EQ(TrkRunStageE::c_Committing, record.Stage());
    ASSERT_EQ(0, TrkRunRecordC::Read(record.Path(), back).m_Errno);
    EXPECT_TRUE(back.m_HasCommit);
    EXPECT_EQ(commit.m_Copy, back.m_Commit.m_Copy);
    EXPECT_EQ(commit.m_Superseded, back.m_Commit.m_Superseded);
    // The commit advances from the Generation the run read.
    EXPECT_TRUE(back.m_Commit.m_HasFrom);
    EXPECT_EQ("Full", back.m_Commit.m_From);

    record.Named();
    EXPECT_EQ(TrkRunStageE::c_Named, record.Stage());
    EXPECT_EQ(0U, record.Committed());
    EXPECT_EQ(TrkRunStageE::c_Committed, record.Stage());
    ASSERT_EQ(0, TrkRunRecordC::Read(record.Path(), back).m_Errno);
    EXPECT_FALSE(back.m_HasCommit);
    EXPECT_EQ(std::vector<std::string>{dir.path()}, back.m_Folders);

    record.End();
    EXPECT_EQ(TrkRunStageE::c_Ended, record.Stage());
    std::error_code ec;
    EXPECT_TRUE(std::filesystem::is_empty(dir.path(), ec));
}

// A record whose copy has its name and whose commit is not done stays at
// the run's end, the commit in it, for the next run to finish.
TEST(TrkRunRecord, ARecordWhoseCommitIsNotDoneStaysAtTheEnd) {
    cmntest::TempDirT dir;
    TrkRunRecordC record;
    record.Open(dir.path(), dir.file("settings.ini"), "Full");
    record.Begin({dir.path()});
    ASSERT_EQ(0U, record.Commit(sample().m_Commit));
    record.Named();
    record.End();
    EXPECT_EQ(TrkRunStageE::c_Ended, record.Stage());
    TrkRunRecordT back;
    const FileFailureT read = TrkRunRecordC::Read(record.Path(), back);
    ASSERT_EQ(0, read.m_Errno) << read.m_Problem;
    EXPECT_TRUE(back.m_HasCommit);
    EXPECT_EQ(sample().m_Commit.m_Copy, back.m_Commit.m_Copy);
}

// A run that sends a full inventory in place of its delta makes a second
// copy: once the first commit is done the record takes the second one,
// counted from the Generation the first saved; before that it refuses.
TEST(TrkRunRecord, ASecondCopyTakesTheRecordAgainOnceTheFirstIsDone) {
    cmntest::TempDirT dir;
    TrkRunRecordC record;
    record.Open(dir.path(), dir.file("settings.ini"), "Full");
    EXPECT_FALSE(record.Again("1")) << "not begun";
    record.Begin({dir.path()});
    ASSERT_EQ(0U, record.Commit(sample().m_Commit));
    EXPECT_FALSE(record.Again("1")) << "the first commit is not done";
    record.Named();
    ASSERT_EQ(0U, record.Committed());
    EXPECT_TRUE(record.Again("1"));
    EXPECT_EQ(TrkRunStageE::c_Begun, record.Stage());
    record.Begin({dir.path()});
    ASSERT_EQ(0U, record.Commit(sample().m_Commit));
    TrkRunRecordT back;
    ASSERT_EQ(0, TrkRunRecordC::Read(record.Path(), back).m_Errno);
    EXPECT_TRUE(back.m_HasCommit);
    EXPECT_EQ("1", back.m_Commit.m_From);
    record.Named();
    EXPECT_EQ(0U, record.Committed());
    record.End();
}

// A call out of its order is an assertion; a record that is not open
// (no data folder) keeps no stage and writes nothing, whatever the order.
TEST(TrkRunRecord, ACallOutOfOrderIsAnAssertion) {
    const struct {
        const char* m_What;
        void (*m_Calls)(TrkRunRecordC&, const std::string&);
    } cases[] = {
        {"a commit before Begin",
         [](TrkRunRecordC& r, const std::string&) { (void)r.Commit(sample().m_Commit); }},
        {"Committed before Commit",
         [](TrkRunRecordC& r, const std::string& d) {
             r.Begin({d});
             (void)r.Committed();
         }},
        {"Committed before the copy has its name",
         [](TrkRunRecordC& r, const std::string& d) {
             r.Begin({d});
             (void)r.Commit(sample().m_Commit);
             (void)r.Committed();
         }},
        {"Begin twice",
         [](TrkRunRecordC& r, const std::string& d) {
             r.Begin({d});
             r.Begin({d});
         }},
        {"Begin after End",
         [](TrkRunRecordC& r, const std::string& d) {
             r.End();
             r.Begin({d});
         }},
        {"a second Open", [](TrkRunRecordC& r, const std::string& d) { r.Open(d, "", ""); }},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.m_What);
        cmntest::TempDirT dir;
        const cmntest::AssertRunT run = cmntest::runContinuingAssert([&] {
            TrkRunRecordC record;
            record.Open(dir.path(), "", "");
            row.m_Calls(record, dir.path());
            return 0;
        });
        EXPECT_TRUE(run.m_exited);
        EXPECT_NE(std::string::npos, run.m_log.find("run record")) << run.m_log;
        EXPECT_NE(std::string::npos, run.m_log.find("TrkRunRecord.cpp")) << run.m_log;
    }
    const cmntest::AssertRunT closed = cmntest::runContinuingAssert([] {
        TrkRunRecordC record;
        record.Begin({"/"});
        (void)record.Committed();
        record.Begin({"/"});
        const bool wrote = record.Commit(sample().m_Commit) != 0 || !record.Path().empty();
        record.End();
        return wrote || record.Stage() != TrkRunStageE::c_Closed ? 1 : 0;
    });
    EXPECT_EQ(0, closed.m_answer);
    EXPECT_EQ("", closed.m_log);
}

}  // namespace
