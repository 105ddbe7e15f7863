// File entries: tags into flags and sizes, version checks and comparisons,
// versioning libraries, staging names, modification times and the audit.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "weblib/WebAppC.h"
#include "weblib/WebErrors.h"
#include "weblib/WebFileC.h"
#include "weblib/tests/IndexTestSupport.h"
#include "weblib/tests/RecordingLog.h"
#include "weblib/tests/Reports.h"

namespace {

// Builds file entries from index lines and checks what is derived from them: flags, sizes, version
// verdicts, staging names, times and the match with a file on disk. Comparisons run from the
// published entry, with the cached one passed to SameVersion, which logs the comparison and then
// its outcome. Entries that need a cache directory or a versioning library get a WebAppC; the
// others pass null. The two digests here just have to be 32 hex digits long and differ.
const char c_md5a[] = "0123456789abcdef0123456789abcdef";
const char c_md5b[] = "fedcba9876543210fedcba9876543210";

TEST(FileEntry, TagsGiveFlagsAndSizes) {
    struct CaseT {
        std::string m_line;
        uint32_t m_flags;
        int64_t m_size;
        int64_t m_xfer;
        std::vector<ErrorT> m_reports;
    };
    const std::string md5 = std::string("MD5=") + c_md5a;
    // Needed is dropped by redundant and by the action in the fifth row. The second row has size=0
    // with href, gzip and xfersize=9, yet ends up neither remote nor compressed and with transfer
    // size 0. An unreadable value is reported and leaves its default, but an href without a value
    // still sets the remote flag. Without a name the entry is not valid and even its size is
    // ignored.
    const CaseT cases[] = {
        {"File: bin/tool; size=100; " + md5 + "; href=pkg/tool; xfersize=40",
         WebFileC::c_nValid | WebFileC::c_nRemote | WebFileC::c_nNeeded, 100, 40, {}},
        {"File: bin/tool; size=0; MD5=d41d8cd98f00b204e9800998ecf8427e; href=x; encoding=gzip;"
         " xfersize=9",
         WebFileC::c_nValid | WebFileC::c_nNeeded, 0, 0, {}},
        {"File: a; encoding=zip", WebFileC::c_nValid | WebFileC::c_nNeeded, 0, 0,
         {c_errWebCannotRead}},
        {"File: a; encoding=gzip; redundant",
         WebFileC::c_nValid | WebFileC::c_nCompressed, 0, 0, {}},
        {"File: a; action=AUTHENTICODE; updateHref",
         WebFileC::c_nValid | WebFileC::c_nUpdateHref, 0, 0, {c_errWebCannotRead}},
        {"File: a; size=abc; href", WebFileC::c_nValid | WebFileC::c_nNeeded | WebFileC::c_nRemote,
         0, 0, {c_errWebCannotRead, c_errWebCannotRead}},
        {"File: a; size=99999999999999999999", WebFileC::c_nValid | WebFileC::c_nNeeded, 0, 0,
         {c_errWebCannotRead}},
        {"File: ; size=1", 0, 0, 0, {c_errWebNoName}},
    };
    for (const CaseT& c : cases) {
        // The constructor does the reporting, so the collector must be in place before the entry
        // is built.
        webtest::ReportsSeenC seen;
        WebFileC f(c.m_line.c_str(), nullptr, nullptr);
        EXPECT_EQ(f.flags, c.m_flags) << c.m_line;
        EXPECT_EQ(f.file_size, c.m_size) << c.m_line;
        EXPECT_EQ(f.xfer_size, c.m_xfer) << c.m_line;
        EXPECT_EQ(seen.codes(), c.m_reports) << c.m_line;
    }
    // The digest here has 36 digits; those past the 32nd are cut off.
    WebFileC withDigest(("File: a; " + md5 + "ffff; blocksize=512").c_str(), nullptr, nullptr);
    EXPECT_STREQ(withDigest.Digest(), c_md5a);
    EXPECT_EQ(withDigest.m_nBlockSize, 512u);
}

TEST(FileEntry, VersionTextChecks) {
    struct CaseT {
        const char* m_line;
        const char* m_text;  // null: nothing reported
    };
    // Without versionMethod the text is checked as Major.Minor, so the second dot of 5.1.2 is the
    // offending character. FreeForm, in either letter case, accepts 1.0a but not a tab, which the
    // quoted \t in the index line turns into. The WinPE row accepts x without a report.
    const CaseT cases[] = {
        {"File: f; version=5.1", nullptr},
        {"File: f; version=5.1.2", "Invalid character '.' in Major.Minor version of file \"f\""},
        {"File: f; version=abc", "Invalid character 'a' in Major.Minor version of file \"f\""},
        {"File: f; version=\"a\\tb\"; versionMethod=FreeForm",
         "Invalid character '\t' in FreeForm version of file \"f\""},
        {"File: f; version=1.0a; versionMethod=freeform", nullptr},
        {"File: f; version=x; versionMethod=WinPE", nullptr},
        {"File: f; version", "Cannot read version of item \"f\""},
    };
    for (const CaseT& c : cases) {
        webtest::ReportsSeenC seen;
        WebFileC f(c.m_line, nullptr, nullptr);
        if (c.m_text == nullptr) {
            EXPECT_TRUE(seen.all().empty()) << c.m_line;
        } else {
            ASSERT_EQ(seen.all().size(), 1u) << c.m_line;
            EXPECT_EQ(seen.all()[0].m_text, c.m_text) << c.m_line;
        }
    }
}

TEST(FileEntry, MajorMinorGrid) {
    using F = WebFileC;
    struct CaseT {
        const char* m_cached;
        const char* m_published;
        F::MD5ComparisonResultT m_md5;
        BooleanT m_alterable;
        SxVersionComparisonT m_result;
    };
    // The major number decides first: 6.0 against 5.9 is a downgrade although 0 is less than 9. A
    // higher minor number alone is compatible, not an upgrade. With equal versions, differing
    // digests turn the result into an upgrade unless the file is alterable. Being alterable does
    // not help when both versions are null. A major number too large to hold does not count as the
    // higher one, so that row gives an upgrade, not a downgrade.
    const CaseT cases[] = {
        {"5.1", "6.0", F::MD5_COULD_NOT_COMPARE, 0, SX_VER_UPGRADE},
        {"5.1", "5.2", F::MD5_COULD_NOT_COMPARE, 0, SX_VER_COMPATIBLE},
        {"5.2", "5.1", F::MD5_COULD_NOT_COMPARE, 0, SX_VER_DOWNGRADE},
        {"6.0", "5.9", F::MD5_COULD_NOT_COMPARE, 0, SX_VER_DOWNGRADE},
        {"5.1", "5.1", F::MD5_COULD_NOT_COMPARE, 0, SX_VER_IDENTICAL},
        {"5.1", "5.1", F::MD5_DIFFERENT, 0, SX_VER_UPGRADE},
        {"x", "2.0", F::MD5_IDENTICAL, 0, SX_VER_IDENTICAL},
        {"5.1", "5.1", F::MD5_DIFFERENT, 1, SX_VER_IDENTICAL},
        {nullptr, nullptr, F::MD5_DIFFERENT, 1, SX_VER_UPGRADE},
        {"5", "5.0", F::MD5_IDENTICAL, 0, SX_VER_IDENTICAL},
        {"99999999999999999999999.1", "1.0", F::MD5_DIFFERENT, 0, SX_VER_UPGRADE},
    };
    for (const CaseT& c : cases) {
        EXPECT_EQ(F::CompareMajorMinorVersions(c.m_cached, c.m_published, c.m_md5, c.m_alterable),
                  c.m_result)
            << (c.m_cached ? c.m_cached : "null") << " " << (c.m_published ? c.m_published : "null");
    }
    // Free-form versions have no order, so the results here are identical or different. Equal text
    // still needs matching digests unless the file is alterable. A null published version passes
    // for an alterable file, but a null cached one does not.
    EXPECT_EQ(F::CompareFreeFormVersions("1.0a", "1.0b", F::MD5_IDENTICAL, 0), SX_VER_DIFFERENT);
    EXPECT_EQ(F::CompareFreeFormVersions("1.0a", "1.0a", F::MD5_DIFFERENT, 0), SX_VER_DIFFERENT);
    EXPECT_EQ(F::CompareFreeFormVersions("1.0a", "1.0a", F::MD5_IDENTICAL, 0), SX_VER_IDENTICAL);
    EXPECT_EQ(F::CompareFreeFormVersions("1.0a", "1.0a", F::MD5_DIFFERENT, 1), SX_VER_IDENTICAL);
    EXPECT_EQ(F::CompareFreeFormVersions("1", nullptr, F::MD5_DIFFERENT, 1), SX_VER_IDENTICAL);
    EXPECT_EQ(F::CompareFreeFormVersions(nullptr, "1", F::MD5_DIFFERENT, 1), SX_VER_DIFFERENT);
}

TEST(FileEntry, SameVersionLogsTheComparisonAndTheOutcome) {
    webtest::RecordingLogC log;
    WebFileC published((std::string("File: a; version=6.0; MD5=") + c_md5a).c_str(), nullptr,
                       nullptr);
    WebFileC cached((std::string("File: a; version=5.1; MD5=") + c_md5b).c_str(), nullptr, nullptr);
    EXPECT_EQ(published.SameVersion(&cached), SX_VER_UPGRADE);
    ASSERT_EQ(log.m_entries.size(), 2u);
    EXPECT_EQ(log.m_entries[0].m_code, c_msgWebCompareVersion);
    EXPECT_EQ(log.m_entries[0].m_text, "Compare version 6.0 (a) to 5.1 (a)");
    EXPECT_EQ(log.m_entries[0].m_level, 'G');
    EXPECT_EQ(log.m_entries[0].m_subLevel, 2);
    EXPECT_EQ(log.m_entries[1].m_text, "  Version 6.0 is NEWER than 5.1");
    log.m_entries.clear();
    WebFileC other("File: b; version=1.0", nullptr, nullptr);
    // The names differ, a against b, so the versions are not weighed: 6.0 over 1.0 would otherwise
    // be an upgrade.
    EXPECT_EQ(published.SameVersion(&other), SX_VER_ERROR);
    EXPECT_EQ(log.m_entries.back().m_code, c_msgWebVersionNoCompare);
    EXPECT_EQ(log.m_entries.back().m_text, "  Versions COULD NOT be compared");
    WebFileC remote("File: r; href=x; action=MRLINSTALL; version=1.0", nullptr, nullptr);
    WebFileC newer("File: r; version=9.0", nullptr, nullptr);
    // By number, 1.0 against a cached 9.0 would be a downgrade; the remote entry with action
    // MRLINSTALL gives an upgrade instead.
    EXPECT_EQ(remote.SameVersion(&newer), SX_VER_UPGRADE);
    struct AuditT {
        SxVersionComparisonT m_result;
        uint32_t m_code;
        const char* m_text;
    };
    // Audit logs the result it is handed and returns it unchanged without comparing again, which
    // is why 6.0 can be logged as older than 5.1.
    const AuditT audits[] = {
        {SX_VER_IDENTICAL, 0xE0020067u, "  Versions are the SAME"},
        {SX_VER_COMPATIBLE, 0xE0020068u, "  Versions are COMPATIBLE"},
        {SX_VER_DOWNGRADE, 0xE0020066u, "  Version 6.0 is OLDER than 5.1"},
        {SX_VER_DIFFERENT, 0xE0020069u, "  Versions are DIFFERENT"},
    };
    for (const AuditT& a : audits) {
        log.m_entries.clear();
        EXPECT_EQ(published.Audit(a.m_result, &cached), a.m_result);
        ASSERT_EQ(log.m_entries.size(), 1u);
        EXPECT_EQ(log.m_entries[0].m_code, a.m_code);
        EXPECT_EQ(log.m_entries[0].m_text, a.m_text);
    }
}

// Sets up a base directory whose system subdirectory holds the test libraries as name.so, and
// points VYRBASE at it. The library takes its answer from WEBTEST_VERSION_ANSWER and leaves its
// arguments in WEBTEST_VERSION_SEEN, so both directions pass through the environment of this
// process.
class VersionLibraryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_system = m_dir.path() + "/system";
        mkdir(m_system.c_str(), 0755);
        install(WEBTEST_ANSWER_LIB, "myvers");
        install(WEBTEST_NOSYM_LIB, "nosym");
        setenv("VYRBASE", m_dir.path().c_str(), 1);
        // TearDown does not clear this variable, so a value left by an earlier test would look
        // like a library call in this one.
        unsetenv("WEBTEST_VERSION_SEEN");
        m_app.SetBaseCacheDir("/cache");
    }
    void TearDown() override {
        unsetenv("VYRBASE");
        unsetenv("WEBTEST_VERSION_ANSWER");
    }
    void install(const char* from, const char* name) {
        const std::string to = m_system + "/" + name + ".so";
        m_dir.write("system/" + std::string(name) + ".so", webtest::readFile(from));
        // The mode matters: a library with mode 0777 is refused.
        chmod(to.c_str(), 0755);
    }
    // Compares a published 2.0 with a cached 1.0 whose digest differs, so the built-in rules alone
    // would give an upgrade and other results show the library's influence. A null answer leaves
    // the variable as it was. methodAfter receives the versionMethod tag as it stands after the
    // comparison.
    SxVersionComparisonT compare(const std::string& method, const char* answer,
                                 std::string* methodAfter = nullptr) {
        if (answer != nullptr) setenv("WEBTEST_VERSION_ANSWER", answer, 1);
        WebFileC f(("File: /opt/f; version=2.0; versionMethod=" + method + "; MD5=" + c_md5a)
                       .c_str(),
                   &m_app, nullptr);
        WebFileC cached((std::string("File: /opt/f; version=1.0; MD5=") + c_md5b).c_str(), nullptr,
                        nullptr);
        const SxVersionComparisonT r = f.SameVersion(&cached);
        if (methodAfter != nullptr) *methodAfter = f.GetTag("versionMethod");
        return r;
    }
    webtest::TempDirC m_dir;
    std::string m_system;
    WebAppC m_app{0};
    webtest::RecordingLogC m_log;
};

