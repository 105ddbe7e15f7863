// The package operations of a store in the ordinary, base and staged
// phases: numbering, adding, preparing, committing, recording, removing,
// and the text map's line reader.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "common/error/api/ErrEntryI.h"
#include "lodlib/lod_CachedPackageC.h"
#include "lodlib/lod_PkgCacheC.h"
#include "lodlib/tests/LodTestSupport.h"
#include "osdlib/osd_DocumentFactoryC.h"
#include "osdlib/osd_DocumentI.h"

using lodtest::bytes;
using lodtest::readFile;
using lodtest::u8;
using lodtest::writeFile;

namespace {

// Package operations are driven here against a real store folder, and the outcome is judged from
// the files left in it, the text of its map and the error buffer. Most tests write a map and
// package files by hand, call the cache, then compare a sorted directory listing with a literal
// one. An update takes two steps: InitializePackage fills temporary files beside the current ones,
// and FinalizePackage moves them into place and records the data. The fixture owns the cache and
// the parsed descriptions; the last two tests check static parsing functions and need no store.
std::vector<std::string> filesOf(const std::string& dir) {
    std::vector<std::string> names;
    // A missing directory gives an empty list, where the iterator would throw and hide the
    // comparison that the test wants to report.
    if (!std::filesystem::is_directory(dir)) return names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    // Directory order is unspecified, so the expected lists in the tests must be written in byte
    // order; a name starting with a dot comes before the letters.
    std::sort(names.begin(), names.end());
    return names;
}

// Fixture with one cache over the folder "store" inside the test's own folder. Documents made by
// doc() stay owned by the fixture until TearDown, so tests pass them on without freeing them.
class PkgOpsTest : public lodtest::LodFixture {
public:
    void SetUp() override {
        // The base class must run first: it creates the folder that path() uses and installs the
        // environment in which set() stores the lock timeout.
        LodFixture::SetUp();
        set("PkgCacheLockTimeout", "20");
        m_Store = path("store");
        m_Cache.reset(new lod_PkgCacheC(u8(m_Store), nullptr, nullptr, u8("Public")));
    }
    void TearDown() override {
        // The cache goes first, while the test's environment and semaphores still exist, because
        // the base TearDown removes both.
        m_Cache.reset();
        for (osd_DocumentI* d : m_Docs) m_Reader.DestroyDocument(d);
        LodFixture::TearDown();
    }
    osd_DocumentI* doc(const std::string& name, const std::string& version = "1", const std::string& cat = "") {
        // The number of documents made so far names the file, giving d0.osd, d1.osd and so on. The
        // files lie outside the store, so a test can delete the store between documents.
        const std::string file = path("d" + std::to_string(m_Docs.size()) + ".osd");
        writeFile(file, lodtest::osdText(name, version, "T " + name));
        osd_DocumentI* d = m_Reader.CreateDocumentFromFile(file.c_str(), nullptr);
        EXPECT_NE(nullptr, d);
        // The catalogue name is set on the parsed document only; the description file does not
        // contain it.
        if (d != nullptr && !cat.empty()) d->SetCatalogName(cat.c_str());
        m_Docs.push_back(d);
        return d;
    }
    std::string map() { return readFile(m_Store + "/dir2pkg.xml"); }
    // The record of name from a walk (a default record when absent).
    lod_CachedPackageC find(const std::string& name) {
        lod_CachedPackageC found;
        if (!m_Cache->LockForIteration()) return found;
        // The walk does not stop at a match, so with several records of one name, compared without
        // regard to case, the last one is returned. The lock is released only after the whole
        // walk.
        for (; !m_Cache->IsDone(); m_Cache->Next()) {
            lod_CachedPackageC p = m_Cache->Current();
            if (strcasecmp(p.GetPkgName(), name.c_str()) == 0) found = p;
        }
        m_Cache->Unlock();
        return found;
    }
    // Only the newest entry of the error buffer counts, and 0 stands for an empty buffer.
    ErrorT lastCode() { return buf()->count() > 0 ? static_cast<ErrorT>(last()->error()) : 0; }

