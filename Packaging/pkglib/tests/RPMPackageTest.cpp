// The rpm reader: listing output as fixtures, and the real rpm over a
// private database built in the test (packages made with rpmbuild and
// recorded with --justdb, which the readers are pointed at).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Packaging/pkglib/PackageListingCacheC.h"
#include "Packaging/pkglib/PackageUtilC.h"
#include "Packaging/pkglib/PkgErrors.h"
#include "Packaging/pkglib/RPMPackageInfoC.h"
#include "Packaging/pkglib/RPMPackageListerC.h"
#include "Packaging/pkglib/UTF8MemoryStreamC.h"
#include "Packaging/pkglib/tests/PkgTestSupport.h"
#include "Packaging/pkglib/tests/RPMTestDatabase.h"
#include "common/file/FileNameC.h"
#include "common/testsupport/ErrBufFixture.h"
#include "common/testsupport/RunTool.h"

using namespace pkgtest;
using testsupport::runTool;

namespace {

// A byte that none of the expected fields contains, so a summary or vendor with spaces, '%' or ';'
// in it still reads as one field.
const std::string c_sep = "\x1f";

// The separator goes before each field but the first, so {"a", "b"} gives a, one separator, b,
// with none at the end that would count as an extra empty field.
std::string join(const std::vector<std::string>& fields) {
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i) line += (i ? c_sep : "") + fields[i];
    return line;
}

TEST(RPMPackageListerTest, QueryFormatAsksTheRequiredTagsOrAllOfThem) {
    // Set by each call to the number of tags asked for; the reader needs it to tell a record line
    // from other lines.
    size_t fields = 0;
    // In a query format a doubled percent sign prints as one, so the end line asked for here comes
    // out half as long, as it stands in the fixture of the next test.
    EXPECT_EQ(join({"%{NAME}", "%{EPOCH}", "%{VERSION}", "%{RELEASE}", "%{ARCH}", "%{INSTALLTIME}"}) +
                  "\n%%%%%%%%%%%%%%%%%%%%EOP\n",
              str(RPMPackageListerC::QueryFormat(0, fields)));
    EXPECT_EQ(6u, fields);
    // Flags 3 add three tags and the bracketed part, which rpm repeats for each file name and so
    // prints one path a line between the record line and the end line.
    EXPECT_EQ(join({"%{NAME}", "%{EPOCH}", "%{VERSION}", "%{RELEASE}", "%{ARCH}", "%{INSTALLTIME}",
                    "%{VENDOR}", "%{SUMMARY}", "%{SIZE}"}) +
                  "\n[%{FILENAMES}\n]%%%%%%%%%%%%%%%%%%%%EOP\n",
              str(RPMPackageListerC::QueryFormat(3, fields)));
    EXPECT_EQ(9u, fields);
}