TEST_F(VersionLibraryTest, TheLibrarysAnswerIsTakenOrReplaced) {
    webtest::ReportsSeenC seen;
    std::string after;
    // Answer 3 is taken as a downgrade although 2.0 is above 1.0. The comparison also rewrites the
    // tag in lower case, which matches the installed file name.
    EXPECT_EQ(compare("MyVers", "3", &after), SX_VER_DOWNGRADE);
    EXPECT_EQ(after, "myvers");
    // The library is handed the file name, the cached version and the published version, in that
    // order.
    EXPECT_STREQ(getenv("WEBTEST_VERSION_SEEN"), "/opt/f|1.0|2.0");
    EXPECT_EQ(compare("myvers", "0"), SX_VER_UPGRADE);  // digests differ, not alterable
    // 7 is not an answer that can be used, so the result falls back to the built-in comparison, as
    // it does for 0.
    EXPECT_EQ(compare("myvers", "7"), SX_VER_UPGRADE);
    EXPECT_TRUE(seen.all().empty());
}

TEST_F(VersionLibraryTest, MissingLibraryOrSymbolIsAnError) {
    webtest::ReportsSeenC seen;
    EXPECT_EQ(compare("absent", "1"), SX_VER_ERROR);
    ASSERT_EQ(seen.all().size(), 1u);
    EXPECT_EQ(seen.all()[0].m_code, c_errWebNoVersionLib);
    // rfind with position 0 tests for a prefix; the loader's own text, which varies between
    // systems, follows the newline.
    EXPECT_EQ(seen.all()[0].m_text.rfind("Cannot load versioning library \"absent\":\n", 0), 0u);
    seen.clear();
    EXPECT_EQ(compare("nosym", "1"), SX_VER_ERROR);
    ASSERT_EQ(seen.all().size(), 1u);
    EXPECT_EQ(seen.all()[0].m_code, c_errWebNoVersionSymbol);
    EXPECT_EQ(seen.all()[0].m_text.rfind("Cannot find symbol \"SxCompareVersion\" in \"nosym\":\n", 0),
              0u);
    unsetenv("VYRBASE");
    seen.clear();
    EXPECT_EQ(compare("myvers", "1"), SX_VER_ERROR);
    // With VYRBASE unset the comparison fails without a report, unlike a library that cannot be
    // loaded.
    EXPECT_TRUE(seen.all().empty());
}

