/*
 * Tests the dpkg side of the package library at three levels: against the machine's own package
 * database with dpkg-query as the oracle, against a small admin directory written by the fixture,
 * and against listing text fed straight into a lister. The lister tests that walk a whole listing
 * drain it through listAll, which copies each record into plain strings that can be compared and
 * kept after the lister is gone. The admin directory and the error buffer are state shared by the
 * whole process, so fixtures and tests reset them around their work. A test that leaves the
 * directory set would point later dpkg-query calls at the wrong database.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "Packaging/pkglib/DebPackageInfoC.h"
#include "Packaging/pkglib/DebPackageListerC.h"
#include "Packaging/pkglib/PackageListingCacheC.h"
#include "Packaging/pkglib/PackageUtilC.h"
#include "Packaging/pkglib/PkgErrors.h"
#include "Packaging/pkglib/UTF8MemoryStreamC.h"
#include "Packaging/pkglib/tests/PkgTestSupport.h"
#include "common/cmnlib/tests/ForkChild.h"
#include "common/file/FileNameC.h"
#include "common/testsupport/ErrBufFixture.h"
#include "common/testsupport/RunTool.h"

using namespace pkgtest;
using testsupport::runTool;

namespace {

typedef std::tuple<std::string, std::string, std::string> RowT;  // name, version, arch

// A final newline yields no extra line, but empty lines in between are kept. The file list test
// depends on that, because an empty line there separates two packages.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// Every record of a lister, with its properties and files as text.
struct ListedT {
    RowT row;
    // Keyed by property name, so a test can tell a property that is absent (count 0) from one that
    // is set but empty.
    std::map<std::string, std::string> properties;
    // Filled from the record's own list and then from the lister's nextPath, so one comparison
    // serves whichever way the paths are delivered.
    std::vector<std::string> files;
    // Taken from the record before nextPath is walked, so it tells whether the record's own list
    // was complete, not whether the files gathered here are.
    bool complete;
};

// Walks a started lister to its end. The record handed out stays the lister's, so nothing here
// deletes it and everything wanted from it is copied before the next getNext.
std::vector<ListedT> listAll(PackageListerC& lister) {
    std::vector<ListedT> all;
    PackageInfoC* p = nullptr;
    ErrorT r;
    while ((r = lister.getNext(p)) == 0) {
        ListedT item{RowT(str(p->getName()), str(p->getVersion().asString(true)), str(p->getArch())),
                     {}, {}, p->isFileListComplete() != 0};
        StringC name, value;
        // The enumeration has to be restarted for each record before nextPropertyEnum is called.
        p->startPropertyEnum();
        while (p->nextPropertyEnum(name, value)) item.properties[str(name)] = str(value);
        for (size_t i = 0; i < p->m_FileList.size(); ++i) item.files.push_back(str(p->m_FileList[i]));
        // Paths that the lister hands out as bytes belong to the current record, so they are
        // drained before getNext moves on.
        const char* bytes = nullptr;
        size_t length = 0;
        while (lister.nextPath(bytes, length)) item.files.emplace_back(bytes, length);
        all.push_back(item);
    }
    // The loop stops on whatever result is not 0, so this separates a proper end from a failure
    // halfway, which would otherwise look like a shorter listing.
    EXPECT_EQ(c_errPkgListEnd, r);
    EXPECT_EQ(nullptr, p);
    return all;
}

// Uses the dpkg database of the machine the tests run on. Expected values are therefore asked of
// dpkg-query at run time, not written down.
class DebMachineTest : public testsupport::ErrBufFixture {
protected:
    void SetUp() override {
        ErrBufFixture::SetUp();
        // The directory is static state of PackageUtilC. Clearing it here keeps these tests on the
        // system database whatever ran before.
        PackageUtilC::SetDpkgAdminDirectory(StringC());
    }
};

// Compares sets of rows, so the order of the listing does not matter and a row listed twice would
// go unnoticed.
TEST_F(DebMachineTest, ListingHoldsTheInstalledRowsOfDpkgQuery) {
    testsupport::ToolResultT oracle = runTool(
        {"dpkg-query", "-W", "-f", "${db:Status-Abbrev} ${binary:Package} ${Version} ${Architecture}\\n"});
    ASSERT_EQ(0, oracle.m_status);
    std::set<RowT> expected;
    for (const std::string& line : splitLines(oracle.m_out)) {
        // Reading with >> drops the blank that pads the status abbreviation, so "ii " arrives as
        // "ii". None of the four fields holds a blank itself.
        std::istringstream in(line);
        std::string status, name, version, arch;
        in >> status >> name >> version >> arch;
        // The first letter is the wanted state (install or hold), the second the actual one
        // (installed). A third letter marking an error makes the word longer, and such a row is
        // not expected.
        if (status == "ii" || status == "hi") expected.insert(RowT(name, version, arch));
    }
    // Without this, an empty oracle and an empty listing would compare equal and the test would
    // prove nothing.
    ASSERT_FALSE(expected.empty());

    // Flags 0 ask for neither properties nor file lists, hence the check below that every record
    // comes without properties.
    PackageListerC* lister = PackageListerC::NewPackageLister(s("DPKG"), 0);
    ASSERT_EQ(0, lister->startEnum());
    std::set<RowT> listed;
    for (const ListedT& item : listAll(*lister)) {
        EXPECT_TRUE(item.properties.empty());
        listed.insert(item.row);
    }
    delete lister;
    EXPECT_EQ(expected, listed);
    EXPECT_EQ(0u, buf()->count());
}

TEST_F(DebMachineTest, PropertiesComeFromTheExtendedFields) {
    // Tabs separate the fields because the summary contains blanks. The tab is a real character in
    // the argument, while the escaped newline is left for dpkg-query to expand.
    testsupport::ToolResultT oracle =
        runTool({"dpkg-query", "-W", "-f", "${binary:Package}\t${Installed-Size}\t${binary:Summary}\\n",
                 "dpkg"});
    ASSERT_EQ(0, oracle.m_status);
    std::istringstream in(oracle.m_out);
    std::string name, size, summary;
    std::getline(in, name, '\t');
    std::getline(in, size, '\t');
    std::getline(in, summary);

    // Flag 2 asks for the properties but no file lists. The type is given in lower case here and
    // as "DPKG" elsewhere, and both must find the lister.
    PackageListerC* lister = PackageListerC::NewPackageLister(s("dpkg"), 2);
    ASSERT_EQ(0, lister->startEnum());
    bool seen = false;
    for (const ListedT& item : listAll(*lister)) {
        // These three must exist for every installed package, even one whose field is empty; MD5
        // is different and is left out when dpkg has no value.
        EXPECT_EQ(1u, item.properties.count("Maintainer"));
        EXPECT_EQ(1u, item.properties.count("Size"));
        EXPECT_EQ(1u, item.properties.count("Description"));
        EXPECT_TRUE(item.files.empty());
        if (std::get<0>(item.row) == name) {
            seen = true;
            EXPECT_EQ(size, item.properties.at("Size"));
            EXPECT_EQ(summary, item.properties.at("Description"));
            EXPECT_EQ(0u, item.properties.count("MD5")) << "dpkg records no MD5sum for it";
        }
    }
    delete lister;
    // The value checks sit inside a condition, so they would be skipped silently if the dpkg
    // package never turned up.
    EXPECT_TRUE(seen);
}

TEST_F(DebMachineTest, FileListsFromTheInfoFilesMatchDpkgQuery) {
    // Flag 1 asks for file lists, delivered here in each record's own m_FileList.
    PackageListerC* lister = PackageListerC::NewPackageLister(s("DPKG"), 1);
    ASSERT_EQ(0, lister->startEnum());
    std::vector<ListedT> all = listAll(*lister);
    delete lister;
    ASSERT_FALSE(all.empty());
    // One dpkg-query for all: the packages' lists come in order, each
    // ended by an empty line.
    std::vector<std::string> args = {"dpkg-query", "-L", "--"};
    // The arguments keep the lister's order, which lets block i of the output be matched with
    // record i. The names carry their architecture where dpkg prints one, so a package installed
    // for two architectures stays unambiguous.
    for (const ListedT& item : all) args.push_back(std::get<0>(item.row));
    testsupport::ToolResultT oracle = runTool(args);
    ASSERT_EQ(0, oracle.m_status);
    // Starts with one open block, and each empty line opens the next. For two packages, "/a", "",
    // "/b" gives two blocks.
    std::vector<std::vector<std::string>> blocks(1);
    for (const std::string& line : splitLines(oracle.m_out)) {
        if (line.empty()) {
            // Opened at the separator, so a package without paths still has its own empty block
            // and later packages do not shift.
            blocks.emplace_back();
        } else if (line[0] == '/') {
            // Only lines starting with a slash count; notes about diversions that dpkg-query mixes
            // in are dropped.
            blocks.back().push_back(line);
        }
    }
    // An empty line after the last package would open one block too many. It is removed only when
    // there are more blocks than packages, so a last package that has no files keeps its block.
    if (blocks.size() > all.size() && blocks.back().empty()) blocks.pop_back();
    ASSERT_EQ(all.size(), blocks.size());
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_TRUE(all[i].complete);
        EXPECT_EQ(blocks[i], all[i].files) << std::get<0>(all[i].row);
    }
}

// Only type and name are set on the first record; version, status, count and files must all come
// from queries.
TEST_F(DebMachineTest, QueriesAboutOneInstalledPackage) {
    testsupport::ToolResultT oracle = runTool({"dpkg-query", "-W", "-f", "${Version} ${Architecture}", "dpkg"});
    ASSERT_EQ(0, oracle.m_status);
    std::istringstream in(oracle.m_out);
    std::string version, arch;
    in >> version >> arch;

    DebPackageInfoC dpkg(s("DPKG"));
    dpkg.setName(s("dpkg"));
    PackageVersionC installed;
    ASSERT_EQ(0, dpkg.getInstalledVersion(installed));
    EXPECT_EQ(version, str(installed.asString(true)));
    EXPECT_EQ(PackageInfoC::VERIFIED, dpkg.verifyInstalledPackage());
    int count = 0;
    EXPECT_EQ(0, dpkg.getInstallCount(count));
    EXPECT_EQ(1, count);
    const StringArrayC* files = nullptr;
    ASSERT_EQ(0, dpkg.getFileList(files));
    // The pointer handed out is the record's own list, not a copy, so it is valid only as long as
    // the record and must not be freed.
    ASSERT_EQ(&dpkg.m_FileList, files);
    EXPECT_GT(files->size(), 10u);
    EXPECT_TRUE(dpkg.isFileListComplete());

    // A package file of the installed version needs nothing; another
    // version of it is an upgrade.
    DebPackageInfoC same(s("DPKG"));
    // No such file is created: name, version and architecture are taken from the file name alone.
    ASSERT_EQ(0, same.setFromPackagePath(FileNameC(s("/tmp/dpkg_" + version + "_" + arch + ".deb"))));
    EXPECT_EQ(0, same.getInstallCount(count));
    EXPECT_EQ(1, count);
    EXPECT_EQ(PackageInfoC::COMPATIBLE, same.getInstallOperation(false));
    DebPackageInfoC newer(s("DPKG"));
    // Epochs are compared before anything else, so 99:1.0 outranks an installed dpkg with a lower
    // epoch, whatever its version.
    ASSERT_EQ(0, newer.setFromPackagePath(FileNameC(s("/tmp/dpkg_99:1.0_" + arch + ".deb"))));
    EXPECT_EQ(0, newer.getInstallCount(count));
    // The record now has a version, and only installed rows of that version count, so dpkg itself
    // being installed does not make this 1.
    EXPECT_EQ(0, count);
    EXPECT_EQ(PackageInfoC::UPGRADE, newer.getInstallOperation(false));
}

TEST_F(DebMachineTest, QueriesAboutAnUnknownPackage) {
    DebPackageInfoC none(s("DPKG"));
    none.setName(s("no-such-package-here"));
    PackageVersionC v;
    EXPECT_EQ(c_errPkgNotInstalled, none.getInstalledVersion(v));
    // Starts at 7 so that the 0 below shows the count is written even when the call fails.
    int count = 7;
    // A name dpkg does not know is an error here. A package it knows but that is not installed,
    // like beta in the fixture below, gives result 0 with a count of 0.
    EXPECT_EQ(c_errPkgNotInstalled, none.getInstallCount(count));
    EXPECT_EQ(0, count);
    EXPECT_EQ(PackageInfoC::NOT_INSTALLED, none.verifyInstalledPackage());
    const StringArrayC* files = nullptr;
    EXPECT_EQ(c_errPkgQueryFailed, none.getFileList(files)) << "-L says \"is not installed\"";
    EXPECT_FALSE(none.isFileListComplete());
    EXPECT_EQ(PackageInfoC::INSTALL, none.getInstallOperation(false));
    // A name that looks like an option stays a name.
    DebPackageInfoC option(s("DPKG"));
    option.setName(s("--version"));
    EXPECT_EQ(c_errPkgNotInstalled, option.getInstalledVersion(v));
}

// An admin directory of its own that dpkg-query is pointed at (--admindir).
class DebFixtureTest : public testsupport::ErrBufFixture {
protected:
    // Builds the smallest database dpkg-query accepts: a status file, the info folder with its
    // format file, and list files. The directory is made current last, once everything in it
    // exists.
    void SetUp() override {
        ErrBufFixture::SetUp();
        // Each package stands for one case: alpha has an epoch, a semicolon in its fields and a
        // long description; beta is removed with its configuration left; gamma is half configured;
        // delta is on hold; libm is Multi-Arch: same, so its name prints as libm:amd64; a..b has
        // dots that could be mistaken for a parent folder.
        const std::string status =
            "Package: alpha\nStatus: install ok installed\nInstalled-Size: 12\n"
            "Maintainer: A; B <ab@example.org>\nArchitecture: amd64\nVersion: 1:2.0-3\n"
            "Description: first line; summary\n second line\n .\n third\n\n"
            "Package: beta\nStatus: deinstall ok config-files\nArchitecture: all\nVersion: 0.1\n"
            "Maintainer: B <b@x>\nDescription: removed\n\n"
            "Package: gamma\nStatus: install ok half-configured\nArchitecture: all\nVersion: 2\n"
            "Maintainer: G <g@x>\nDescription: half\n\n"
            "Package: delta\nStatus: hold ok installed\nArchitecture: all\nVersion: 4.0\n"
            "Maintainer: D <d@x>\nDescription: held\n\n"
            "Package: libm\nStatus: install ok installed\nMulti-Arch: same\nArchitecture: amd64\n"
            "Version: 3\nMaintainer: M <m@x>\nDescription: multi\n\n"
            "Package: a..b\nStatus: install ok installed\nArchitecture: all\nVersion: 1\n"
            "Maintainer: D <d@x>\nDescription: dots\n";
        ASSERT_TRUE(mkdir(m_dir.file("info").c_str(), 0700) == 0);
        ASSERT_TRUE(cmntest::writeFile(m_dir.file("status"), status));
        // Format 1 is the layout in which the files of a Multi-Arch: same package carry the
        // architecture in their names, as libm:amd64.list does below.
        ASSERT_TRUE(cmntest::writeFile(m_dir.file("info/format"), "1\n"));
        // The last line is no path and must not reach the file list.
        ASSERT_TRUE(cmntest::writeFile(m_dir.file("info/alpha.list"), "/.\n/usr\n/usr/bin/alpha\nnot a path\n"));
        ASSERT_TRUE(cmntest::writeFile(m_dir.file("info/libm:amd64.list"), "/.\n/usr/lib/libm.so\n"));
        // Has no final newline, so the last path must be taken at the end of the text too.
        ASSERT_TRUE(cmntest::writeFile(m_dir.file("info/delta.list"), "/etc/delta.conf"));
        ASSERT_TRUE(cmntest::writeFile(m_dir.file("info/a..b.list"), "/.\n/usr/bin/x\n"));
        // An entry is three lines: the diverted path, where it is moved to, and the package that
        // diverts it. Here alpha diverts a file of a..b.
        ASSERT_TRUE(cmntest::writeFile(m_dir.file("diversions"), "/usr/bin/x\n/usr/bin/x.real\nalpha\n"));
        PackageUtilC::SetDpkgAdminDirectory(StringC(m_dir.path().c_str(), StringC::CC_UTF8));
    }
    void TearDown() override {
        // The directory setting outlives the test, so it is cleared before another test can run
        // with it.
        PackageUtilC::SetDpkgAdminDirectory(StringC());
        ErrBufFixture::TearDown();
    }
    // Runs a fresh lister with the given flags and indexes its records by name, including any
    // architecture suffix. The result holds copies, so the lister can be deleted first.
    std::map<std::string, ListedT> listed(unsigned flags) {
        PackageListerC* lister = PackageListerC::NewPackageLister(s("DPKG"), flags);
        // An ASSERT cannot be used here, since it returns without a value and this method returns
        // a map.
        EXPECT_EQ(0, lister->startEnum());
        std::map<std::string, ListedT> byName;
        for (const ListedT& item : listAll(*lister)) byName[std::get<0>(item.row)] = item;
        delete lister;
        return byName;
    }
    cmntest::TempDirT m_dir;
};

TEST_F(DebFixtureTest, OnlyInstalledAndHeldPackagesAreListed) {
    std::map<std::string, ListedT> all = listed(2);
    std::vector<std::string> names;
    for (const auto& e : all) names.push_back(e.first);
    // The names come in the map's byte order, not dpkg's: a..b precedes alpha because '.' sorts
    // before 'l'. Missing are beta, whose configuration alone remains, and gamma, which is only
    // half configured.
    EXPECT_EQ((std::vector<std::string>{"a..b", "alpha", "delta", "libm:amd64"}), names);
    const ListedT& alpha = all["alpha"];
    EXPECT_EQ(RowT("alpha", "1:2.0-3", "amd64"), alpha.row);
    // The semicolon survives because fields are separated by the byte 0x1F, not by punctuation
    // that a maintainer or description may contain.
    EXPECT_EQ("A; B <ab@example.org>", alpha.properties.at("Maintainer"));
    EXPECT_EQ("12", alpha.properties.at("Size"));
    // Only the first line of the description is kept; the continuation lines of the status file do
    // not appear.
    EXPECT_EQ("first line; summary", alpha.properties.at("Description"));
    EXPECT_EQ(0u, alpha.properties.count("MD5"));
    EXPECT_EQ("", all["delta"].properties.at("Size")) << "set also when empty";
}

TEST_F(DebFixtureTest, FileListsComeFromTheInfoFilesOrElseFromDpkgQuery) {
    // Asks for file lists without path bytes, so the paths arrive in the records' own lists.
    std::map<std::string, ListedT> all = listed(1);
    EXPECT_EQ((std::vector<std::string>{"/.", "/usr", "/usr/bin/alpha"}), all["alpha"].files);
    EXPECT_EQ((std::vector<std::string>{"/.", "/usr/lib/libm.so"}), all["libm:amd64"].files);
    EXPECT_EQ((std::vector<std::string>{"/etc/delta.conf"}), all["delta"].files);
    // ".." never becomes part of a path: dpkg-query lists it, diversion
    // notes left out.
    EXPECT_EQ((std::vector<std::string>{"/.", "/usr/bin/x"}), all["a..b"].files);
    for (const auto& e : all) {
        EXPECT_TRUE(e.second.complete) << e.first;
        EXPECT_TRUE(e.second.properties.empty());
    }
}

TEST_F(DebFixtureTest, PathBytesAreTheFilesOfTheRecordsLists) {
    std::map<std::string, ListedT> text = listed(PackageListerC::c_FileLists);
    std::map<std::string, ListedT> bytes = listed(PackageListerC::c_FileLists | PackageListerC::c_PathBytes);
    // The lookups below use operator[], which would quietly add an empty entry for a missing
    // package, so the number of entries is checked first.
    ASSERT_EQ(4u, bytes.size());
    // But for a path that another package diverts: this package's copy lies
    // where the diversion moved it (alpha diverts /usr/bin/x).
    text["a..b"].files = {"/.", "/usr/bin/x.real"};
    for (const auto& e : text) EXPECT_EQ(e.second.files, bytes[e.first].files) << e.first;
    // a..b's paths come from dpkg-query -L: the name is no file name.
    EXPECT_FALSE(bytes["alpha"].complete) << "read from the list file, the record's list stays empty";
}

TEST_F(DebFixtureTest, WithinARunTheDatabaseBuildAndThePackageStepShareOneListing) {
    // Taken before the run begins, as the reference for what the shared listing must still deliver
    // after the status file has changed.
    const std::map<std::string, ListedT> before = listed(PackageListerC::c_Properties);
    {
        // The listing is shared for the lifetime of this object, so the closing brace of the block
        // is what ends the run.
        PackageListingCacheC::ScopeC run;
        // This first listing of the run asks only for files, yet the same listing later has to
        // serve a request for properties.
        const std::map<std::string, ListedT> build =
            listed(PackageListerC::c_FileLists | PackageListerC::c_PathBytes);
        // What dpkg-query would list now is not asked for again in this run.
        ASSERT_TRUE(cmntest::writeFile(m_dir.file("status"),
                                       "Package: alpha\nStatus: install ok installed\nArchitecture: amd64\n"
                                       "Version: 9\nMaintainer: A <a@x>\nDescription: x\n"));
        // The status file now names only alpha at version 9. Getting all the earlier rows and
        // properties back shows that the captured listing was reused.
        const std::map<std::string, ListedT> step = listed(PackageListerC::c_Properties);
        ASSERT_EQ(before.size(), step.size());
        for (const auto& e : before) {
            EXPECT_EQ(e.second.row, step.at(e.first).row);
            EXPECT_EQ(e.second.properties, step.at(e.first).properties) << e.first;
            // Properties the shared listing carries for later users must not show up in records of
            // a lister that did not ask for them.
            EXPECT_TRUE(build.at(e.first).properties.empty()) << e.first;
        }
        EXPECT_EQ((std::vector<std::string>{"/.", "/usr", "/usr/bin/alpha"}), build.at("alpha").files);
    }
    // Outside the run dpkg-query is asked again, so the rewritten status file shows: one package,
    // at version 9.
    const std::map<std::string, ListedT> after = listed(PackageListerC::c_Properties);
    ASSERT_EQ(1u, after.size()) << "the next run lists again";
    EXPECT_EQ(RowT("alpha", "9", "amd64"), after.at("alpha").row);
}

TEST_F(DebFixtureTest, StatusDecidesVerificationAndInstalledVersions) {
    struct StatusCaseT {
        const char* name;
        PackageInfoC::VerifyStatusT verify;
        // The result expected of getInstalledVersion; 0 also means that the version below is
        // compared and that one installation is counted.
        ErrorT versionResult;
        const char* version;
    } cases[] = {
        {"alpha", PackageInfoC::VERIFIED, 0, "1:2.0-3"},
        {"delta", PackageInfoC::VERIFIED, 0, "4.0"},
        {"beta", PackageInfoC::NOT_INSTALLED, c_errPkgNotInstalled, ""},
        {"gamma", PackageInfoC::NOT_INSTALLED, c_errPkgNotInstalled, ""},
    };
    for (const StatusCaseT& c : cases) {
        // A new record for each case, so nothing learned about one package can answer for the
        // next.
        DebPackageInfoC record(s("DPKG"));
        record.setName(s(c.name));
        EXPECT_EQ(c.verify, record.verifyInstalledPackage()) << c.name;
        PackageVersionC v;
        EXPECT_EQ(c.versionResult, record.getInstalledVersion(v)) << c.name;
        if (c.versionResult == 0) {
            EXPECT_EQ(c.version, str(v.asString(true))) << c.name;
        }
        // Starts at -1, which is neither expected value, so a count that is never written fails
        // the check.
        int count = -1;
        // The call succeeds for beta and gamma as well: dpkg has rows for them, and those rows
        // just do not count as installed.
        EXPECT_EQ(0, record.getInstallCount(count)) << c.name;
        EXPECT_EQ(c.versionResult == 0 ? 1 : 0, count) << c.name;
    }
    DebPackageInfoC alpha(s("DPKG"));
    alpha.setName(s("alpha"));
    alpha.setVersion(s("1:2.0-3"));
    int count = 0;
    EXPECT_EQ(0, alpha.getInstallCount(count));
    EXPECT_EQ(1, count) << "the version narrows the rows";
    // Without the epoch this is another version than the installed 1:2.0-3, so the count falls to
    // 0. A missing epoch ranks as 0, below 1, which makes installing it a downgrade although the
    // rest of the text is equal.
    alpha.setVersion(s("2.0-3"));
    EXPECT_EQ(0, alpha.getInstallCount(count));
    EXPECT_EQ(0, count);
    EXPECT_EQ(PackageInfoC::DOWNGRADE, alpha.getInstallOperation(false));
}

TEST(DebPackageInfoTest, PackageFileNamesGiveNameVersionAndArchitecture) {
    struct PathCaseT {
        const char* path;
        const char* name;
        const char* version;
        const char* arch;
    } good[] = {
        {"/pool/bash_5.1-2_amd64.deb", "bash", "5.1-2", "amd64"},
        {"x_1:2.0-3_all.DEB", "x", "1:2.0-3", "all"},
        {"lib_c6_2.36_arm64.deb", "lib_c6", "2.36", "arm64"},
    };
    // The last two underscores split the name, so lib_c6_2.36_arm64.deb keeps "lib_c6" as its
    // package name. The extension matches in either case, as the .DEB entry shows.
    for (const PathCaseT& c : good) {
        DebPackageInfoC record(s("DPKG"));
        // A property set beforehand must be gone afterwards: a path that is accepted replaces what
        // the record described.
        record.setProperty(s("old"), s("x"));
        ASSERT_EQ(0, record.setFromPackagePath(FileNameC(s(c.path)))) << c.path;
        EXPECT_EQ(c.name, str(record.getName()));
        EXPECT_EQ(c.version, str(record.getVersion().asString(true)));
        EXPECT_EQ(c.arch, str(record.getArch()));
        EXPECT_FALSE(record.isProperty(s("old")));
    }
    // In order: no underscore at all, one field too few, an empty name, and a wrong extension on
    // an otherwise good name.
    for (const char* bad : {"/pool/bash-5.1.deb", "a_b.deb", "_1_all.deb", "bash_5.1-2_amd64.rpm"}) {
        // This is a plain TEST without the error buffer fixture, so each round clears the buffer
        // itself; otherwise the count of 1 below would fail from the second name on.
        getErrBuf(2)->reset();
        DebPackageInfoC record(s("DPKG"));
        // A path that is refused must leave the record as it was, so this name has to survive the
        // call.
        record.setName(s("keep"));
        EXPECT_EQ(c_errPkgPathPattern, record.setFromPackagePath(FileNameC(s(bad)))) << bad;
        EXPECT_EQ("keep", str(record.getName()));
        ASSERT_EQ(1u, getErrBuf(2)->count());
        const std::string message = str(getErrBuf(2)->get(0)->message());
        // The message has to contain the file's base name, so a user can tell which package file
        // was refused.
        EXPECT_NE(std::string::npos, message.find(str(FileNameC(s(bad)).getBase(StringC()))))
            << message;
    }
    getErrBuf(2)->reset();
}

TEST(DebPackageListerTest, GenerationProbe) {
    // The boundary lies between 1.16.1, still old, and 1.16.2. Parts compare as numbers, so
    // 1.16.12ubuntu1 is new although its text begins with 1.16.1. Output with no usable version
    // counts as new, and x1.15.0 is not read as 1.15.0, which would have given true.
    struct ProbeCaseT {
        const char* output;
        bool old;
    } cases[] = {
        {"1.16.1\n", true},   {"1.15.0\n", true},        {"1.15.5\n", true},
        {"1.16.2\n", false},  {"1.17.5\n", false},       {"1.21.1\n", false},
        {"", false},          {"1.16.1ubuntu2\n", true}, {"1.16.12ubuntu1\n", false},
        {"0.9\n1.16.1\n", true}, {"2.0.0\n", false},     {"junk\n", false},
        {"0.99.0\n", true},
        {"Debian 'dpkg-query' package management program version 1.21.22 (amd64).\n", false},
        {"Debian `dpkg-query' package management program version 1.16.1 (amd64).\nmore 1.1\n",
         true},
        {"version 1.16 (amd64).\n1.16.1\n", true},
        {"x1.15.0 1.17.0\n", false},
    };
    for (const ProbeCaseT& c : cases) {
        UTF8MemoryStreamC out;
        fill(out, c.output);
        EXPECT_EQ(c.old, DebPackageListerC::IsOldGeneration(out)) << c.output;
    }
}

TEST(DebPackageListerTest, FormatsOfBothGenerations) {
    // Set by ListFormat to the number of fields in the format, which the lister needs as
    // m_TagCount to split the rows.
    size_t fields = 0;
    // The newline is a backslash and an n for dpkg-query to expand, while the 0x1F separators are
    // real bytes in the argument.
    EXPECT_EQ("${db:Status-Abbrev}\x1f${binary:Package}\x1f${Version}\x1f${Architecture}\\n",
              str(DebPackageListerC::ListFormat(0, false, fields)));
    EXPECT_EQ(4u, fields);
    // The old generation gets ${Status} and ${Package} in place of the abbreviated status and the
    // name with architecture. Description stands last, so the further lines of a long one follow
    // the complete row.
    EXPECT_EQ("${Status}\x1f${Package}\x1f${Version}\x1f${Architecture}\x1f${Maintainer}\x1f"
              "${Installed-Size}\x1f${MD5sum}\x1f${Description}\\n",
              str(DebPackageListerC::ListFormat(2, true, fields)));
    EXPECT_EQ(8u, fields);
}

TEST(DebPackageListerTest, RecordsFromListingOutput) {
    DebPackageListerC lister(s("DPKG"));
    PackageInfoC* p = nullptr;
    getErrBuf(2)->reset();
    EXPECT_EQ(c_errPkgNoList, lister.getNext(p)) << "before any listing";
    EXPECT_EQ(1u, getErrBuf(2)->count());
    getErrBuf(2)->reset();

    // The members are set by hand in place of startEnum, so no dpkg-query runs. The field count
    // must agree with the flags: properties are on, so a full row has eight fields.
    lister.m_Flags = 2;
    lister.m_TagCount = 8;
    lister.m_ListOutput = new UTF8MemoryStreamC;
    // The literals are split after each separator because a hex escape takes in every hex digit
    // that follows: "\x1fabc" would be one escape, not a separator and "abc". Besides good rows,
    // the text holds a continuation line, a removed package, a row with only three fields and a
    // row in ISO-8859-1.
    fill(*lister.m_ListOutput,
         "install ok installed\x1f" "old\x1f" "1.0\x1f" "i386\x1f" "M; N\x1f" "8\x1f" "abc\x1f" "Old form\n"
         " continuation of a description\n"
         "ii \x1f" "libc6:amd64\x1f" "2.31-13\x1f" "amd64\x1f" "\x1f" "\x1f" "\x1f" "\n"
         "rc \x1f" "gone\x1f" "1\x1f" "all\x1f" "m\x1f" "1\x1f" "\x1f" "d\n"
         "ii \x1f" "short\x1f" "1\n"
         "hi \x1f" "caf\xE9\x1f" "1\x1f" "all\x1f" "J\xF6rg\x1f" "1\x1f" "\x1f" "d\n");
    ASSERT_EQ(0, lister.getNext(p));
    EXPECT_EQ("old", str(p->getName()));
    EXPECT_EQ("M; N", str(p->getProperty(s("Maintainer"))));
    EXPECT_EQ("abc", str(p->getProperty(s("MD5"))));
    // The continuation line has no fields of its own and is passed over, so the next record is
    // already libc6.
    ASSERT_EQ(0, lister.getNext(p));
    EXPECT_EQ("libc6:amd64", str(p->getName()));
    // The listing's version text is not split at the hyphen: "2.31-13" is all version, with epoch
    // and release empty.
    EXPECT_EQ("2.31-13", str(p->getVersion().getVersion())) << "kept whole";
    EXPECT_EQ("", str(p->getVersion().getEpoch()));
    EXPECT_EQ("", str(p->getVersion().getRelease()));
    EXPECT_EQ("amd64", str(p->getArch()));
    // Both fields are empty in this row, yet only MD5 is left out; Description is set with an
    // empty value.
    EXPECT_FALSE(p->isProperty(s("MD5")));
    EXPECT_TRUE(p->isProperty(s("Description")));
    // Passes over two rows at once: "gone", whose status is rc, and "short", which lacks fields.
    ASSERT_EQ(0, lister.getNext(p));
    // Byte 0xE9 becomes two: 0xC0 | (0xE9 >> 6) is 0xC3, and 0x80 | (0xE9 & 0x3F) is 0xA9.
    EXPECT_EQ("caf\xC3\xA9", str(p->getName())) << "a line that is not UTF-8 reads as ISO-8859-1";
    EXPECT_EQ("J\xC3\xB6rg", str(p->getProperty(s("Maintainer"))));
    EXPECT_EQ(c_errPkgListEnd, lister.getNext(p));
    EXPECT_EQ(nullptr, p);
    // Neither the rows passed over nor the end of the list leaves an entry in the error buffer.
    EXPECT_EQ(0u, getErrBuf(2)->count());
}

TEST(DebPackageListerTest, AListingThatFailsIsReported) {
    // dpkg-query cannot parse a broken status file and ends with 2.
    cmntest::TempDirT dir;
    ASSERT_TRUE(cmntest::writeFile(dir.file("status"), "garbage without colon\n"));
    PackageUtilC::SetDpkgAdminDirectory(StringC(dir.path().c_str(), StringC::CC_UTF8));
    getErrBuf(2)->reset();
    DebPackageListerC lister(s("DPKG"));
    EXPECT_EQ(c_errPkgQueryFailed, lister.startEnum());
    // Cleared before the assertions that follow, since a failing ASSERT leaves the test at once
    // and would keep the broken directory set for later tests.
    PackageUtilC::SetDpkgAdminDirectory(StringC());
    ASSERT_EQ(1u, getErrBuf(2)->count());
    // The message must name the command that failed, not just say that a query did.
    EXPECT_NE(std::string::npos, str(getErrBuf(2)->get(0)->message()).find("dpkg-query -f"));
    PackageInfoC* p = nullptr;
    // After a failed start the lister reports an empty list, not c_errPkgNoList, which is for a
    // lister that was never started.
    EXPECT_EQ(c_errPkgListEnd, lister.getNext(p));
    getErrBuf(2)->reset();
}

}  // namespace