// Feeds made-up rpm output straight into the lister's members, so the parser is tested without
// startEnum and without rpm installed.
TEST(RPMPackageListerTest, RecordsFromListingOutput) {
    RPMPackageListerC lister(s("RPM"));
    PackageInfoC* p = nullptr;
    getErrBuf(2)->reset();
    EXPECT_EQ(c_errPkgNoList, lister.getNext(p)) << "before any listing";
    EXPECT_EQ(1u, getErrBuf(2)->count());
    // Drops the error of the call without a listing, so that the count of 0 at the end speaks only
    // for the parsing.
    getErrBuf(2)->reset();

    // These are normally the result of starting a listing. The tag count must be the 9 that
    // QueryFormat(3) reports, since it decides which fixture lines are records.
    lister.m_Flags = 3;
    lister.m_TagCount = 9;
    lister.m_ListOutput = new UTF8MemoryStreamC;
    // Two good records with rubbish between them: a line without separators, and a line of 2
    // fields instead of 9. The first path list ends in the single byte E9, which is not valid
    // UTF-8 before a line end.
    fill(*lister.m_ListOutput,
         join({"bash", "(none)", "4.1.2", "15.el6", "x86_64", "1400000000", "(NONE)", "(none)", "12"}) +
             "\n/bin/bash\n/usr/share/doc/b\xE9\n%%%%%%%%%%EOP\n"
             "a stray line\n" +
             join({"short", "1"}) + "\n" +
             join({"z", "2", "1.0", "1", "noarch", "7", "V; W", "50% off", "0"}) +
             "\n(contains no files)\n%%%%%%%%%%EOP\n");
    ASSERT_EQ(0, lister.getNext(p));
    EXPECT_EQ("bash", str(p->getName()));
    EXPECT_EQ("4.1.2-15.el6", str(p->getVersion().asString(true))) << "(none) is no epoch";
    EXPECT_EQ("x86_64", str(p->getArch()));
    EXPECT_EQ(1400000000, p->getInstallDate());
    EXPECT_FALSE(p->isProperty(s("Publisher"))) << "a vendor of (none) sets nothing";
    EXPECT_EQ("(none)", str(p->getProperty(s("Summary")))) << "stored as printed";
    EXPECT_EQ("12", str(p->getProperty(s("Size"))));
    ASSERT_TRUE(p->isFileListComplete());
    ASSERT_EQ(2u, p->m_FileList.size());
    // Byte E9 is U+00E9 in ISO-8859-1, which is C3 A9 in UTF-8.
    EXPECT_EQ("/usr/share/doc/b\xC3\xA9", str(p->m_FileList[1])) << "a line not in UTF-8 is ISO-8859-1";

    // The stray line and the two-field line are passed over without a record or an error, so the
    // second call already gives z.
    ASSERT_EQ(0, lister.getNext(p));
    EXPECT_EQ("z", str(p->getName()));
    EXPECT_EQ("2:1.0-1", str(p->getVersion().asString(true)));
    EXPECT_EQ("V; W", str(p->getProperty(s("Publisher"))));
    EXPECT_EQ("50% off", str(p->getProperty(s("Summary"))));
    // The "(contains no files)" line makes the list complete but empty, which differs from a list
    // that was not asked for.
    EXPECT_TRUE(p->isFileListComplete());
    EXPECT_EQ(0u, p->m_FileList.size());

    // The end clears the caller's pointer, and asking again gives the same result without
    // recording an error.
    EXPECT_EQ(c_errPkgListEnd, lister.getNext(p));
    EXPECT_EQ(nullptr, p);
    EXPECT_EQ(c_errPkgListEnd, lister.getNext(p));
    EXPECT_EQ(0u, getErrBuf(2)->count());
}

// The expected values come from reading the name from its right end: architecture, release,
// version, and what is left is the name. That is why the dash in lib-foo stays in the name. The
// folder is ignored, and the extension matches in capitals too.
TEST(RPMPackageInfoTest, PackageFileNamesGiveNameVersionAndArchitecture) {
    RPMPackageInfoC record(s("RPM"));
    EXPECT_EQ(0, record.setFromPackagePath(FileNameC(s("/pool/bash-4.1.2-15.el6.x86_64.rpm"))));
    EXPECT_EQ("bash", str(record.getName()));
    EXPECT_EQ("4.1.2-15.el6", str(record.getVersion().asString(true)));
    EXPECT_EQ("x86_64", str(record.getArch()));
    EXPECT_EQ(0, record.setFromPackagePath(FileNameC(s("lib-foo-1.0-1.noarch.RPM"))));
    EXPECT_EQ("lib-foo", str(record.getName()));

    // In turn: no version or architecture, one dash where two are needed, an empty name, and
    // another extension. Each must leave the record as the last good path set it.
    for (const char* bad : {"foo.rpm", "/x/a-1.noarch.rpm", "-1-2.x.rpm", "bash-1-2.x86_64.deb"}) {
        getErrBuf(2)->reset();
        EXPECT_EQ(c_errPkgPathPattern, record.setFromPackagePath(FileNameC(s(bad)))) << bad;
        EXPECT_EQ("lib-foo", str(record.getName())) << "unchanged after " << bad;
        ASSERT_EQ(1u, getErrBuf(2)->count());
        // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole string is kept.
        // With one, "/x/a-1.noarch.rpm" becomes "a-1.noarch.rpm", the form the message must quote.
        const std::string base = std::string(bad).substr(std::string(bad).rfind('/') + 1);
        EXPECT_NE(std::string::npos, str(getErrBuf(2)->get(0)->message()).find("'" + base + "'"));
    }
    getErrBuf(2)->reset();
}