TEST_F(VersionLibraryTest, OnlyPlainNamesAndSafeFilesAreLoaded) {
    webtest::ReportsSeenC seen;
    // This copy sits one level above system, where ../x would find it, so the refusal below comes
    // from the name and not from a missing file.
    m_dir.write("x.so", webtest::readFile(WEBTEST_ANSWER_LIB));
    EXPECT_EQ(compare("\"../x\"", "1"), SX_VER_ERROR);
    EXPECT_EQ(compare("\"my-vers\"", "1"), SX_VER_ERROR);
    chmod((m_system + "/myvers.so").c_str(), 0777);
    EXPECT_EQ(compare("myvers", "1"), SX_VER_ERROR);
    // Restoring the mode leaves the relative base directory as the one reason for the next
    // failure.
    chmod((m_system + "/myvers.so").c_str(), 0755);
    setenv("VYRBASE", "relative/dir", 1);
    EXPECT_EQ(compare("myvers", "1"), SX_VER_ERROR);
    EXPECT_EQ(seen.codes(), std::vector<ErrorT>(4, c_errWebNoVersionLib));
    // The variable is still unset, so none of the four attempts got as far as calling the library.
    EXPECT_STREQ(getenv("WEBTEST_VERSION_SEEN") != nullptr ? "seen" : "none", "none");
}

