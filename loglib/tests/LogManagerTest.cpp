// test-unit: alone (file-local names shared with other tests)
// The log manager over the real file logger in a directory of the build
// tree: level filters, LogModules, LogFlags, catalogue texts, results after
// SuppressLogging and reference counts.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "common/testsupport/Regex.h"

#include "common/comlib/JexStringTC.h"
#include "common/error/tests/tools/CatalogWriter.h"
#include "common/file/DynLoadC.h"
#include "loglib/tests/LogTestSupport.h"
#include "loglib/tests/adopter/Adopter.h"

namespace {

using namespace logtest;

const ErrorT c_text = 0xE0010001;

// The defaults let through every level from 'A' to 'z' and leave out the braced part of the line
// header, so a test names only what it varies.
VarsT fileLog(const TestDirT& p_Dir, const char* p_Level = "A-z", const char* p_Flags = "0") {
    return {{"LogFile", p_Dir.file("a.log")}, {"LogModules", "default"}, {"LogLevel", p_Level},
            {"LogFlags", p_Flags}};
}

struct LevelCaseT {
    const char* spec;
    int level;
    int sub;
    bool written;
};

TEST(LogManagerTest, LevelFilter) {
    // '@' and '{' are the characters just outside 'A' to 'z', and 32 is the first sub-level past
    // the valid 0 to 31. 'G' + 256 and sub-level 256 would pass as 'G' and 0 if they were cut to a
    // byte. In "A-G3" the digit limits only the upper end: F takes any sub-level, G only 3. An
    // empty specification lets nothing through.
    const LevelCaseT cases[] = {
        {"A-z", 'A', 0, true},   {"A-z", 'z', 31, true},  {"A-z", 'G', 5, true},
        {"A-z", '@', 0, false},  {"A-z", '{', 0, false},  {"A-z", 'G', 32, false},
        {"A-z", 'G', -1, false}, {"A-z", 'G' + 256, 0, false}, {"A-z", 'G', 256, false},
        {"G", 'G', 0, true},     {"G", 'G', 31, true},    {"G", 'H', 0, false},
        {"G2", 'G', 2, true},    {"G2", 'G', 0, false},   {"G2", 'G', 3, false},
        {"A-G3", 'A', 0, true},  {"A-G3", 'F', 31, true}, {"A-G3", 'G', 3, true},
        {"A-G3", 'G', 0, false}, {"A-G3", 'H', 0, false}, {"", 'G', 0, false},
    };
    for (const LevelCaseT& c : cases) {
        TestDirT dir;
        {
            LogEnvT env(fileLog(dir, c.spec));
            // A filtered entry is no failure: the result is 0 whether or not a line is written.
            EXPECT_EQ(0, log_LogManagerC::Instance().Log(c.level, c.sub, c_text, c_recText, "x"));
        }
        // The file is read only after the scope above has ended the logging environment.
        EXPECT_EQ(c.written ? 1u : 0u, lines(dir.file("a.log")).size())
            << c.spec << " " << c.level << "/" << c.sub;
    }
}

struct ModulesCaseT {
    const char* modules;
    size_t linesPerCall;
    size_t warnings;  // modules named in the file log as not loaded
};

TEST(LogManagerTest, LogModules) {
    // Names are trimmed of white space, empty ones are skipped, and a repeat in other letter case
    // adds no second logger. A module that cannot be loaded does not stop those after it. Its
    // warning reaches the file only if the file logger is also listed, so "/no/such/module.so"
    // alone leaves no lines.
    const ModulesCaseT cases[] = {
        {"default", 1, 0},  {"default;DEFAULT", 1, 0}, {"", 0, 0},
        {"default;", 1, 0}, {";;", 0, 0},              {" \tdefault\r\n", 1, 0},
        {"no_such_log_module.so;default", 1, 1},       {"/no/such/module.so", 0, 0},
    };
    for (const ModulesCaseT& c : cases) {
        TestDirT dir;
        {
            LogEnvT env({{"LogFile", dir.file("a.log")}, {"LogModules", c.modules}, {"LogLevel", "A-z"}});
            EXPECT_EQ(0, log_LogManagerC::Instance().Log('G', 0, c_text, c_recText, "one"));
            EXPECT_EQ(0, log_LogManagerC::Instance().Log('G', 0, c_text, c_recText, "two"));
        }
        // Two calls are made, but a warning is written once and not per call:
        // "no_such_log_module.so;default" gives 2 * 1 + 1 = 3 lines.
        EXPECT_EQ(2 * c.linesPerCall + c.warnings, lines(dir.file("a.log")).size()) << "[" << c.modules << "]";
    }
}

struct FlagsCaseT {
    const char* flags;
    const char* pattern;  // of the part between "] " and the message
};

TEST(LogManagerTest, LogFlagsShapeTheHeader) {
    // The value is a set of bits: 1 adds the whole number, 2 the U and K times, and 3 both, joined
    // by a colon. An empty value acts as 1, "3abc" counts as 3 by its leading digits, and "none"
    // counts as 0. The value 4 selects neither part but is not 0, so the braces appear empty.
    const FlagsCaseT cases[] = {
        {"0", ""},
        {"1", "\\{[0-9]+\\} "},
        {"", "\\{[0-9]+\\} "},
        {"2", "\\{[0-9]+\\.[0-9]{3}U\\+[0-9]+\\.[0-9]{3}K\\} "},
        {"3", "\\{[0-9]+: [0-9]+\\.[0-9]{3}U\\+[0-9]+\\.[0-9]{3}K\\} "},
        {"3abc", "\\{[0-9]+: [0-9]+\\.[0-9]{3}U\\+[0-9]+\\.[0-9]{3}K\\} "},
        {"4", "\\{\\} "},
        {"none", ""},
    };
    for (const FlagsCaseT& c : cases) {
        TestDirT dir;
        {
            LogEnvT env(fileLog(dir, "A-z", c.flags));
            log_LogManagerC::Instance().Log('G', 0, c_text, c_recText, "msg");
        }
        const std::vector<std::string> got = lines(dir.file("a.log"));
        ASSERT_EQ(1u, got.size()) << c.flags;
        // regex_match has to cover the whole line, so any extra text in the header or after the
        // message fails the case.
        EXPECT_TRUE(std::regex_match(got[0], std::regex(std::string("\\[.*\\(G, 0\\)\\] ") + c.pattern + "msg")))
            << c.flags << ": " << got[0];
    }
}

TEST(LogManagerTest, TextsAreLoggedAsTheyStand) {
    TestDirT dir;
    {
        LogEnvT env(fileLog(dir));
        log_LogManagerI& log = log_LogManagerC::Instance();
        char text[] = "100% of %1$s and %d";
        // This form takes no arguments, so its percent sequences must not be formatted; doing so
        // would read arguments nobody passed. The entry goes out as level G, sub-level 0.
        EXPECT_EQ(0, log.Log(text));
        // Here the record is a format: only the part after its last \001 reaches the log, with
        // both arguments filled in.
        EXPECT_EQ(0, log.Log('P', 2, 1, 1, "\001\001i\001%1$s has %2$d", "disk", 3));
    }
    const std::vector<std::string> got = lines(dir.file("a.log"));
    ASSERT_EQ(2u, got.size());
    EXPECT_EQ("100% of %1$s and %d", body(got[0]));
    EXPECT_NE(std::string::npos, got[0].find("(G, 0)]"));
    EXPECT_EQ("disk has 3", body(got[1]));
    EXPECT_NE(std::string::npos, got[1].find("(P, 2)]"));
}

TEST(LogManagerTest, SuppressedLoggingWritesNothing) {
    TestDirT dir;
    {
        LogEnvT env(fileLog(dir));
        log_LogManagerI& log = log_LogManagerC::Instance();
        // From here on the Log forms report success and drop the entry, while LogVA and
        // GetTextForResult return the failure 0x80000001. Callers that merely log therefore need
        // no check for suppression.
        EXPECT_EQ(0, log.SuppressLogging());
        EXPECT_EQ(nullptr, log_LogManagerC::GetMsgCat());
        EXPECT_EQ(0, log.Log('G', 0, 1, 1, c_recText, "x"));
        EXPECT_EQ(0, log.Log('G', 0, c_text, c_recText, "x"));
        char text[] = "x";
        EXPECT_EQ(0, log.Log(text));
        va_list none;
        // LogVA needs a started va_list, which only a variadic function can make, hence the
        // lambda; p_Rec is its last named parameter, as va_start requires.
        auto viaVA = [&](const char* p_Rec, ...) {
            va_start(none, p_Rec);
            JexResultT r = log.LogVA('G', 0, 1, 1, p_Rec, none);
            va_end(none);
            return r;
        };
        EXPECT_EQ(toJexResult(0x80000001u), viaVA(c_recText, "x"));
        JexStringT out = nullptr;
        EXPECT_EQ(toJexResult(0x80000001u), log.GetTextForResult(c_text, &out));
    }
    EXPECT_EQ(0u, lines(dir.file("a.log")).size());
}

TEST(LogManagerTest, CatalogueTexts) {
    TestDirT dir;
    const std::string cat = dir.file("log.cat");
    // Messages 2 and 3 of set 1 shape the line itself: the first is the time format, where %%
    // yields the % of %Y, and the second is the layout, with time, level, sub-level and text as
    // arguments 1 to 4. The first entry logged below becomes "<disk sda is full|G|1|YYYY>", with
    // the year in the last place.
    ASSERT_TRUE(errtest::writeCatalog(
        cat, {{1, 2, errtest::record({"", "i", "%%Y"})},
              {1, 3, errtest::record({"", "i", "<%4$s|%2$c|%3$d|%1$s>"})},
              {5, 7, errtest::record({"", "w", "disk %1$s is full"})},
              // other conversions than the default record: what is read
              // from the arguments still follows the default record
              {5, 8, errtest::record({"", "i", "%1$d and %2$s and %3$s"})}}));
    VarsT vars = fileLog(dir);
    vars.push_back({"LogMsgCatPath", cat});
    {
        LogEnvT env(vars);
        log_LogManagerI& log = log_LogManagerC::Instance();
        // The catalogue's text for set 5, message 7 replaces the default record passed here, while
        // the argument still comes from the call.
        log.Log('G', 1, 5, 7, "\001\001e\001default %1$s", "sda");
        log.Log('G', 1, 5, 8, "\001\001i\001%1$s", "text");
        // Message 9 is missing from the catalogue, so the default record supplies the text; the
        // catalogue's line layout still applies.
        log.Log('G', 1, 5, 9, "\001\001i\001not in the catalogue %1$s", "ok");
        JexStringT out = nullptr;
        // The code carries the set in its upper half and the message in its low 16 bits:
        // 0xE0050007 is set 5, message 7. There are no arguments to fill in, so %1$s stays in the
        // text. The caller owns the returned string and must free it.
        EXPECT_EQ(0, log.GetTextForResult(toJexResult(0xE0050007u), &out));
        EXPECT_STREQ("disk %1$s is full", out);
        JexStringTC::FreeJexStringT(out);
        // 0x63 is message 99, which the catalogue lacks. That is still a success, with an empty
        // string that is freed like any other; only the null output pointer below is an error.
        EXPECT_EQ(0, log.GetTextForResult(toJexResult(0xE0050063u), &out));
        EXPECT_STREQ("", out);
        JexStringTC::FreeJexStringT(out);
        EXPECT_EQ(toJexResult(0x80000001u), log.GetTextForResult(0, nullptr));
    }
    const std::vector<std::string> got = lines(dir.file("a.log"));
    ASSERT_EQ(3u, got.size());
    EXPECT_TRUE(std::regex_match(got[0], std::regex("<disk sda is full\\|G\\|1\\|[0-9]{4}>"))) << got[0];
    // Only the start of the line is checked, so the text produced for mismatched conversions is
    // left open.
    EXPECT_EQ(0u, got[1].find("<")) << got[1];
    EXPECT_TRUE(std::regex_match(got[2], std::regex("<not in the catalogue ok\\|G\\|1\\|[0-9]{4}>"))) << got[2];
}

TEST(LogManagerTest, CataloguePath) {
    TestDirT dir;
    struct PathCaseT {
        VarsT vars;
        std::string path;
    };
    // An absolute path is taken as it is and a relative one is placed in the system folder below
    // ProgramPath, with sxlog.cat as the name when none is set. Without ProgramPath a relative
    // name gives no path at all.
    const PathCaseT cases[] = {
        {{{"LogMsgCatPath", "/abs/x.cat"}, {"ProgramPath", "/opt/p"}}, "/abs/x.cat"},
        {{{"LogMsgCatPath", "sxtmsg.cat"}, {"ProgramPath", "/opt/p"}}, "/opt/p/system/sxtmsg.cat"},
        {{{"ProgramPath", "/opt/p"}}, "/opt/p/system/sxlog.cat"},
        {{{"LogMsgCatPath", "sxtmsg.cat"}}, ""},  // never the working directory
        {{}, ""},
    };
    for (const PathCaseT& c : cases) {
        LogEnvT env(c.vars);
        EXPECT_EQ(c.path, str(log_LogManagerC::GetMsgCatPath()));
    }
}

TEST(LogManagerTest, ReferenceCounts) {
    TestDirT dir;
    LogEnvT env(fileLog(dir));
    log_LogManagerI& log = log_LogManagerC::Instance();
    // Instance hands out the same object without counting a reference: after two calls AddRef
    // still goes from 1 to 2.
    EXPECT_EQ(&log, &log_LogManagerC::Instance());
    EXPECT_EQ(2u, log.AddRef());
    EXPECT_EQ(1u, log.Release());
    const JEXGUID* answered[] = {&IID_IUnknown, &IID_LogManager, &IID_JexSXLoggerI};
    for (const JEXGUID* iid : answered) {
        void* out = nullptr;
        // A successful query adds a reference the caller has to give back, so the Release below
        // returns to 1. All three identifiers yield the same address.
        EXPECT_EQ(0, log.QueryInterface(*iid, &out));
        EXPECT_EQ(static_cast<void*>(&log), out);
        EXPECT_EQ(1u, log.Release());
    }
    // Starting from a non-null pointer shows that a refused query clears the output.
    void* out = &dir;
    const JEXGUID other = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    EXPECT_EQ(toJexResult(0x80000003u), log.QueryInterface(other, &out));
    EXPECT_EQ(nullptr, out);

    // Adopted as a host's manager, released with all: down to 0.
    log.AddRef();
    log.AddRef();
    // The count stands at 3, the manager's own reference and the two just added, and true drops
    // them all at once. Keep this step last, as log has no reference left afterwards.
    log_LogManagerC::ReleaseInstance(true);
    EXPECT_EQ(nullptr, log_LogManagerC::GetMsgCat());
}

TEST(LogManagerTest, ALibraryAdoptsTheHostManager) {
    // The library's own copy of the runtime allocates as it starts; kept
    // mapped once the test lets it go, what it holds stays reachable.
    ASSERT_NE(nullptr, dlopen(LOG_TEST_ADOPTER, RTLD_NOW | RTLD_NODELETE)) << dlerror();
    // This handle is opened on the library already mapped above, so letting go of it does not
    // unmap the code.
    DynLoadC lib(s(LOG_TEST_ADOPTER), 0);
    ASSERT_TRUE(lib.Connected()) << DynLoadC::LastError();
    AdopterRunT run = reinterpret_cast<AdopterRunT>(lib.AddressOfProcedure("logAdopterRun"));
    ASSERT_NE(nullptr, run);
    TestDirT dir;
    {
        LogEnvT env(fileLog(dir));
        log_LogManagerI& host = log_LogManagerC::Instance();
        host.Log('G', 0, c_text, c_recText, "from the host");
        // The report starts zeroed, so a run that fills in nothing fails the checks below.
        AdopterReportT report{};
        run(&host, "from the library", &report);
        EXPECT_TRUE(report.m_sameManager);
        EXPECT_EQ(2u, report.m_countAfterAdopt) << "the library holds one reference while adopted";
        // A reference the library failed to return would make this 3.
        EXPECT_EQ(2u, host.AddRef()) << "and gives it back";
        host.Release();
        host.Log('G', 0, c_text, c_recText, "host again");
    }
    const std::vector<std::string> got = lines(dir.file("a.log"));
    // One file holding all three texts in order shows that the library logged through the host's
    // manager and that the host's logging still works after the library has let go.
    ASSERT_EQ(3u, got.size());
    EXPECT_EQ("from the host", body(got[0]));
    EXPECT_EQ("from the library", body(got[1]));
    EXPECT_EQ("host again", body(got[2]));
}

}  // namespace