// The private rpm database of RPMTestDatabaseT, built once for the suite.
class RPMDatabaseTest : public testsupport::ErrBufFixture {
protected:
    // gtest calls this for each suite, and a fixture derived from this one is a suite of its own.
    // RPMForeignHomeTest therefore builds a second database after the first was torn down.
    static void SetUpTestSuite() { s_Db = new RPMTestDatabaseT; }
    static void TearDownTestSuite() {
        delete s_Db;
        s_Db = nullptr;
    }
    void SetUp() override {
        ErrBufFixture::SetUp();
        // A fatal failure here makes gtest skip the test body, so no test reads a half-built
        // database.
        ASSERT_TRUE(s_Db->ready()) << "the test database could not be built";
    }
    // The caller deletes the record. A null version leaves the version unset, which makes the
    // queries cover all installed instances of the name.
    static RPMPackageInfoC* record(const char* name, const char* version) {
        RPMPackageInfoC* r = new RPMPackageInfoC(s("RPM"));
        r->setName(s(name));
        if (version != nullptr) r->setVersion(s(version));
        return r;
    }

    static RPMTestDatabaseT* s_Db;
};

RPMTestDatabaseT* RPMDatabaseTest::s_Db = nullptr;

TEST_F(RPMDatabaseTest, ListingHoldsEveryPackageWithItsFieldsAndFiles) {
    // The type is given in lower case here and in capitals in the other tests; both must give the
    // rpm lister.
    PackageListerC* lister = PackageListerC::NewPackageLister(s("rpm"), 3);
    ASSERT_EQ(0, lister->startEnum());
    // A multiset would show a package listed twice, which a set would hide. The maps below are
    // keyed by name alone, so the two tinyc instances share an entry there.
    std::multiset<std::string> versions;
    std::map<std::string, std::map<std::string, std::string>> properties;
    std::map<std::string, std::vector<std::string>> files;
    PackageInfoC* p = nullptr;
    ErrorT r;
    while ((r = lister->getNext(p)) == 0) {
        const std::string name = str(p->getName());
        versions.insert(name + " " + str(p->getVersion().asString(true)) + " " + str(p->getArch()));
        // The database notes its time just before the install command, so the install dates lie
        // between that and now; 5 seconds are allowed on both sides.
        EXPECT_GE(p->getInstallDate(), s_Db->installTime() - 5);
        EXPECT_LE(p->getInstallDate(), time(nullptr) + 5);
        EXPECT_TRUE(p->isFileListComplete());
        StringC key, value;
        p->startPropertyEnum();
        while (p->nextPropertyEnum(key, value)) properties[name][str(key)] = str(value);
        for (size_t i = 0; i < p->m_FileList.size(); ++i) files[name].push_back(str(p->m_FileList[i]));
    }
    // The loop stops on any non-zero result, so this tells the normal end from a listing that
    // broke off.
    EXPECT_EQ(c_errPkgListEnd, r);
    delete lister;
    EXPECT_EQ((std::multiset<std::string>{"tinya 4:1.2-3 noarch", "tinyb 0.1-1 noarch",
                                          "tinyc 1.0-1 noarch", "tinyc 2.0-1 noarch"}),
              versions);
    // The spec file says "%%", which rpmbuild turns into one '%'. The size is that of the one
    // file, "hi" and a line end, 3 bytes.
    EXPECT_EQ((std::map<std::string, std::string>{{"Summary", "Fifty % off; or more"}, {"Size", "3"}}),
              properties["tinya"])
        << "no vendor, no Publisher; '%' and ';' keep the package";
    EXPECT_EQ("Test Vendor", properties["tinyb"]["Publisher"]);
    EXPECT_EQ((std::vector<std::string>{"/opt/tinya/file.txt"}), files["tinya"]);
    // An entry is made only when a path is pushed, so a missing key means that no path was listed.
    EXPECT_EQ(0u, files.count("tinyb"));
    EXPECT_EQ(0u, buf()->count());
}

