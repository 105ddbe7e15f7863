/*
 * Tests package listing, install queries, the entry collection and registry path bookkeeping
 * against a fake registry held in memory. The test registry class builds records from a static
 * entry list and notes each mask it is asked with, and the lister in this suite delegates to it,
 * so a test sets the entries first and then reads back results and masks. Records are raw heap
 * objects owned by the collection that receives them, and a live counter raised and lowered by
 * their constructor and destructor shows when they are freed. The fixture resets the shared
 * statics before a test and expects the counter to be back at zero after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Packaging/pkglib/BEAPackageC.h"
#include "Packaging/pkglib/DebPackageListerC.h"
#include "Packaging/pkglib/IAPackageC.h"
#include "Packaging/pkglib/PackageInfoCollectionC.h"
#include "Packaging/pkglib/PackageRegistryC.h"
#include "Packaging/pkglib/PackageRegistryFile.h"
#include "Packaging/pkglib/PackageRegistryInfoC.h"
#include "Packaging/pkglib/PackageRegistryListerC.h"
#include "Packaging/pkglib/PackageRegistryPathCollectionC.h"
#include "Packaging/pkglib/PkgErrors.h"
#include "Packaging/pkglib/RPMPackageListerC.h"
#include "Packaging/pkglib/tests/PkgTestSupport.h"
#include "common/file/FileNameC.h"

using namespace pkgtest;

namespace {

int g_live = 0;  // records of the test registry alive now

// Holds bare pointers, so the text must outlive the entry; the tests fill it from string literals.
struct EntryT {
    const char* name;
    const char* version;
};

// A registry whose files hold the entries the test sets; masks are noted.
class TestRegistryInfoC : public PackageRegistryInfoC {
public:
    explicit TestRegistryInfoC(const StringC& type) : PackageRegistryInfoC(type) { ++g_live; }
    ~TestRegistryInfoC() override { --g_live; }
    // Stands in for reading registry files. Clearing first means a repeated query replaces the
    // earlier records instead of adding to them. Each entry becomes a new heap record with a name
    // and version only, and the collection takes over deleting it. The mask is noted but does not
    // filter anything here.
    ErrorT getPackageCollection(PackageInfoCollectionC& collection, unsigned long mask) override {
        s_masks.push_back(mask);
        collection.clear();
        for (const EntryT& e : s_entries) {
            TestRegistryInfoC* record = new TestRegistryInfoC(s("TEST"));
            record->setName(s(e.name));
            record->setVersion(s(e.version));
            collection.add(record);
        }
        return 0;
    }
    // Static because the code under test reaches the entries through readers of its own; anything
    // a test assigns here is what the next query sees.
    static std::vector<EntryT> s_entries;
    // Grows by one for each query, in call order.
    static std::vector<unsigned long> s_masks;
};
std::vector<EntryT> TestRegistryInfoC::s_entries;
std::vector<unsigned long> TestRegistryInfoC::s_masks;

class TestRegistryListerC : public PackageRegistryListerC {
public:
    TestRegistryListerC() : PackageRegistryListerC(s("TEST")) {}
    // The temporary reader raises the live counter by one and lowers it again on return, so after
    // the call only the records in the collection are counted.
    ErrorT getPackageCollection(PackageInfoCollectionC& collection, unsigned long mask) override {
        TestRegistryInfoC reader(s("TEST"));
        return reader.getPackageCollection(collection, mask);
    }
};

class PackageRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestRegistryInfoC::s_entries.clear();
        TestRegistryInfoC::s_masks.clear();
        g_live = 0;
    }
    // Runs after the test body has returned, so local records, listers and collections are already
    // destroyed and must have released what they held.
    void TearDown() override { EXPECT_EQ(0, g_live) << "every record freed"; }
};

// The factory picks the lister class from the type name and passes the flags on to it. Mixed case
// such as "Dpkg" is accepted, but the name must otherwise match in full: a trailing blank or the
// short form "deb" gives null.
TEST_F(PackageRegistryTest, NewPackageListerServesRpmAndDpkgWithTheirFlags) {
    PackageListerC* rpm = PackageListerC::NewPackageLister(s("rpm"), 2);
    // The cast must succeed before the pointer is used below, hence an assertion that ends the
    // test instead of an expectation.
    ASSERT_NE(nullptr, dynamic_cast<RPMPackageListerC*>(rpm));
    EXPECT_EQ(2u, rpm->m_Flags);
    EXPECT_EQ("rpm", str(rpm->m_Type));
    PackageListerC* deb = PackageListerC::NewPackageLister(s("Dpkg"), 1);
    ASSERT_NE(nullptr, dynamic_cast<DebPackageListerC*>(deb));
    EXPECT_EQ(1u, deb->m_Flags);
    PackageListerC* ia = PackageListerC::NewPackageLister(s("ia"), 2);
    EXPECT_NE(nullptr, dynamic_cast<IAPackageListerC*>(ia));
    PackageListerC* bea = PackageListerC::NewPackageLister(s("BEA"), 2);
    EXPECT_NE(nullptr, dynamic_cast<BEAPackageListerC*>(bea));
    // The caller owns the listers the factory returns.
    for (PackageListerC* l : {rpm, deb, ia, bea}) delete l;
    for (const char* other : {"OSX", "", "RPM ", "deb"}) {
        EXPECT_EQ(nullptr, PackageListerC::NewPackageLister(s(other), 2)) << other;
    }
}

// A record from getNext stays usable only until the next getNext call, which deletes it. With
// three entries the live count is 3, 2, 1 while a, b and c are handed out, and 0 once the end is
// reported.
TEST_F(PackageRegistryTest, ListerHandsOutInOrderAndFreesEachRecordAtTheNextCall) {
    TestRegistryInfoC::s_entries = {{"a", "1"}, {"b", "2"}, {"c", "3"}};
    {
        TestRegistryListerC lister;
        ASSERT_EQ(0, lister.startEnum());
        // startEnum reads the registry once, with mask 7, and getNext then serves from that
        // result.
        EXPECT_EQ(std::vector<unsigned long>{7}, TestRegistryInfoC::s_masks);
        PackageInfoC* p = nullptr;
        std::string names;
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(0, lister.getNext(p));
            names += str(p->getName());
            EXPECT_EQ(3 - i, g_live) << "the records before this one are freed";
        }
        EXPECT_EQ("abc", names);
        // Reaching the end frees the last record and also nulls the caller's pointer, so it does
        // not dangle.
        EXPECT_EQ(c_errPkgListEnd, lister.getNext(p));
        EXPECT_EQ(nullptr, p);
        EXPECT_EQ(0, g_live);
        EXPECT_EQ(c_errPkgListEnd, lister.getNext(p)) << "and again";

        // Only one of the three records is fetched this time, so all three are still alive when
        // the scope closes and the lister's destructor has to free them.
        ASSERT_EQ(0, lister.startEnum()) << "a fresh enumeration";
        ASSERT_EQ(0, lister.getNext(p));
        EXPECT_EQ("a", str(p->getName()));
    }
    EXPECT_EQ(0, g_live) << "the lister frees what it still holds";

    TestRegistryInfoC::s_entries.clear();
    TestRegistryListerC empty;
    ASSERT_EQ(0, empty.startEnum());
    PackageInfoC* p = nullptr;
    EXPECT_EQ(c_errPkgListEnd, empty.getNext(p));
    EXPECT_EQ(c_errPkgListEnd, empty.getNext(p));
}

// The queries run on a record that is not itself in the registry; its name, and for the count its
// version, serve as search keys. Names match case-sensitively, so "App" 9.0 is left out of the
// results for "app".
TEST_F(PackageRegistryTest, InstallQueriesSearchTheRegistryByExactName) {
    TestRegistryInfoC::s_entries = {{"app", "1.0"}, {"App", "9.0"}, {"app", "2.0"}, {"app", "1.0"}};
    TestRegistryInfoC record(s("TEST"));
    record.setName(s("app"));
    // Starts at a value no count can have, so a call that failed to write it would show.
    int count = -1;
    EXPECT_EQ(0, record.getInstallCount(count));
    EXPECT_EQ(3, count) << "an invalid version counts every entry of the name";
    record.setVersion(s("1.0"));
    EXPECT_EQ(0, record.getInstallCount(count));
    // With version 1.0 set, the first and the last entry match, giving 2; "app" 2.0 no longer
    // counts.
    EXPECT_EQ(2, count);
    record.setVersion(s("3.0"));
    EXPECT_EQ(c_errPkgNotInstalled, record.getInstallCount(count));
    // Not finding a match is reported by the error, and the count is still written as 0.
    EXPECT_EQ(0, count);

    PackageVersionC installed(s("untouched"), PackageVersionC::POV);
    // The record's own version, 3.0 at this point, plays no part: the lookup goes by name and
    // takes the first entry, 1.0, not the highest, 2.0.
    EXPECT_EQ(0, record.getInstalledVersion(installed));
    EXPECT_EQ("1.0", str(installed.asString(true))) << "the first entry of the name";
    record.setName(s("APP"));
    // The call above overwrote the value, so it is set again to prove that a failed lookup leaves
    // its output alone.
    installed = PackageVersionC(s("untouched"), PackageVersionC::POV);
    EXPECT_EQ(c_errPkgNotInstalled, record.getInstalledVersion(installed));
    EXPECT_EQ("untouched", str(installed.asString(true)));
    // Install queries read with mask 3, unlike the enumeration in the lister test, which uses 7.
    for (unsigned long mask : TestRegistryInfoC::s_masks) EXPECT_EQ(3u, mask);

    EXPECT_EQ(PackageInfoC::VERIFIED, record.verifyInstalledPackage());
    const StringArrayC* list = nullptr;
    EXPECT_EQ(1, record.getFileList(list));
    EXPECT_EQ(nullptr, list);
    EXPECT_EQ(1, record.setFromPackagePath(FileNameC(s("/a/b.rpm"))));
    // Leaves 1.0 as the sole installed version, so a record of the same name at 1.5 compares
    // higher and counts as an upgrade.
    TestRegistryInfoC::s_entries = {{"app", "1.0"}};
    TestRegistryInfoC newer(s("TEST"));
    newer.setName(s("app"));
    newer.setVersion(s("1.5"));
    EXPECT_EQ(PackageInfoC::UPGRADE, newer.getInstallOperation(false));
}

TEST_F(PackageRegistryTest, CollectionFreesEntriesAndClears) {
    PackageInfoCollectionC collection;
    for (int i = 0; i < 3; ++i) collection.add(new TestRegistryInfoC(s("TEST")));
    EXPECT_EQ(3, g_live);
    // Freeing an entry deletes the record but keeps its slot as null, so the other indexes do not
    // shift: entry 2 is still at 2 and the size stays 3.
    collection.freeEntry(1);
    EXPECT_EQ(2, g_live);
    EXPECT_EQ(nullptr, collection.get(1));
    EXPECT_EQ(nullptr, collection.get(3));
    EXPECT_NE(nullptr, collection[2]);
    EXPECT_EQ(3u, collection.size());
    // An index past the end is ignored; clear then deletes the two records left and drops the
    // slots.
    collection.freeEntry(7);
    collection.clear();
    EXPECT_EQ(0, g_live);
    EXPECT_EQ(0u, collection.size());
}

// Takes the files called "registry.xml"; adds a home path for mask bit 2.
class TestPathCollectionC : public PackageRegistryPathCollectionC {
public:
    // The return value tells the registry whether this collection took the file.
    BooleanT registerFilePath(FileNameC& path) override {
        if (str(path.getBase(StringC())) != "registry.xml") return false;
        addFilePath(path);
        return true;
    }
    // getPaths calls this with the requested mask, which lets a collection add paths on demand.
    // The path is stored with flag 2, so a later query without that bit does not return it.
    void augmentPaths(unsigned long mask) override {
        if ((mask & 2) != 0) {
            FileNameC home(s("/home/user/registry.xml"));
            addFilePath(home, 2);
        }
    }
};

// The output array starts with an old element, so the comparisons also prove that getPaths empties
// it before filling.
std::vector<std::string> paths(PackageRegistryPathCollectionC& c, unsigned long mask) {
    StringArrayC out;
    out.add(s("stale"));
    c.getPaths(out, mask);
    std::vector<std::string> v;
    for (size_t i = 0; i < out.size(); ++i) v.push_back(str(out[i]));
    return v;
}

TEST_F(PackageRegistryTest, PathsKeepTheirFirstPositionAndTheirLatestFlags) {
    PackageRegistryPathCollectionC c;
    FileNameC a(s("/opt/a.xml")), b(s("/opt/b.xml")), d(s("/opt/d.xml"));
    c.addFilePath(a, 1);
    c.addFilePath(b, 6);
    c.addFilePath(d, 7);
    // Adding a known path again replaces its flags instead of merging them: a goes from 1 to 4, so
    // mask 1 now finds only d. It keeps its first place, so mask 4 lists a, b, d.
    c.addFilePath(a, 4);
    EXPECT_EQ((std::vector<std::string>{"/opt/d.xml"}), paths(c, 1));
    EXPECT_EQ((std::vector<std::string>{"/opt/a.xml", "/opt/b.xml", "/opt/d.xml"}), paths(c, 4));
    EXPECT_EQ((std::vector<std::string>{"/opt/b.xml", "/opt/d.xml"}), paths(c, 2));
    EXPECT_TRUE(paths(c, 8).empty());

    TestPathCollectionC own;
    EXPECT_EQ((std::vector<std::string>{"/home/user/registry.xml"}), paths(own, 3));
    EXPECT_TRUE(paths(own, 1).empty()) << "the home path carries bit 2 only";
}

TEST_F(PackageRegistryTest, OfferedFilesGoToTheCollectionsThatTakeThem) {
    PackageRegistryC& registry = PackageRegistryC::Current();
    EXPECT_EQ(&registry, &PackageRegistryC::Current());
    // Measured rather than assumed to be zero, because the registry is one object for the whole
    // process and may already hold collections.
    const size_t before = registry.m_PathCollections.size();
    // The registry goes on using the registered objects themselves and outlives this test, so they
    // must not be locals that die with it.
    static TestPathCollectionC s_own;
    static PackageRegistryPathCollectionC s_plain;
    registry.registerFileCollection(s_own);
    registry.registerFileCollection(s_plain);
    ASSERT_EQ(before + 2, registry.m_PathCollections.size());

    FileNameC reg(s("/srv/app/registry.xml")), other(s("/srv/app/readme"));
    EXPECT_TRUE(registry.registerFilePath(reg, false));
    EXPECT_FALSE(registry.registerFilePath(other, false));
    // Mask 1 keeps the home path of the test collection out of the result, since that is added
    // only for bit 2.
    EXPECT_EQ((std::vector<std::string>{"/srv/app/registry.xml"}), paths(s_own, 1));
    EXPECT_TRUE(paths(s_plain, 7).empty());

    EXPECT_TRUE(registry.registerFilePath(other, true)) << "force stores it everywhere";
    EXPECT_EQ((std::vector<std::string>{"/srv/app/registry.xml", "/srv/app/readme"}),
              paths(s_own, 1));
    EXPECT_EQ((std::vector<std::string>{"/srv/app/readme"}), paths(s_plain, 1));
}

TEST(PackageRegistryFileTest, BaseNameIsTheLastComponentIgnoringAsciiCase) {
    // The last component must match as a whole: a longer name ending in the text, a name one
    // letter short and a directory of that name all fail, while a bare file name without a
    // directory passes.
    const std::pair<const char*, bool> cases[] = {
        {"/opt/app/registry.xml", true}, {"/opt/app/REGISTRY.XML", true}, {"registry.xml", true},
        {"/registry.xml", true},         {"/opt/app/myregistry.xml", false}, {"/opt/registry.xml/x", false},
        {"/opt/app/registry.xm", false}, {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.second, PackageRegistryFile::BaseNameIs(FileNameC(s(c.first)), "registry.xml")) << c.first;
    }
}

}  // namespace
