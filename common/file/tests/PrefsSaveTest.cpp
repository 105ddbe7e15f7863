// PrefsC saves: merges that keep the file's layout byte for byte, the
// overwrite layout, and saves that fail without touching the old file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <filesystem>
#include <string>
#include <vector>

#include "common/error/api/ErrBufI.h"
#include "common/file/tests/PrefsTestUtil.h"

using prefstest::dump;
using prefstest::nameOf;

namespace {

class PrefsSaveTest : public prefstest::PrefsFixture {
protected:
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(m_dir.path())) {
            names.push_back(e.path().filename().string());
        }
        return names;
    }
    mode_t modeOf(const std::string& file) const {
        struct stat st;
        return ::stat(file.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
    }
};

const char c_layout[] =
    "; head comment\n"
    "\n"
    "[Main]\n"
    "  Key  =  old value\n"
    "other = 2\n"
    "unknown line\n"
    "\n"
    "\n"
    "; end of Main\n"
    "[Next]\n"
    "n=1\n";

TEST_F(PrefsSaveTest, ChangedValueRewritesOnlyItsLine) {
    load(c_layout);
    m_prefs.SetAttr("Main", "key", "new value", true);
    std::string expected = c_layout;
    expected.replace(expected.find("  Key  =  old value"), 19, "Key=new value");
    expected.replace(expected.find("\n\n\n"), 3, "\n\n");  // runs of empty lines shrink
    EXPECT_EQ(mergeSave(), expected);
}

TEST_F(PrefsSaveTest, UnchangedObjectKeepsTheFileByteForByte) {
    const std::string text = "; c\n[A]\n x = 1 \n\tweird\n[ B ]\ny=2\n";
    load(text);
    EXPECT_EQ(mergeSave(), text);
}

TEST_F(PrefsSaveTest, NewEntryGoesJustBeforeTheNextHeader) {
    load(c_layout);
    m_prefs.SetAttr("Main", "added", "yes", true);
    std::string expected = c_layout;
    expected.replace(expected.find("\n\n\n"), 3, "\n\n");
    expected.insert(expected.find("[Next]"), "added=yes\n");
    EXPECT_EQ(mergeSave(), expected);
}

TEST_F(PrefsSaveTest, NewSectionGoesAtTheEnd) {
    load("[A]\nx=1\n");
    m_prefs.SetAttr("New", "k", "v", true);
    m_prefs.AddSection("Empty");
    EXPECT_EQ(mergeSave(), "[A]\nx=1\n\n[New]\n\nk=v\n\n[Empty]\n\n");
}

TEST_F(PrefsSaveTest, RemovedSectionKeepsItsComments) {
    load("[A]\nx=1\n; about B\n[B]\n; inside B\ny=2\n\n[C]\nz=3\n");
    m_prefs.RemoveSection("B", false);
    m_prefs.RemoveKey("C", "z");
    EXPECT_EQ(mergeSave(), "[A]\nx=1\n; about B\n; inside B\n\n[C]\n");
}

TEST_F(PrefsSaveTest, HeaderWithBlanksInsideIsTheSameSection) {
    load("[ A ]\nx=1\n[B]\n");
    m_prefs.SetAttr("A", "x", "2", true);
    EXPECT_EQ(mergeSave(), "[ A ]\nx=2\n[B]\n");
}

TEST_F(PrefsSaveTest, RepeatedBlocksAndLinesKeepWhatLoadingRead) {
    // Loading reads one section A with x=1 and y=3 (the last y wins); a
    // save must leave the file meaning the same.
    const std::string text = "[A]\nx=1\ny=2\n[B]\nb=1\n[A]\n; second block\ny=3\n";
    load(text);
    EXPECT_EQ(mergeSave(), text);
    ASSERT_TRUE(m_prefs.Load(path().c_str(), false, false));
    EXPECT_EQ(dump(m_prefs), "[A]x=1;y=3;[B]b=1;");
    // A changed value is written once, where the key first stood.
    m_prefs.SetAttr("A", "y", "9", true);
    EXPECT_EQ(mergeSave(), "[A]\nx=1\ny=9\n[B]\nb=1\n[A]\n; second block\n");
}