// Name, version and properties of each package a lister gives, and the
// paths nextPath hands out for it.
std::map<std::string, std::string> rowsOf(PackageListerC& lister, std::map<std::string, std::string>* paths) {
    std::map<std::string, std::string> rows;
    // A listing that can't start gives no rows, and so does not pass the callers' checks for 4
    // packages.
    if (lister.startEnum() != 0) return rows;
    PackageInfoC* p = nullptr;
    while (lister.getNext(p) == 0) {
        std::string row = str(p->getVersion().asString(true));
        StringC key, value;
        p->startPropertyEnum();
        while (p->nextPropertyEnum(key, value)) row += " " + str(key) + "=" + str(value);
        // The version is part of the key because tinyc is there twice; by name alone one of its
        // rows would overwrite the other.
        const std::string name = str(p->getName()) + " " + str(p->getVersion().asString(true));
        rows[name] = row;
        // The paths belong to the record getNext has just given, so they are drained before the
        // next one is fetched. The map entry is made on the first path, so packages without files
        // get no key, and with null paths nextPath is not called.
        const char* bytes = nullptr;
        size_t length = 0;
        while (paths != nullptr && lister.nextPath(bytes, length)) (*paths)[name] += std::string(bytes, length) + ";";
    }
    return rows;
}

TEST_F(RPMDatabaseTest, PathBytesAreTheFileLinesOfEachRecord) {
    PackageListerC* lister =
        PackageListerC::NewPackageLister(s("RPM"), PackageListerC::c_FileLists | PackageListerC::c_PathBytes);
    std::map<std::string, std::string> paths;
    EXPECT_EQ(4u, rowsOf(*lister, &paths).size());
    delete lister;
    EXPECT_EQ((std::map<std::string, std::string>{{"tinya 4:1.2-3", "/opt/tinya/file.txt;"}}), paths);
    EXPECT_EQ(0u, buf()->count());
}

TEST_F(RPMDatabaseTest, WithinARunThePackageStepTakesTheDatabaseBuildsListing) {
    PackageListerC* direct = PackageListerC::NewPackageLister(s("RPM"), PackageListerC::c_Properties);
    // The rows of a lister outside any run are the standard that the shared listing must match.
    const std::map<std::string, std::string> before = rowsOf(*direct, nullptr);
    delete direct;
    ASSERT_EQ(4u, before.size());
    {
        // Both listers below must live within this scope, as it is what lets the second use the
        // listing of the first.
        PackageListingCacheC::ScopeC run;
        // Asks for files and path bytes but not for properties, yet the later step, which asks
        // only for properties, must find its rows in this listing.
        PackageListerC* build = PackageListerC::NewPackageLister(
            s("RPM"), PackageListerC::c_FileLists | PackageListerC::c_PathBytes);
        std::map<std::string, std::string> paths;
        EXPECT_EQ(4u, rowsOf(*build, &paths).size());
        delete build;
        EXPECT_EQ((std::map<std::string, std::string>{{"tinya 4:1.2-3", "/opt/tinya/file.txt;"}}), paths);
        // Another rpm database from here on: the run does not ask rpm again.
        cmntest::TempDirT elsewhere;
        // The new folder is empty, so a step that asked rpm again could not give the 4 rows of
        // before.
        PackageUtilC::SetRPMDatabase(s(elsewhere.path()));
        PackageListerC* step = PackageListerC::NewPackageLister(s("RPM"), PackageListerC::c_Properties);
        EXPECT_EQ(before, rowsOf(*step, nullptr));
        delete step;
        // The setting is shared by the whole process; later tests of the suite need the private
        // database back.
        PackageUtilC::SetRPMDatabase(s(s_Db->folder()));
    }
    EXPECT_EQ(0u, buf()->count());
}