    std::string m_Store;
    std::unique_ptr<lod_PkgCacheC> m_Cache;
    osd_DocumentFactoryC m_Reader;
    std::vector<osd_DocumentI*> m_Docs;
};

TEST_F(PkgOpsTest, NewPackagesTakeTheFirstFreeNumberAndKeepTheMapInOrder) {
    // dirs are the directories already in the map, made is the one the new package must get, and
    // index is its place in the walk. With 1, 2 and 4 taken, the gap at 3 is used and two records
    // come before it. In the last row pkg7 and x occupy no number, so 3 is free, and the new
    // record still comes third.
    const struct {
        std::vector<const char*> dirs;
        const char* made;
        size_t index;
    } cases[] = {
        {{"pkg00001", "pkg00002", "pkg00004"}, "pkg00003", 2},
        {{"pkg00002", "pkg00003"}, "pkg00001", 0},
        {{"pkg00001", "pkg00001", "pkg00002"}, "pkg00003", 3},
        {{"pkg00001", "pkg00002", "pkg00003"}, "pkg00004", 3},
        {{}, "pkg00001", 0},
        {{"pkg00001", "pkg7", "x", "pkg00002"}, "pkg00003", 2},
    };
    for (const auto& c : cases) {
        // The same cache object serves all rows, so it has to work from the map now on disk and
        // not from what it read for the row before.
        std::filesystem::remove_all(m_Store);
        std::string text = "<CachedPackages>";
        for (size_t i = 0; i < c.dirs.size(); ++i) {
            text += std::string("<Package Name=\"p") + std::to_string(i) + "\" Directory=\"" + c.dirs[i] + "\"/>";
        }
        writeFile(m_Store + "/dir2pkg.xml", text + "</CachedPackages>");
        lod_CachedPackageC added;
        ASSERT_TRUE(m_Cache->AddPackage(doc("new"), added)) << c.made;
        EXPECT_EQ(m_Store + "/" + c.made, added.GetPkgCacheDir());
        EXPECT_EQ("Public", std::string(added.GetStore().c_str()));
        // Adding writes the description under its temporary name only; no pkg.osd exists until the
        // package is finalised.
        EXPECT_EQ((std::vector<std::string>{"tmp.osd"}), filesOf(m_Store + "/" + c.made));
        ASSERT_TRUE(m_Cache->LockForIteration());
        size_t index = 0;
        // index counts the records passed before the new one is reached.
        for (; !m_Cache->IsDone() && std::string(m_Cache->Current().GetPkgName()) != "new"; m_Cache->Next()) ++index;
        m_Cache->Unlock();
        EXPECT_EQ(c.index, index) << c.made;
    }
}

TEST_F(PkgOpsTest, AddingAKnownNameInOtherCaseReusesItsRecordAndReplacesOnlyTemporaryFiles) {
    writeFile(m_Store + "/dir2pkg.xml", "<CachedPackages><Package Name=\"Alpha\" Directory=\"pkg00007\"/></CachedPackages>");
    writeFile(m_Store + "/pkg00007/pkg.osd", lodtest::osdText("Alpha", "1", "Old"));
    writeFile(m_Store + "/pkg00007/tmp.left", "from an earlier attempt");
    lod_CachedPackageC added;
    // Both the name and the catalogue name differ from the stored "Alpha" only in case. The record
    // keeps its directory pkg00007, tmp.left is cleared away, and the installed pkg.osd stays.
    ASSERT_TRUE(m_Cache->AddPackage(doc("ALPHA", "2", "alpha"), added));
    EXPECT_EQ((std::vector<std::string>{"pkg.osd", "tmp.osd"}), filesOf(m_Store + "/pkg00007"));
    EXPECT_EQ(std::string::npos, map().find("CatalogName")) << "a catalogue name equal to the name is not kept";
    // One is subtracted for dir2pkg.xml itself, so any other entry left in the store would also
    // fail this check.
    EXPECT_EQ(1u, filesOf(m_Store).size() - 1) << "one package directory beside the map";

    lod_CachedPackageC named;
    ASSERT_TRUE(m_Cache->AddPackage(doc("beta", "1", "BetaCatalog"), named));
    // Only number 7 is in use, so beta gets 1, the first gap, and not 8. The searched text also
    // fixes the order of the attributes.
    EXPECT_NE(std::string::npos, map().find("Name=\"beta\" Directory=\"pkg00001\" CatalogName=\"BetaCatalog\""));
    EXPECT_STREQ("BetaCatalog", named.GetCatName());
}

TEST_F(PkgOpsTest, AnUpdateIsPreparedAndCommittedInEachPhase) {
    // The state flags choose which set of files an update works on. In the ordinary phase each
    // pkg.* file gets a tmp.* copy and the old stg.osd disappears at the commit. In the base phase
    // the same happens from base.* to basetmp.*, with pkg.osd left alone. In the staged phase
    // tmp.osd becomes stg.osd, stg.gone is dropped and pkg.osd stays.
    const struct {
        const char* name;
        unsigned long state;
        std::vector<std::string> before;
        std::vector<std::string> prepared;
        std::vector<std::string> after;
    } cases[] = {
        {"ordinary", 0, {"pkg.osd", "pkg.sym", "pkg.cab", "stg.osd"},
         {"pkg.cab", "pkg.osd", "pkg.sym", "stg.osd", "tmp.cab", "tmp.osd", "tmp.sym"},
         {"pkg.cab", "pkg.osd", "pkg.sym"}},
        {"base", SXContextC::s_StateBase, {"base.osd", "base.old", "pkg.osd"},
         {"base.old", "base.osd", "basetmp.old", "basetmp.osd", "pkg.osd"}, {"base.old", "base.osd", "pkg.osd"}},
        {"staged only (Finalize)", SXContextC::s_StateStage, {"pkg.osd", "stg.gone"},
         {"pkg.osd", "stg.gone", "tmp.osd"}, {"pkg.osd", "stg.osd"}},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(m_Store);
        // The flags must be set before the cache is called, since they decide the file names; the
        // base TearDown puts them back.
        SXContextC::Current().SetStateFlags(c.state);
        writeFile(m_Store + "/dir2pkg.xml", "<CachedPackages><Package Name=\"p\" Directory=\"pkg00001\"/></CachedPackages>");
        // Only pkg.osd and base.osd get a real description. The other files just hold their own
        // name as content.
        for (const std::string& f : c.before) writeFile(m_Store + "/pkg00001/" + f, f == "pkg.osd" || f == "base.osd" ? lodtest::osdText("p", "1", "Old") : f);
        const lod_CachedPackageC package = find("p");
        ASSERT_TRUE(m_Cache->InitializePackage(doc("p", "2"), package)) << c.name;
        EXPECT_EQ(c.prepared, filesOf(m_Store + "/pkg00001")) << c.name;
        const std::string temporary = c.state == SXContextC::s_StateBase ? "basetmp.osd" : "tmp.osd";
        // The listing alone cannot tell a new description from a copy of the old one, so the
        // version is checked: the old file says 1 and the document passed in says 2.
        EXPECT_NE(std::string::npos, readFile(m_Store + "/pkg00001/" + temporary).find("VERSION=\"2\"")) << c.name;
        ASSERT_TRUE(m_Cache->FinalizePackage(package)) << c.name;
        EXPECT_EQ(c.after, filesOf(m_Store + "/pkg00001")) << c.name;
        // The map written above has no Exclusive attribute, so finding one shows that the record
        // was written again.
        EXPECT_NE(std::string::npos, map().find("Exclusive=\"False\"")) << c.name << " the data is recorded";
    }
}

TEST_F(PkgOpsTest, ARenameThatFailsIsReportedWhileTheOthersMoveAndTheDataIsRecorded) {
    writeFile(m_Store + "/dir2pkg.xml", "<CachedPackages><Package Name=\"p\" Directory=\"pkg00001\"/></CachedPackages>");
    writeFile(m_Store + "/pkg00001/tmp.osd", lodtest::osdText("p", "2", "New"));
    writeFile(m_Store + "/pkg00001/tmp.cab", "new cab");
    // A file cannot be renamed over a directory, and the entry inside keeps a plain remove from
    // clearing the way. Unlike withdrawn permissions, this also stops a process running as root.
    std::filesystem::create_directories(m_Store + "/pkg00001/pkg.cab/in-the-way");
    set("PolicyGuid", "{POL}");
    set("Install", "Silent");
    set("Removable", "yes");
    lod_CachedPackageC package = find("p");
    // The result is false although part of the work is done: tmp.osd has become pkg.osd, while
    // tmp.cab is still waiting under its temporary name.
    EXPECT_FALSE(m_Cache->FinalizePackage(package));
    EXPECT_EQ(0xE0750007u, lastCode());
    EXPECT_NE(std::string::npos, bytes(last()->message()).find("tmp.cab")) << bytes(last()->message());
    EXPECT_EQ((std::vector<std::string>{"finalize.lst", "pkg.cab", "pkg.osd", "tmp.cab"}), filesOf(m_Store + "/pkg00001"))
        << "the list of the new files stays for the finalisation done again";
    // The settings made above reach the record in spite of the failed rename. Install is stored as
    // InstallType, and the "yes" given for Removable is written as "True".
    EXPECT_NE(std::string::npos, map().find("PolicyGuid=\"{POL}\"")) << map();
    EXPECT_NE(std::string::npos, map().find("InstallType=\"Silent\" Exclusive=\"False\" Removable=\"True\""));
}

// A finalisation stopped while writing the list of the new files left the
// list's temporary (or, from earlier versions, its fixed ".new" file); the
// next one removes it, and a link at such a name or another name stays.
TEST_F(PkgOpsTest, AFinalisationRemovesTheListTemporariesAStoppedOneLeft) {
    writeFile(m_Store + "/dir2pkg.xml", "<CachedPackages><Package Name=\"p\" Directory=\"pkg00001\"/></CachedPackages>");
    const std::string dir = m_Store + "/pkg00001";
    writeFile(dir + "/tmp.osd", lodtest::osdText("p", "2", "New"));
    writeFile(dir + "/.finalize.lst.Ab12Cd", "tmp.osd\n");
    writeFile(dir + "/finalize.lst.new", "tmp.osd\n");
    // This name shares the prefix finalize.lst but is neither of the two temporary forms, so it
    // must survive.
    writeFile(dir + "/finalize.lst.old", "kept\n");
    writeFile(path("decoy"), "keep\n");
    // The link matches the pattern of a temporary but points to a file outside the store. Both the
    // link and the content of its target are checked afterwards.
    ASSERT_EQ(0, symlink(path("decoy").c_str(), (dir + "/.finalize.lst.Zz99zz").c_str()));
    ASSERT_TRUE(m_Cache->FinalizePackage(find("p")));
    // finalize.lst itself is absent after a complete finalisation, whereas a failed rename leaves
    // it in place.
    EXPECT_EQ((std::vector<std::string>{".finalize.lst.Zz99zz", "finalize.lst.old", "pkg.osd"}), filesOf(dir));
    EXPECT_EQ("keep\n", readFile(path("decoy")));
}

TEST_F(PkgOpsTest, ACopyThatFailsIsReportedAndTheNewDescriptionIsStillWritten) {
    writeFile(m_Store + "/dir2pkg.xml", "<CachedPackages><Package Name=\"p\" Directory=\"pkg00001\"/></CachedPackages>");
    writeFile(m_Store + "/pkg00001/pkg.osd", lodtest::osdText("p", "1", "Old"));
    writeFile(m_Store + "/pkg00001/pkg.cab", "cab");
    // A directory that is not empty blocks the target of the copy from pkg.cab to tmp.cab, while
    // the description goes to a different file and can still be written.
    std::filesystem::create_directories(m_Store + "/pkg00001/tmp.cab/in-the-way");
    const lod_CachedPackageC package = find("p");
    EXPECT_FALSE(m_Cache->InitializePackage(doc("p", "2"), package));
    EXPECT_EQ(0xE0750008u, lastCode());
    // The message has to name the source of the copy, pkg.cab.
    EXPECT_NE(std::string::npos, bytes(last()->message()).find("pkg.cab")) << bytes(last()->message());
    EXPECT_NE(std::string::npos, readFile(m_Store + "/pkg00001/tmp.osd").find("VERSION=\"2\""));
}

TEST_F(PkgOpsTest, AbsentNamesChangeNothing) {
    writeFile(m_Store + "/dir2pkg.xml", "<CachedPackages><Package Name=\"p\" Directory=\"pkg00001\"/></CachedPackages>");
    writeFile(m_Store + "/pkg00001/pkg.osd", lodtest::osdText("p", "1", "P"));
    // One lock and unlock comes before the map is read, so that anything a first locking might
    // write is already part of the text compared later.
    ASSERT_TRUE(m_Cache->LockForIteration());
    m_Cache->Unlock();
    const std::string before = map();
    // The record carries an unknown name but the real directory of p. Packages are looked up by
    // name, so neither call may touch that directory.
    lod_CachedPackageC absent("nobody", (m_Store + "/pkg00001").c_str(), "Public", nullptr, StringC(), StringC(),
                              StringC(), StringC(), StringC(), StringC(), StringC(), StringC(), StringC(), StringC(),
                              0, StringC(), 0, 0, 0, 0);
    EXPECT_FALSE(m_Cache->UpdatePackage(absent));
    EXPECT_NE(std::string::npos, log().find("Cannot find package 'nobody' when finalizing"));
    EXPECT_FALSE(m_Cache->RemovePackage("nobody"));
    EXPECT_EQ(before, map());
    EXPECT_EQ((std::vector<std::string>{"pkg.osd"}), filesOf(m_Store + "/pkg00001"));
}

TEST_F(PkgOpsTest, RemovalDeletesTheDirectoryAndRecordButNeverALinkOrAPathOut) {
    std::filesystem::create_directories(path("outside"));
    writeFile(path("outside/keep"), "keep");
    // Only p is an ordinary package. The directory of "up" leads out of the store, and pkg00002 is
    // made a link to the same outside folder below.
    writeFile(m_Store + "/dir2pkg.xml",
              "<CachedPackages><Package Name=\"p\" Directory=\"pkg00001\"/><Package Name=\"up\" Directory=\"../outside\"/>"
              "<Package Name=\"link\" Directory=\"pkg00002\"/></CachedPackages>");
    writeFile(m_Store + "/pkg00001/pkg.osd", lodtest::osdText("p", "1", "P"));
    symlink(path("outside").c_str(), (m_Store + "/pkg00002").c_str());
    EXPECT_FALSE(m_Cache->RemovePackage("up"));
    EXPECT_FALSE(m_Cache->RemovePackage("LINK"));
    EXPECT_EQ("keep", readFile(path("outside/keep")));
    // The document says "P" and the map says "p", so removal by document also ignores case.
    EXPECT_TRUE(m_Cache->RemovePackage(doc("P")));
    EXPECT_FALSE(std::filesystem::exists(m_Store + "/pkg00001"));
    EXPECT_EQ(std::string::npos, map().find("\"p\""));
    // A refused removal keeps its record, so "up" is still listed after p has gone.
    EXPECT_NE(std::string::npos, map().find("\"up\""));

    StringC noName;
    // This description parses but has no NAME attribute, which leaves the cache nothing to look up
    // or to record.
    writeFile(path("anon.osd"), "<?xml version=\"1.0\"?><!DOCTYPE SOFTPKG [<!ELEMENT SOFTPKG EMPTY>]><SOFTPKG/>");
    osd_DocumentI* anonymous = m_Reader.CreateDocumentFromFile(path("anon.osd").c_str(), nullptr);
    ASSERT_NE(nullptr, anonymous);
    // Created without doc(), it has to be listed by hand for TearDown to destroy it.
    m_Docs.push_back(anonymous);
    EXPECT_FALSE(m_Cache->RemovePackage(anonymous));
    EXPECT_EQ(0xE0750003u, lastCode());
    lod_CachedPackageC out;
    EXPECT_FALSE(m_Cache->AddPackage(anonymous, out));
}

TEST_F(PkgOpsTest, RecordsGiveTheirValuesAndBooleansOnlyFromTrueOrYes) {
    // The booleans try three spellings: "yes" and "TRUE" count as true, "1" does not. Record b
    // repeats "1" for Exclusive, so the rule is not special to Removable.
    writeFile(m_Store + "/dir2pkg.xml",
              "<CachedPackages><Package Name=\"a\" Directory=\"pkg00001\" Exclusive=\"yes\" Removable=\"1\""
              " PolicyInstalled=\"TRUE\" CatalogName=\"cat\" InstallDate=\"20200101T010101\" PolicyName=\"pn\""
              " PolicyGuid=\"pg\" PolicyVersion=\"pv\" PolicyType=\"pt\" PackageObjectId=\"oid\" InstallType=\"it\""
              " PostponedVersion=\"v\" PostponePeriodStart=\"s\" PostponePeriodEnd=\"e\" SecurityPatchName=\"sp\""
              " Precedence=\"9\"/><Package Name=\"b\" Exclusive=\"1\"/></CachedPackages>");
    lod_CachedPackageC a = find("a");
    EXPECT_TRUE(a.IsExclusive());
    EXPECT_FALSE(a.IsRemovable());
    EXPECT_TRUE(a.IsPolicyInstalled());
    EXPECT_STREQ("cat", a.GetCatName());
    const std::vector<std::string> got = {
        bytes(a.GetInstallDateTime()), bytes(a.GetPolicyName()), bytes(a.GetPolicyGuid()),
        bytes(a.GetPolicyVersion()), bytes(a.GetPolicyType()), bytes(a.GetPkgObjectId()),
        bytes(a.GetInstallType()), bytes(a.GetPostponedVersion()), bytes(a.GetPostponePeriodStart()),
        bytes(a.GetPostponePeriodEnd()), bytes(a.GetSecurityPatchName())};
    EXPECT_EQ((std::vector<std::string>{"20200101T010101", "pn", "pg", "pv", "pt", "oid", "it", "v", "s", "e", "sp"}), got);
    EXPECT_FALSE(find("b").IsExclusive());
    // Record b has no CatalogName, and its package name is returned in its place.
    EXPECT_STREQ("b", find("b").GetCatName());
}

TEST(ValidateLineTest, LinesOfTheTextMap) {
    // A line is either a bare name or a numbered directory followed by name, catalogue and date.
    // "pkg3 name" has too few digits and is taken whole as a name with number 0. Two tabs in a row
    // mean an empty catalogue, which leaves that parameter unchanged while the date after it is
    // still read.
    const struct {
        const char* line;
        bool valid;
        long number;
        const char* app;
        const char* cat;   // "<kept>": the out-parameter unchanged
        const char* date;
    } cases[] = {
        {"just-a-name", true, 0, "just-a-name", "<kept>", "<kept>"},
        {"pkg00000\tzero", false, 0, nullptr, "<kept>", "<kept>"},
        {"abc00012\tname", false, 0, nullptr, "<kept>", "<kept>"},
        {"pkg00012\tname\t\t20240101T000000", true, 12, "name", "<kept>", "20240101T000000"},
        {"pkg00003 name\tcat\tdate", true, 3, "name", "cat", "date"},
        {"pkg3 name", true, 0, "pkg3 name", "<kept>", "<kept>"},
        {"", true, 0, "", "<kept>", "<kept>"},
    };
    for (const auto& c : cases) {
        // The starting values are ones no row expects, so a number or app that the function fails
        // to set is noticed, including the null app of an invalid line.
        long number = -1;
        char* app = reinterpret_cast<char*>(1);
        char kept[] = "<kept>";
        char* cat = kept;
        char* date = kept;
        EXPECT_EQ(c.valid, lod_PkgCacheC::ValidateLine(c.line, number, app, &cat, &date) != 0) << c.line;
        EXPECT_EQ(c.number, number) << c.line;
        if (c.app == nullptr) {
            EXPECT_EQ(nullptr, app) << c.line;
        } else {
            EXPECT_STREQ(c.app, app) << c.line;
        }
        EXPECT_STREQ(c.cat, cat) << c.line;
        EXPECT_STREQ(c.date, date) << c.line;
        // The strings handed back belong to the caller. app may be null, which free accepts, but
        // cat and date may still point at the local array and are freed only if they were
        // replaced.
        free(app);
        if (cat != kept) free(cat);
        if (date != kept) free(date);
    }
}

TEST(DirectoryNumberTest, OnlyOneComponentOfPkgAndFiveOrMoreDigitsInRange) {
    // Zero means "not a package directory", which is why pkg00000 cannot be told from a bad name.
    // Five digits are the minimum and 2147483646 is the largest number accepted; one more gives 0.
    // Unlike package names, the prefix must be in lower case.
    const struct {
        const char* dir;
        long number;
    } cases[] = {{"pkg00001", 1}, {"pkg00012", 12}, {"pkg123456", 123456}, {"pkg2147483646", 2147483646},
                 {"pkg2147483647", 0}, {"pkg00000", 0}, {"pkg0001", 0}, {"../pkg00001", 0},
                 {"pkg00001/x", 0}, {"/etc", 0}, {"PKG00001", 0}, {"pkg 0001", 0}, {"", 0}};
    for (const auto& c : cases) EXPECT_EQ(c.number, lod_PkgCacheC::DirectoryNumber(u8(c.dir))) << c.dir;
}

}  // namespace