TEST(FileEntry, StagingNames) {
    WebFileC f("File: a", nullptr, nullptr);
    f.SetStageName("/tmp/stg0001/pkgstg12.dat");
    // The stg in the file name becomes stz, while the one in the directory name stays.
    EXPECT_STREQ(f.m_sZipStageName, "/tmp/stg0001/pkgstz12.dat");
    f.SetStageName("/tmp/data/stgx");
    // No compressed name is made for this path, and the one from the previous call must not
    // linger.
    EXPECT_EQ(f.m_sZipStageName, nullptr);
    f.SetStageName(nullptr);
    EXPECT_EQ(f.m_sStageName, nullptr);
}

TEST(FileEntry, StripAppName) {
    // Trailing dots are dropped before the part after the last dot is taken, so a.b.. gives b.
    // Null gives an empty string, not null, and the caller frees the result with delete[].
    const std::pair<const char*, const char*> cases[] = {
        {"a.b.Launcher", "Launcher"}, {"a.b..", "b"}, {"...", ""}, {"", ""}, {nullptr, ""},
        {"plain", "plain"}};
    for (const auto& c : cases) {
        std::unique_ptr<char[]> out(WebFileC::StripAppName(c.first));
        EXPECT_STREQ(out.get(), c.second) << (c.first ? c.first : "null");
    }
}