// A root shell that kept another user's HOME (su -m, sudo -E): rpm runs
// with the running user's HOME from the user database, so that user's
// ~/.rpmmacros, whose %(...) would run as the agent, is never read.
class RPMForeignHomeTest : public RPMDatabaseTest {
protected:
    void SetUp() override {
        // Runs first, so that the HOME saved below is the one the test database set.
        RPMDatabaseTest::SetUp();
        const char* home = getenv("HOME");
        // Saved before the assertion below, because TearDown runs even when SetUp fails and
        // restores HOME from it.
        m_Home = home != nullptr ? home : "";
        // Two traps: a macro that creates the mark file when rpm expands it, and a database path
        // of its own. Either one leaves a trace if this HOME is used.
        ASSERT_TRUE(cmntest::writeFile(m_Foreign.path() + "/.rpmmacros",
                                       "%_netsharedpath %(touch " + mark() + ")\n%_dbpath " +
                                           m_Foreign.path() + "/db\n"));
        setenv("HOME", m_Foreign.path().c_str(), 1);
    }
    void TearDown() override {
        setenv("HOME", m_Home.c_str(), 1);
        RPMDatabaseTest::TearDown();
    }
    std::string mark() const { return m_Foreign.path() + "/ran"; }
    // lstat does not follow links, so a dangling link counts as present too.
    bool exists(const std::string& path) const {
        struct stat st;
        return lstat(path.c_str(), &st) == 0;
    }
    std::string m_Home;
    cmntest::TempDirT m_Foreign;
};

TEST_F(RPMForeignHomeTest, TheListerRunsNoneOfTheMacrosOfTheCallersHome) {
    // The macros would run had that HOME reached rpm.
    ASSERT_EQ(0, runTool({"rpm", "--eval", "%_netsharedpath"}).m_status);
    // Proves that the trap works with the plain environment; otherwise the mark's absence at the
    // end would prove nothing.
    ASSERT_TRUE(exists(mark()));
    // Removed so that a mark found later can only come from the package readers.
    ASSERT_EQ(0, unlink(mark().c_str()));

    PackageListerC* lister = PackageListerC::NewPackageLister(s("RPM"), PackageListerC::c_Properties);
    EXPECT_EQ(4u, rowsOf(*lister, nullptr).size()) << "the database the run chose was read";
    delete lister;
    // A query about one package starts rpm by another way than the listing, so it is checked as
    // well; tinyc has two instances.
    RPMPackageInfoC record(s("RPM"));
    record.setName(s("tinyc"));
    int count = 0;
    EXPECT_EQ(0, record.getInstallCount(count));
    EXPECT_EQ(2, count);
    EXPECT_FALSE(exists(mark()));
    EXPECT_FALSE(exists(m_Foreign.path() + "/db"));
    EXPECT_FALSE(exists(m_Foreign.path() + "/.rpmdb"));
}

