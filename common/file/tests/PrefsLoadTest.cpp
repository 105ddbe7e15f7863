// PrefsC loading: the file format, bad lines, continuation, byte-order
// marks and failures that leave the object as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/cmnlib/tests/ExpectAssert.h"
#include "common/file/tests/PrefsTestUtil.h"

using prefstest::dump;

namespace {

class PrefsLoadTest : public prefstest::PrefsFixture {};

struct FormatCaseT {
    const char* m_what;
    const char* m_text;
    bool m_continuation;
    const char* m_expected;
};

TEST_F(PrefsLoadTest, FileFormat) {
    const FormatCaseT cases[] = {
        {"trimmed, last one wins in place", "[Main]\nKey = some value \nkey=other\n", false,
         "[Main]Key=other;"},
        {"indented comment", "[M]\n  ;word\na=1\n", false, "[M]a=1;"},
        {"hash line is bad", "[M]\n# note\na=1\n", false, "[M]a=1;"},
        {"header without bracket", "[M]\n[Other\na=1\n", false, "[M]a=1;"},
        {"blank header", "[M]\n[   ]\na=1\n", false, "[M]a=1;"},
        {"line beginning with =", "[M]\n=x\na=1\n", false, "[M]a=1;"},
        {"line without =", "[M]\nnothing\na=1\n", false, "[M]a=1;"},
        {"entry before any header", "a=0\n[M]\na=1\n", false, "[M]a=1;"},
        {"further = belong to the value", "[M]\na=b=c\n", false, "[M]a=b=c;"},
        {"empty value", "[M]\na=\n", false, "[M]a=;"},
        {"quotes are kept", "[M]\na=\"q\"\n", false, "[M]a=\"q\";"},
        {"text after the bracket", "[M] trailing\na=1\n", false, "[M]a=1;"},
        {"header name trimmed", "[  M  ]\na=1\n", false, "[M]a=1;"},
        {"repeated sections merge", "[A]\nx=1\n[B]\ny=2\n[a]\nz=3\n", false,
         "[A]x=1;z=3;[B]y=2;"},
        {"CR and CR LF end lines", "[M]\r\na=1\rb=2\r\n", false, "[M]a=1;b=2;"},
        {"continued with one backslash", "[M]\na=x\\\ny\n", true, "[M]a=xy;"},
        {"two backslashes end the line", "[M]\na=x\\\\\ny=2\n", true, "[M]a=x\\\\;y=2;"},
        {"three backslashes continue", "[M]\na=x\\\\\\\ny\n", true, "[M]a=x\\\\y;"},
        {"continued line at the end is lost", "[M]\nb=1\na=x\\", true, "[M]b=1;"},
        {"backslash kept without continuation", "[M]\na=x\\\n", false, "[M]a=x\\;"},
        {"the next line is trimmed", "[M]\na=x\\\n   y  \n", true, "[M]a=xy;"},
    };
    for (const FormatCaseT& c : cases) {
        PrefsC prefs;
        write(c.m_text);
        ASSERT_TRUE(prefs.Load(path().c_str(), false, c.m_continuation)) << c.m_what;
        EXPECT_EQ(dump(prefs), c.m_expected) << c.m_what;
    }
}

TEST_F(PrefsLoadTest, LoadedContentIsCleanAndNamed) {
    load("[M]\na=1\n");
    ASSERT_NE(m_prefs.sectlist_p, nullptr);
    EXPECT_EQ(m_prefs.sectlist_p->ps_dirty, SEC_CLEAN);
    EXPECT_EQ(m_prefs.sectlist_p->ps_sec_p->keylist_p->ke_dirty, KEY_CLEAN);
    EXPECT_STREQ(m_prefs.Name(), path().c_str());
}

TEST_F(PrefsLoadTest, StrictLoadOfABadLineLeavesTheObjectEmpty) {
    write("[M]\na=1\nbad line\nb=2\n");
    EXPECT_FALSE(m_prefs.Load(path().c_str(), true, false));
    EXPECT_EQ(dump(m_prefs), "");
    EXPECT_EQ(m_prefs.Name(), nullptr);
}

TEST_F(PrefsLoadTest, LoadReplacesTheWholeContent) {
    load("[A]\nx=1\n");
    m_prefs.SetAttr("B", "y", "2", true);
    load("[C]\nz=3\n");
    EXPECT_EQ(dump(m_prefs), "[C]z=3;");
}

TEST_F(PrefsLoadTest, FilesThatCannotBeReadLeaveTheObjectAsItWas) {
    load("[A]\nx=1\n");
    EXPECT_FALSE(m_prefs.Load(path("missing.ini").c_str(), false, false));
    EXPECT_FALSE(m_prefs.Load(nullptr, false, false));
    EXPECT_FALSE(m_prefs.Load("", false, false));
    // A directory opens but every read fails: that is no empty file.
    EXPECT_FALSE(m_prefs.Load(m_dir.path().c_str(), false, false));
    EXPECT_EQ(dump(m_prefs), "[A]x=1;");
    EXPECT_STREQ(m_prefs.Name(), path().c_str());
}

TEST_F(PrefsLoadTest, ByteOrderMarksSelectTheEncoding) {
    load("\xEF\xBB\xBF[M]\na=\xC3\xA4\n");
    EXPECT_EQ(dump(m_prefs), "[M]a=\xC3\xA4;");
    const char utf16[] = "\xFF\xFE[\0M\0]\0\n\0a\0=\0\xE4\0";
    load(std::string(utf16, sizeof(utf16) - 1));
    EXPECT_EQ(dump(m_prefs), "[M]a=\xC3\xA4;");
}

TEST_F(PrefsLoadTest, AttributeConversions) {
    load("[M]\nt=TRUE\nf=False\ny=yes\nn=NO\none=1\nhex=0x10\noct=010\nword=12abc\n");
    EXPECT_TRUE(m_prefs.GetBoolAttr("M", "t", false));
    EXPECT_FALSE(m_prefs.GetBoolAttr("M", "f", true));
    EXPECT_TRUE(m_prefs.GetBoolAttr("M", "y", false));
    EXPECT_FALSE(m_prefs.GetBoolAttr("M", "n", true));
    EXPECT_TRUE(m_prefs.GetBoolAttr("M", "one", true));
    EXPECT_FALSE(m_prefs.GetBoolAttr("M", "one", false));
    EXPECT_TRUE(m_prefs.GetBoolAttr("M", "missing", true));
    EXPECT_EQ(m_prefs.GetLongAttr("M", "hex", 0), 16);
    EXPECT_EQ(m_prefs.GetLongAttr("M", "oct", 0), 8);
    EXPECT_EQ(m_prefs.GetLongAttr("M", "word", 0), 12);
    EXPECT_EQ(m_prefs.GetLongAttr("M", "missing", -5), -5);
}

TEST_F(PrefsLoadTest, AnEmptyValueIsNoTruthValue) {
    // The C locale has empty yes and no words; they must not match "".
    load("[M]\nflag=\n");
    EXPECT_TRUE(m_prefs.GetBoolAttr("M", "flag", true));
    EXPECT_FALSE(m_prefs.GetBoolAttr("M", "flag", false));
}

}  // namespace