TEST(FileEntry, LastModInTwoZones) {
    setenv("TZ", "America/New_York", 1);
    tzset();
    WebFileC local("File: a; modDate=2004-2-29; modTime=13:05:00", nullptr, nullptr);
    // Eastern standard time is five hours behind UTC, so this value is 18000 seconds above the UTC
    // reading below. The date also covers a leap day.
    EXPECT_EQ(local.LastMod(), 1078077900LL);  // 18:05 UTC
    WebFileC utc("File: a; modDate=2004-2-29; modTime=13:05:00", nullptr, nullptr);
    // The flag is set after construction and still counts, because the time is worked out when
    // LastMod is called.
    utc.flags |= WebFileC::c_nUTCTime;
    EXPECT_EQ(utc.LastMod(), 1078059900LL);
    WebFileC missing("File: a; modDate=2004-2-29", nullptr, nullptr);
    EXPECT_EQ(missing.LastMod(), -1);
    WebFileC bad("File: a; modDate=2004-x-29; modTime=1:2:3", nullptr, nullptr);
    EXPECT_EQ(bad.LastMod(), -1);
    unsetenv("TZ");
    // The C library picks up a changed TZ through tzset, so later tests would otherwise still run
    // in New York time.
    tzset();
}

TEST(FileEntry, RightFileAndDigests) {
    webtest::TempDirC dir;
    const std::string path = dir.write("app/data.bin", "hello");
    WebAppC app(0);
    // Directory and application name together give the folder that relative file names resolve to,
    // here app below the temporary directory.
    app.OpenIndex(dir.path().c_str(), "app", "none");
    WebFileC missing("File: gone; size=5", &app, nullptr);
    EXPECT_FALSE(missing.RightFile(nullptr));
    WebFileC sized("File: data.bin; size=5", &app, nullptr);
    EXPECT_EQ(std::string(sized.FullName()), path);
    EXPECT_TRUE(sized.RightFile(nullptr));
    WebFileC wrong("File: data.bin; size=6", &app, nullptr);
    EXPECT_FALSE(wrong.RightFile(nullptr));
    WebFileC digest("File: data.bin; size=5; checkMD5; MD5=5d41402abc4b2a76b9719d911017c592", &app,
                    nullptr);
    EXPECT_TRUE(digest.RightFile(nullptr));
    WebFileC badDigest(("File: data.bin; size=5; checkMD5; MD5=" + std::string(c_md5a)).c_str(),
                       &app, nullptr);
    EXPECT_FALSE(badDigest.RightFile(nullptr));
    WebFileC alterable(("File: data.bin; size=5; checkMD5; alterable; MD5=" + std::string(c_md5a))
                           .c_str(),
                       &app, nullptr);
    // For an alterable file the wrong digest is forgiven as long as the size of 5 matches.
    EXPECT_TRUE(alterable.RightFile(nullptr));
    alterable.SetStageName(path.c_str());
    // The stage name points at the same file, so the size still matches; for a staged copy the
    // digest counts even if the entry is alterable.
    EXPECT_FALSE(alterable.RightFile(nullptr));
    EXPECT_EQ(digest.CompareMD5(&badDigest), WebFileC::MD5_DIFFERENT);
    EXPECT_EQ(digest.CompareMD5(&digest), WebFileC::MD5_IDENTICAL);
    // sized has no MD5 tag, and a missing digest counts as not comparable rather than as
    // different.
    EXPECT_EQ(digest.CompareMD5(&sized), WebFileC::MD5_COULD_NOT_COMPARE);
    EXPECT_EQ(digest.CompareMD5(nullptr), WebFileC::MD5_COULD_NOT_COMPARE);
}

// Write leaves the source tag out of the output. The line kept in memory still has it, moved
// behind the other tags.
TEST(FileEntry, WriteMovesSourceLast) {
    WebFileC f("File: a; source=s; size=1", nullptr, nullptr);
    char* buf = nullptr;
    size_t size = 0;
    FILE* fp = open_memstream(&buf, &size);
    ASSERT_TRUE(f.Write(fp, '\n'));
    // The buffer and its size are final once the stream is closed; the buffer is then the caller's
    // to free.
    fclose(fp);
    EXPECT_EQ(std::string(buf, size), "File: a; size = 1\n");
    free(buf);
    EXPECT_STREQ(f.Line(), "File: a; size = 1; source = s");
    EXPECT_EQ(WebSalesAgentFileC("SAFile: x", nullptr, nullptr).WebFileType(),
              WebFileC::SALES_AGENT_FILE);
    EXPECT_EQ(WebInstallFileC("InstFile: x", nullptr, nullptr).WebFileType(),
              WebFileC::INSTALL_FILE);
}

}  // namespace