// Where rpm has no database, it is not asked at all: it would make one of
// its own in the running user's home (~/.rpmdb) on every run.
TEST_F(RPMForeignHomeTest, WithoutADatabaseRpmIsNotRunAndLeavesNothing) {
    // A folder that exists but holds no database, which RPMDatabase must report as an empty
    // string.
    cmntest::TempDirT empty;
    PackageUtilC::SetRPMDatabase(s(empty.path()));
    EXPECT_EQ(StringC(), PackageUtilC::RPMDatabase());
    PackageListerC* lister = PackageListerC::NewPackageLister(s("RPM"), PackageListerC::c_Properties);
    // The result is kept and checked later, so that the lister is gone and the shared database
    // setting is back first.
    const ErrorT result = lister->startEnum();
    delete lister;
    PackageUtilC::SetRPMDatabase(s(s_Db->folder()));
    // No database counts the same as no rpm program, so callers have one case to handle.
    EXPECT_TRUE(PackageUtilC::IsProgramMissing(result)) << std::hex << result;
    EXPECT_FALSE(exists(mark()));
    EXPECT_FALSE(exists(m_Foreign.path() + "/.rpmdb"));
    EXPECT_FALSE(exists(empty.path() + "/rpmdb.sqlite"));
}

// File lines, the noise line and carriage returns go; lines of 5 fields and end lines stay. The
// last record is cut off before its end line, and none is made up for it.
TEST(RPMPackageListerTest, TheListingWithoutFileLinesReadsAsTheListingWithout) {
    const std::string end = RPMPackageListerC::c_RecordEnd;
    // The literal is split because a hex escape takes all hex digits after it: "\x1f1" would be
    // one escape, not a separator and a 1.
    const std::string a = "a\x1f" "1\x1f" "2\x1f" "x\x1f" "5";
    UTF8MemoryStreamC listing;
    fill(listing, a + "\n/f1\n/f2\r\n" + end + "\nnoise\n" + a + "\r\n(contains no files)\n" + end + "\n" + a +
                      "\n/last");
    EXPECT_EQ(a + "\n" + end + "\n" + a + "\n" + end + "\n" + a + "\n", RPMPackageListerC::WithoutFiles(listing, 5));
}

TEST_F(RPMDatabaseTest, WithoutFlagsOnlyTheRequiredFields) {
    PackageListerC* lister = PackageListerC::NewPackageLister(s("RPM"), 0);
    ASSERT_EQ(0, lister->startEnum());
    // With flags 0 only the six required tags are asked for, the count QueryFormat(0) gives.
    EXPECT_EQ(6u, static_cast<RPMPackageListerC*>(lister)->m_TagCount);
    PackageInfoC* p = nullptr;
    int count = 0;
    while (lister->getNext(p) == 0) {
        ++count;
        // An empty list alone would look like a package without files; this flag says the files
        // were not asked for.
        EXPECT_FALSE(p->isFileListComplete());
        EXPECT_EQ(0u, p->m_FileList.size());
        StringC key, value;
        p->startPropertyEnum();
        EXPECT_FALSE(p->nextPropertyEnum(key, value));
    }
    delete lister;
    EXPECT_EQ(4, count);
}

