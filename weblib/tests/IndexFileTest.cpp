// test-unit: alone (file-local names shared with other tests)
// Contents index files: loading the header block and the body, saving,
// self-update marks, the format version, platform codes and the lists.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <string>

#include "common/string/api/Sys8C.h"
#include "envlib/env_EnvironmentI.h"
#include "sxklib/SXContextC.h"
#include "weblib/WebAppC.h"
#include "weblib/WebFileC.h"
#include "weblib/WebHdrC.h"
#include "weblib/tests/IndexTestSupport.h"
#include "weblib/tests/Reports.h"

namespace {

using webtest::linesOf;
using webtest::readFile;

StringC s(const char* t) { return StringC(t, StringC::CC_SYS8); }

class IndexFileTest : public ::testing::Test {
  protected:
    // Loads text as app/contents.sxc.
    WebStatusT load(WebAppC& app, const std::string& text) {
        m_dir.write("app/contents.sxc", text);
        return app.Load(m_dir.path().c_str(), "app", "contents.sxc");
    }
    std::string saved(WebAppC& app) {
        const std::string path = m_dir.path() + "/out.sxc";
        EXPECT_EQ(app.Save(path.c_str()), STATUS_OK);
        return readFile(path);
    }
    webtest::TempDirC m_dir;
};

TEST_F(IndexFileTest, HeaderBlockAndBody) {
    WebAppC app(0);
    ASSERT_EQ(load(app,
                   "Title: Editor\n; header comment\n#if OS == linux\nExecute: run.sh\n"
                   "Version: 2.1\n\n; body comment\n#if OS == linux\nFile: bin/ed; size=10\n"
                   "#endif\n   \n\nRegistry: x; key=a\n"),
              STATUS_OK);
    EXPECT_EQ(linesOf(app.FirstHeader()), "Title: Editor\nVersion: 2.1\n");
    EXPECT_EQ(linesOf(app.FirstItem()),
              "Execute: run.sh\n; body comment\n#if OS == linux\nFile: \"bin/ed\"; size = 10\n"
              "#endif\n\nRegistry: x; key = a\n");
    EXPECT_STREQ(app.FindHeader("title"), "Editor");
    EXPECT_EQ(app.BaseCacheDir(), m_dir.path());
    EXPECT_EQ(std::string(app.CacheDir()), m_dir.path() + "/app");
    EXPECT_EQ(saved(app),
              "Title: Editor\nVersion: 2.1\n\nExecute: run.sh\n; body comment\n#if OS == linux\n"
              "File: \"bin/ed\"; size = 10\n#endif\n\nRegistry: x; key = a\n");
}

TEST_F(IndexFileTest, NoHeadersMeansBadArg) {
    WebAppC app(0);
    EXPECT_EQ(load(app, "\nTitle: late\n"), STATUS_BAD_ARG);
    EXPECT_EQ(app.FirstItem(), nullptr);
    WebAppC missing(0);
    EXPECT_EQ(missing.Load(m_dir.path().c_str(), "none", "contents.sxc"), STATUS_BAD_ARG);
    EXPECT_TRUE(missing.flags & WebAppC::c_nChanged);
}

TEST_F(IndexFileTest, ContinuationsAndLineEnds) {
    WebAppC lf(0);
    ASSERT_EQ(load(lf, "Title: Line one \\\ntwo\nVersion: 1\n\nFile: a\n"), STATUS_OK);
    EXPECT_STREQ(lf.FindHeader("Title"), "Line one two");
    WebAppC crlf(0);
    ASSERT_EQ(load(crlf, "Title: Line one \\\r\ntwo\r\nVersion: 1\r\n\r\nFile: a\r\n"), STATUS_OK);
    EXPECT_EQ(saved(crlf), saved(lf));
    EXPECT_EQ(saved(lf).find('\r'), std::string::npos);
    WebAppC longLine(0);
    const std::string value(20000, 'v');
    ASSERT_EQ(load(longLine, "Title: " + value + "\n"), STATUS_OK);
    EXPECT_EQ(std::string(longLine.FindHeader("Title")), value);
}

TEST_F(IndexFileTest, TwoSavesAreByteIdentical) {
    WebAppC first(0);
    ASSERT_EQ(load(first, "Title: \"A b\"\nFormat: 5.1\n\n; c\n#if GUIType == motif\n"
                          "File: x y; size=3; MD5=abc; source=s\n#else\nIcon: I; group=g\n#endif\n"),
              STATUS_OK);
    const std::string once = saved(first);
    WebAppC second(0);
    ASSERT_EQ(load(second, once), STATUS_OK);
    EXPECT_EQ(saved(second), once);
}

TEST_F(IndexFileTest, ALineEndingInABackslashReadsBackAsItStands) {
    // Each body line's text ends in a backslash once read (a conditional
    // loses the blank behind it); the next line stays a line of its own.
    const char* const cases[] = {"#if a\\\t", "#if a\\ ", "; note \\\t", "#else \\\\\t"};
    for (const char* line : cases) {
        WebAppC first(0);
        ASSERT_EQ(load(first, std::string("Title: t\n\n") + line + "\nFile: next\n"), STATUS_OK)
            << line;
        const std::string items = linesOf(first.FirstItem());
        const std::string once = saved(first);
        WebAppC second(0);
        ASSERT_EQ(load(second, once), STATUS_OK) << line;
        EXPECT_EQ(linesOf(second.FirstItem()), items) << line;
        EXPECT_EQ(saved(second), once) << line;
        EXPECT_EQ(2, std::count(items.begin(), items.end(), '\n')) << items;
    }
}

TEST_F(IndexFileTest, SaveLeavesOutRedundantEntriesAndEscapesExpandedLines) {
    WebAppC app(0);
    ASSERT_EQ(load(app, "Title: t\n\nFile: keep\nFile: gone; redundant\n"), STATUS_OK);
    app.SetAppDir("/opt/app$1", nullptr);
    const std::string text = saved(app);
    EXPECT_EQ(text, "Title: t\nAppDir: set; directory = \"/opt/app$$1\"\n\nFile: keep\n");
}

TEST_F(IndexFileTest, SaveFailureLeavesTheOldFileWhole) {
    WebAppC app(0);
    ASSERT_EQ(load(app, "Title: t\n\nFile: a\n"), STATUS_OK);
    const std::string target = m_dir.write("ro/contents.sxc", "old contents\n");
    chmod((m_dir.path() + "/ro").c_str(), 0555);
    if (geteuid() != 0) {
        EXPECT_EQ(app.Save(target.c_str()), STATUS_BAD_DATA);
        EXPECT_EQ(readFile(target), "old contents\n");
    }
    chmod((m_dir.path() + "/ro").c_str(), 0755);
    EXPECT_EQ(app.Save((m_dir.path() + "/no/such/dir/x").c_str()), STATUS_BAD_DATA);
    ASSERT_EQ(app.Save(), STATUS_OK);
    EXPECT_EQ(readFile(m_dir.path() + "/app/contents.sxc"), "Title: t\n\nFile: a\n");
    WebAppC fresh(0);
    EXPECT_EQ(fresh.Save(), STATUS_BAD_ARG);
}

TEST_F(IndexFileTest, SelfUpdateMarks) {
    WebAppC byMark(0);
    ASSERT_EQ(load(byMark, "SelfUpdate: yes\nApplication: Suite.Tool\nSelfPatch: TRUE\n"), STATUS_OK);
    EXPECT_TRUE(byMark.flags & WebAppC::c_nSelfUpdate);
    EXPECT_TRUE(byMark.flags & WebAppC::c_nSelfPatch);
    EXPECT_STREQ(byMark.FindHeader("Application"), "Tool");
    WebAppC byTitle(0);
    ASSERT_EQ(load(byTitle, "Comment: self-update of the launcher\nTitle: SARNIX LAUNCHER\n"),
              STATUS_OK);
    EXPECT_TRUE(byTitle.flags & WebAppC::c_nSelfUpdate);
    WebAppC neither(0);
    ASSERT_EQ(load(neither, "SelfUpdate: maybe\nApplication: a.b\n"), STATUS_OK);
    EXPECT_FALSE(neither.flags & WebAppC::c_nSelfUpdate);
    EXPECT_STREQ(neither.FindHeader("Application"), "a.b");
}

TEST_F(IndexFileTest, FormatVersionCheck) {
    struct CaseT {
        const char* m_format;  // null: no header
        WebAppC::VersionCheckT m_result;
    };
    const CaseT cases[] = {
        {"5.2", WebAppC::VER_NEW_COMPAT}, {"6.0", WebAppC::VER_NEW_INCOMPAT},
        {"5.1", WebAppC::VER_OK},         {"4.9", WebAppC::VER_OK},
        {"5", WebAppC::VER_INVALID},      {nullptr, WebAppC::VER_INVALID},
        {"99999999999999999999.1", WebAppC::VER_INVALID},
    };
    for (const CaseT& c : cases) {
        WebAppC app(0);
        ASSERT_EQ(load(app, std::string("Title: t\n") +
                                (c.m_format != nullptr ? std::string("Format: ") + c.m_format + "\n"
                                                       : "")),
                  STATUS_OK);
        EXPECT_EQ(app.CheckVersion(nullptr), c.m_result) << (c.m_format ? c.m_format : "none");
    }
    EXPECT_STREQ(WebAppC::GetBackwardCompatibleVersion(), "2.02");
}

TEST(IndexPlatform, CodesFromTheTaskEnvironment) {
    env_EnvironmentI& env = SXContextC::Current().GetEnv();
    struct CaseT {
        const char* m_os;
        const char* m_version;
        const char* m_platform;
        const char* m_gui;
    };
    const CaseT cases[] = {
        {"linux", "", "linux", "motif"},        {"Plan9", "", "Plan9", "unknown"},
        {"WinNT", "5,0,0,0", "msw2000", "msw95"}, {"WinNT", "4,0,0,0", "mswnt40", "msw95"},
        {"Win95", "4,10,0,0", "msw98", "msw95"}, {"Win95", "", "msw95", "msw95"},
        {"OS/2", "", "os2", "pm"},
    };
    for (const CaseT& c : cases) {
        env.SetIfNotFixed(s("OS"), s(c.m_os));
        env.SetIfNotFixed(s("OSVERSION"), s(c.m_version));
        WebAppC app(0);
        EXPECT_STREQ(Sys8C(app.GetOS()).value(), c.m_platform) << c.m_os;
        EXPECT_STREQ(Sys8C(app.GetGUI()).value(), c.m_gui) << c.m_os;
    }
    env.Remove(s("OS"));
    env.Remove(s("OSVERSION"));
    WebAppC none(0);
    EXPECT_STREQ(Sys8C(none.GetOS()).value(), "");
    EXPECT_STREQ(Sys8C(none.GetGUI()).value(), "unknown");
}

TEST(IndexLists, AddFileRefusesADuplicateNameAndFindsItems) {
    WebAppC app(0);
    EXPECT_TRUE(app.AddFile(new WebFileC("File: a/b", &app, nullptr)));
    EXPECT_TRUE(app.flags & WebAppC::c_nChanged);
    EXPECT_FALSE(app.AddFile(new WebFileC("File: a/b; size=3", &app, nullptr)));
    EXPECT_FALSE(app.AddFile(nullptr));
    app.AddLine(new WebHdrC("Registry: x; root=HKLM; key=K; name=N"));
    app.AddLine(new WebHdrC("Group: Tools; location=Desktop"));
    app.AddLine(new WebHdrC("Service: svc; start=auto"));
    app.AddLine(new WebHdrC("InstExecute: first"));
    WebFileC probe("File: a/b", nullptr, nullptr);
    ASSERT_NE(app.FindItem(&probe), nullptr);
    WebFileC other("File: A/B", nullptr, nullptr);
    EXPECT_EQ(app.FindItem(&other), nullptr);  // file names compare bytes
    WebHdrC reg("Registry: y; root=hklm; key=k; name=n");
    reg.Calculate();
    EXPECT_NE(app.FindItem(&reg), nullptr);
    WebHdrC group("Group: TOOLS; location=desktop");
    group.Calculate();
    EXPECT_NE(app.FindItem(&group), nullptr);
    WebHdrC svc("SERVICE: svc; other=1");
    svc.Calculate();
    EXPECT_NE(app.FindItem(&svc), nullptr);
    WebHdrC inst("InstExecute: whatever");
    inst.Calculate();
    EXPECT_NE(app.FindItem(&inst), nullptr);
    WebHdrC uncalculated("Group: Tools; location=Desktop");
    WebLineC blank("", LINE_BLANK);
    EXPECT_EQ(app.FindItem(&blank), nullptr);
    WebLineC* first = app.FirstItem();
    app.Remove(first);
    EXPECT_NE(app.FirstItem(), first);
    delete first;
    app.AddLine(new WebHdrC("Title: last"));
}

}  // namespace