namespace {

TEST(PrefsAssertTest, LoadingTheObjectsOwnNameBreaksThePrecondition) {
    cmntest::TempDirT dir;
    const std::string file = dir.file("own.ini");
    ASSERT_TRUE(cmntest::writeFile(file, "[A]\nx=1\n"));
    cmntest::AssertRunT run = cmntest::runContinuingAssert([&] {
        PrefsC prefs;
        if (!prefs.Load(file.c_str(), false, false)) return 2;
        // The load frees the name it was given; going on, it still reads.
        return prefs.Load(prefs.Name(), false, false) && dump(prefs) == "[A]x=1;" ? 0 : 3;
    });
    EXPECT_TRUE(run.m_exited);
    EXPECT_EQ(run.m_answer, 0);
    EXPECT_NE(run.m_log.find("Assertion (filename_p != CurrentFileName_p) failed"),
              std::string::npos)
        << run.m_log;
}

TEST(PrefsAssertTest, UnknownMarksInAMergeAreBrokenInvariants) {
    cmntest::TempDirT dir;
    const std::string file = dir.file("marks.ini");
    ASSERT_TRUE(cmntest::writeFile(file, "[A]\nx=1\n[B]\ny=2\n"));
    cmntest::AssertRunT run = cmntest::runContinuingAssert([&] {
        PrefsC prefs;
        if (!prefs.Load(file.c_str(), false, false)) return 2;
        prefs.FindSection("A", false)->FindKey("x", false)->ke_dirty = static_cast<KeyStatusE>(3);
        prefs.sectlist_p->ps_next_p->ps_dirty = static_cast<SectionStatusE>(3);
        const FileNameC name = prefstest::nameOf(file);
        // Lines meeting an unknown mark are copied as they are.
        return prefs.SaveMerge(&name) && cmntest::readFile(file) == "[A]\nx=1\n[B]\ny=2\n" ? 0 : 3;
    });
    EXPECT_EQ(run.m_answer, 0);
    EXPECT_NE(run.m_log.find("Invalid key state encounted when merging pref file."),
              std::string::npos);
    EXPECT_NE(run.m_log.find("Invalid section state encounted when merging pref file."),
              std::string::npos);
}

TEST(PrefsTextTest, StripWSTrimsBothEnds) {
    StringC text(" \t a b \r\n", StringC::CC_ASCII);
    StripWS(&text);
    EXPECT_TRUE(text == StringC("a b", StringC::CC_ASCII));
    StripWS(nullptr);
}

}  // namespace