// tinya fails verification because --justdb recorded its file without writing it. "1.2-3" finds
// 4:1.2-3, so a version without an epoch matches. The installed version does not depend on the one
// asked for: tinyc 1.0-1 and 3.0-1 both report 2.0-1. The name "-q" must be taken as a package
// name, not as an option.
TEST_F(RPMDatabaseTest, QueriesAboutOnePackage) {
    struct CaseT {
        const char* name;
        const char* version;  // null: no version, every instance of the name
        ErrorT countResult;
        int count;
        PackageInfoC::VerifyStatusT verified;
        ErrorT versionResult;
        const char* installed;
    } cases[] = {
        {"tinya", nullptr, 0, 1, PackageInfoC::VERIFY_FAILED, 0, "4:1.2-3"},
        {"tinya", "1.2-3", 0, 1, PackageInfoC::VERIFY_FAILED, 0, "4:1.2-3"},
        {"tinyb", nullptr, 0, 1, PackageInfoC::VERIFIED, 0, "0.1-1"},
        {"tinyc", nullptr, 0, 2, PackageInfoC::VERIFIED, 0, "2.0-1"},
        {"tinyc", "1.0-1", 0, 1, PackageInfoC::VERIFIED, 0, "2.0-1"},
        {"tinyc", "3.0-1", c_errPkgNotInstalled, 0, PackageInfoC::NOT_INSTALLED, 0, "2.0-1"},
        {"nothere", nullptr, c_errPkgNotInstalled, 0, PackageInfoC::NOT_INSTALLED,
         c_errPkgNotInstalled, nullptr},
        {"-q", nullptr, c_errPkgNotInstalled, 0, PackageInfoC::NOT_INSTALLED, c_errPkgNotInstalled,
         nullptr},
    };
    for (const CaseT& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + (c.version ? c.version : "-"));
        buf()->reset();
        RPMPackageInfoC* r = record(c.name, c.version);
        // Starts at -1 so that a count of 0 shows the call wrote it, also where it returns an
        // error.
        int count = -1;
        EXPECT_EQ(c.countResult, r->getInstallCount(count));
        EXPECT_EQ(c.count, count);
        EXPECT_EQ(c.verified, r->verifyInstalledPackage());
        PackageVersionC installed;
        EXPECT_EQ(c.versionResult, r->getInstalledVersion(installed));
        if (c.installed != nullptr) {
            EXPECT_EQ(c.installed, str(installed.asString(true)));
        }
        delete r;
        // A failed verification is rpm's non-zero exit, recorded; not
        // installed records nothing.
        EXPECT_EQ(c.verified == PackageInfoC::VERIFY_FAILED ? 1u : 0u, buf()->count());
    }
}

TEST_F(RPMDatabaseTest, FileListsAndInstallOperations) {
    RPMPackageInfoC* a = record("tinya", nullptr);
    const StringArrayC* list = nullptr;
    ASSERT_EQ(0, a->getFileList(list));
    // The list handed out is the record's own member, so it is valid only while the record lives.
    ASSERT_EQ(&a->m_FileList, list);
    ASSERT_EQ(1u, list->size());
    EXPECT_EQ("/opt/tinya/file.txt", str((*list)[0]));
    EXPECT_TRUE(a->isFileListComplete());

    RPMPackageInfoC* b = record("tinyb", "0.1-1");
    ASSERT_EQ(0, b->getFileList(list));
    EXPECT_EQ(0u, list->size()) << "(contains no files) is no path";
    EXPECT_TRUE(b->isFileListComplete());

    RPMPackageInfoC* gone = record("nothere", nullptr);
    EXPECT_EQ(c_errPkgNotInstalled, gone->getFileList(list));
    // The pointer is set on failure as well, to a list that is not marked complete.
    EXPECT_EQ(&gone->m_FileList, list);
    EXPECT_FALSE(gone->isFileListComplete());

    // The argument decides whether the installed files are verified: tinya needs repair with true,
    // but is compatible with false.
    EXPECT_EQ(PackageInfoC::COMPATIBLE, b->getInstallOperation(true));
    EXPECT_EQ(PackageInfoC::REPAIR, a->getInstallOperation(true)) << "its file is missing";
    EXPECT_EQ(PackageInfoC::COMPATIBLE, a->getInstallOperation(false));
    EXPECT_EQ(PackageInfoC::INSTALL, gone->getInstallOperation(false));
    // 3.0-1 is above the installed 2.0-1, and below it 0.0-1 is under the installed 0.1-1.
    RPMPackageInfoC* newer = record("tinyc", "3.0-1");
    EXPECT_EQ(PackageInfoC::UPGRADE, newer->getInstallOperation(false));
    RPMPackageInfoC* older = record("tinyb", "0.0-1");
    EXPECT_EQ(PackageInfoC::DOWNGRADE, older->getInstallOperation(false));
    for (RPMPackageInfoC* r : {a, b, gone, newer, older}) delete r;
}

}  // namespace