TEST_F(PrefsSaveTest, HeaderThatLoadingRefusesStaysInItsSection) {
    const std::string text = "[A]\nx=1\n[broken\ny=2\n[]\nz=3\n";
    load(text);
    EXPECT_EQ(dump(m_prefs), "[A]x=1;y=2;z=3;");
    m_prefs.SetAttr("A", "z", "4", true);
    EXPECT_EQ(mergeSave(), "[A]\nx=1\n[broken\ny=2\n[]\nz=4\n");
}

// Sets the process locale for one scope.
class LocaleT {
public:
    explicit LocaleT(const char* name) : m_old(std::setlocale(LC_ALL, nullptr)) {
        m_good = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~LocaleT() { std::setlocale(LC_ALL, m_old.c_str()); }
    bool good() const { return m_good; }

private:
    std::string m_old;
    bool m_good;
};

TEST_F(PrefsSaveTest, UnchangedLinesKeepTheirBytesInEveryLocale) {
    // A Latin-1 comment, bytes that are no UTF-8 (a cut sequence, an encoded
    // surrogate, a lone continuation byte), CR LF and CR line breaks, odd
    // spacing, and a last line without a break.
    const std::string text =
        "; Standort: B\xFCro\r\n"
        "[Corvane\\Tracker\\CurrentVersion]\r\n"
        "  Generation =  3\r\n"
        "Note = caf\xE9 \xC3\x28 \xED\xA0\x80 \x80\n"
        "\t weird\tline \r"
        "; \xC0\xAF overlong\n"
        "[Fremd \xFC]\n"
        "x = \xFF\xFE\xFD";
    for (const char* name : {"C", "C.UTF-8"}) {
        const LocaleT locale(name);
        if (!locale.good()) {
            ADD_FAILURE() << "no locale " << name;
            continue;
        }
        load(text);
        m_prefs.SetAttr("Corvane\\Tracker\\CurrentVersion", "Generation", "4", true);
        std::string expected = text;
        expected.replace(expected.find("  Generation =  3\r\n"), 19, "Generation=4\n");
        EXPECT_EQ(mergeSave(), expected) << name;
        // A section whose name is no UTF-8 is found by the name loading
        // gave it; a value set there replaces its line.
        load(text);
        m_prefs.SetAttr("Fremd \xEF\xBF\xBD", "x", "neu", true);
        m_prefs.SetAttr("Corvane\\Tracker\\CurrentVersion", "Added", "1", true);
        expected = text;
        expected.replace(expected.find("x = \xFF\xFE\xFD"), 9, "x=neu\n");
        expected.insert(expected.find("[Fremd"), "Added=1\n");
        EXPECT_EQ(mergeSave(), expected) << name;
    }
}

TEST_F(PrefsSaveTest, LinesWrittenNewEndInLF) {
    const struct {
        const char* m_file;
        const char* m_key;
        const char* m_saved;
    } rows[] = {
        {"[A]\r\nx=1\r\ny=2\r\n", "y", "[A]\r\nx=1\r\ny=3\n"},
        {"[A]\rx=1\ry=2\r", "y", "[A]\rx=1\ry=3\n"},
        {"[A]\r\nx=1", "y", "[A]\r\nx=1\ny=3\n"},
        {"[A]\nx=1", "x", "[A]\nx=3\n"},
        {"[B]\r\nx=1", "B", "[B]\r\nx=1\n\n[A]\n\ny=3\n"},
    };
    for (const auto& row : rows) {
        load(row.m_file);
        if (std::string(row.m_key) == "B") {
            m_prefs.SetAttr("A", "y", "3", true);
        } else {
            m_prefs.SetAttr("A", row.m_key, "3", true);
        }
        EXPECT_EQ(mergeSave(), row.m_saved) << row.m_file;
    }
}

TEST_F(PrefsSaveTest, ByteOrderMarks) {
    // A UTF-8 mark stays where it was; a UTF-16 file is written in UTF-8.
    load("\xEF\xBB\xBF[M]\na=\xC3\xA4\n");
    m_prefs.SetAttr("M", "b", "1", true);
    EXPECT_EQ(mergeSave(), "\xEF\xBB\xBF[M]\na=\xC3\xA4\nb=1\n");
    const char utf16[] = "\xFF\xFE[\0M\0]\0\r\0\n\0a\0=\0\xE4\0";
    load(std::string(utf16, sizeof(utf16) - 1));
    m_prefs.SetAttr("M", "b", "1", true);
    EXPECT_EQ(mergeSave(), "[M]\na=\xC3\xA4\nb=1\n");
}

TEST_F(PrefsSaveTest, AFileThatIsNoTextKeepsEveryByte) {
    // Every byte value, NUL included, in lines of every length, longer than
    // a read block, with the values' section after it.
    std::string junk;
    for (int round = 0; round < 40; ++round) {
        for (int b = 0; b < 256; ++b) {
            junk += static_cast<char>((b * 7 + round) & 0xFF);
        }
    }
    const std::string text = junk + "\n[Values]\ngen=1\n";
    load(text);
    ASSERT_EQ(std::string(m_prefs.GetAttr("Values", "gen", "")), "1");
    m_prefs.SetAttr("Values", "gen", "2", true);
    std::string expected = text;
    expected.replace(expected.size() - 6, 6, "gen=2\n");
    const std::string saved = mergeSave();
    EXPECT_EQ(saved.size(), expected.size());
    EXPECT_TRUE(saved == expected);
}

TEST_F(PrefsSaveTest, SecondSaveRepeatsNothing) {
    load("[A]\nx=1\n");
    m_prefs.SetAttr("New", "k", "v", true);
    m_prefs.SetAttr("A", "y", "2", true);
    m_prefs.RemoveKey("A", "x");
    const std::string first = mergeSave();
    EXPECT_EQ(first, "[A]\ny=2\n\n[New]\n\nk=v\n");
    EXPECT_EQ(m_prefs.FindSection("A", true)->FindKey("x", true), nullptr);
    EXPECT_EQ(m_prefs.FindSection("New", false)->FindKey("k", false)->ke_dirty, KEY_CLEAN);
    EXPECT_EQ(mergeSave(), first);
}

TEST_F(PrefsSaveTest, SecondSaveKeepsWhatOthersAddedMeanwhile) {
    load("[A]\nx=1\n");
    m_prefs.RemoveKey("A", "x");
    mergeSave();
    write("[A]\nx=from another writer\n");
    m_prefs.SetAttr("A", "y", "2", true);
    EXPECT_EQ(mergeSave(), "[A]\nx=from another writer\ny=2\n");
}

TEST_F(PrefsSaveTest, MergeFromMissingInputWritesNewSectionsAndChangedEntries) {
    load("[Loaded]\nclean=1\nchanged=1\n");
    m_prefs.SetAttr("Loaded", "changed", "2", true);
    m_prefs.SetAttr("Fresh", "a", "1", false);
    const FileNameC in = nameOf(path("missing.ini"));
    const FileNameC out = nameOf(path("out.ini"));
    ASSERT_TRUE(m_prefs.SaveMergeAs(&in, &out));
    EXPECT_EQ(read("out.ini"), "\n[Loaded]\n\nchanged=2\n\n[Fresh]\n\na=1\n");
    // Written elsewhere, the changes still count for the object's own file.
    EXPECT_EQ(m_prefs.FindSection("Loaded", false)->FindKey("changed", false)->ke_dirty,
              KEY_CHANGE);
}

TEST_F(PrefsSaveTest, OverwriteLayout) {
    m_prefs.SetAttr("A", "x", "1", true);
    m_prefs.AddSection("B");
    m_prefs.SetAttrWithoutKey("B", "bare", true);
    m_prefs.RemoveKey("B", "missing");
    EXPECT_TRUE(m_prefs.Save(path().c_str(), false, nullptr));
    EXPECT_EQ(read(), "\n[A]\n\nx=1\n\n[B]\n\nbare\n");
    PrefsC plain;
    plain.SetAttr("A", "x", "1", true);
    plain.AddSection("B");
    EXPECT_TRUE(plain.SaveOverwrite(path("plain.ini").c_str()));
    EXPECT_EQ(read("plain.ini"), "\n[A]\n\nx=1\n\n[B]\n\n");
}

TEST_F(PrefsSaveTest, SaveTargetsTheLoadedFileByDefault) {
    load("[A]\nx=1\n");
    m_prefs.SetAttr("A", "x", "2", true);
    EXPECT_TRUE(m_prefs.Save(nullptr, true, nullptr));
    EXPECT_EQ(read(), "[A]\nx=2\n");
    PrefsC unnamed;
    EXPECT_FALSE(unnamed.Save(nullptr, true, nullptr));
}

TEST_F(PrefsSaveTest, SavesLeaveNoTemporaryFilesAndKeepTheMode) {
    load("[A]\nx=1\n");
    ASSERT_EQ(::chmod(path().c_str(), 0640), 0);
    m_prefs.SetAttr("A", "x", "2", true);
    mergeSave();
    EXPECT_EQ(entries(), std::vector<std::string>{"test.ini"});
    EXPECT_EQ(modeOf(path()), 0640u);
    // A new file gets the mode that creating it would give.
    const mode_t mask = ::umask(022);
    EXPECT_TRUE(m_prefs.SaveOverwrite(path("new.ini").c_str()));
    ::umask(mask);
    EXPECT_EQ(modeOf(path("new.ini")), 0644u);
}

// What lies at the name is replaced, never followed, and a file of another
// user's lends the new file neither its owner nor its mode.
TEST_F(PrefsSaveTest, SavesReplaceWhatLiesAtTheNameAndTakeNobodysOwnership) {
    load("[A]\nx=1\n");
    m_prefs.SetAttr("A", "x", "2", true);
    ASSERT_TRUE(cmntest::writeFile(path("victim"), "keep"));
    ASSERT_EQ(::symlink(path("victim").c_str(), path("link.ini").c_str()), 0);
    EXPECT_TRUE(m_prefs.SaveOverwrite(path("link.ini").c_str()));
    EXPECT_EQ(cmntest::readFile(path("victim")), "keep");
    struct stat st;
    ASSERT_EQ(::lstat(path("link.ini").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file to uid 65534";
    ASSERT_TRUE(cmntest::writeFile(path("theirs.ini"), "[A]\n"));
    ASSERT_EQ(::chown(path("theirs.ini").c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(path("theirs.ini").c_str(), 04777), 0);
    const mode_t mask = ::umask(022);
    EXPECT_TRUE(m_prefs.SaveOverwrite(path("theirs.ini").c_str()));
    ::umask(mask);
    ASSERT_EQ(::stat(path("theirs.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
}

TEST_F(PrefsSaveTest, FailedSavesLeaveTheOldFileAndTheChanges) {
    load("[A]\nx=1\n");
    m_prefs.SetAttr("A", "x", "2", true);
    const size_t before = getErrBuf(2)->count();
    // The target is a directory with something in it: the rename fails.
    const std::string dir = path("dir.ini");
    ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
    ASSERT_TRUE(cmntest::writeFile(dir + "/keep", "k"));
    EXPECT_FALSE(m_prefs.Save(dir.c_str(), true, path().c_str()));
    // The input cannot be read (a directory): no truncated copy replaces it.
    const FileNameC unreadable = nameOf(dir);
    const FileNameC out = nameOf(path("out.ini"));
    EXPECT_FALSE(m_prefs.SaveMergeAs(&unreadable, &out));
    // No directory to write the temporary file in.
    EXPECT_FALSE(m_prefs.SaveOverwrite(path("no/such/dir.ini").c_str()));
    EXPECT_EQ(getErrBuf(2)->count(), before);
    EXPECT_EQ(read(), "[A]\nx=1\n");
    EXPECT_EQ(cmntest::readFile(dir + "/keep"), "k");
    EXPECT_EQ(entries().size(), 2u);  // test.ini and dir.ini
    EXPECT_EQ(m_prefs.FindSection("A", false)->FindKey("x", false)->ke_dirty, KEY_CHANGE);
    EXPECT_EQ(mergeSave(), "[A]\nx=2\n");
}

}  // namespace
