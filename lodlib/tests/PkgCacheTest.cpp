// test-unit: alone (file-local names shared with other tests)
// One store of the package cache over real trees in a folder of its own:
// loading, rebuilding and refusing maps, the walk and its records, adding,
// preparing, committing, recording and removing packages, and the text map.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The map tests compare whole files, so this prolog must match what the store writes byte for
// byte, down to the empty line after the DOCTYPE.
const char c_Head[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE CachedPackages>\n\n";

// The text in more lands between Directory and Precedence, so a caller starts it with a space and
// lists its attributes in the order of the saved map, for example " PolicyGuid=\"{G}\"".
std::string record(const std::string& name, const std::string& dir, const std::string& more = "") {
    return "\t<Package Name=\"" + name + "\" Directory=\"" + dir + "\"" + more +
           " Precedence=\"-1\" PolicyPriority=\"-1\"/>\n";
}

// No records give a self-closed element instead of an open and close pair, because the store saves
// an empty map in that form and the comparison is exact.
std::string mapOf(const std::vector<std::string>& records) {
    if (records.empty()) return std::string(c_Head) + "<CachedPackages Version=\"1.0\"/>\n";
    std::string text = std::string(c_Head) + "<CachedPackages Version=\"1.0\">\n";
    for (const std::string& r : records) text += r;
    return text + "</CachedPackages>\n";
}

bool exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

class PkgCacheTest : public lodtest::LodFixture {
public:
    // Only the name of the store folder is set here. Nothing is created, so a case can start
    // without a store at all.
    void SetUp() override {
        LodFixture::SetUp();
        set("PkgCacheLockTimeout", "20");
        m_Store = path("store");
    }
    void TearDown() override {
        m_Cache.reset();
        LodFixture::TearDown();
    }
    // The cache is built at the first call and bound to the value m_Store has then. A test that
    // changes m_Store must do so before that call or reset m_Cache first.
    lod_PkgCacheC& cache() {
        if (!m_Cache) m_Cache.reset(new lod_PkgCacheC(u8(m_Store), nullptr, nullptr, u8("Public")));
        return *m_Cache;
    }
    // A package directory with a committed description.
    void package(const std::string& dir, const std::string& name, const std::string& file = "pkg.osd") {
        // The version is cut from the directory name: "pkg00001" gives "1.00001". The name needs
        // at least three characters, or substr throws.
        writeFile(m_Store + "/" + dir + "/" + file, lodtest::osdText(name, "1." + dir.substr(3), "T " + name));
    }
    // The walk as "name:directory:title" rows; "refused" when not locked.
    std::vector<std::string> listing() {
        std::vector<std::string> rows;
        // A refused lock returns at once, without Unlock. After a granted one the walk starts
        // without First, so this also checks that locking puts the position on the first record.
        if (!cache().LockForIteration()) return {"refused"};
        for (; !cache().IsDone(); cache().Next()) {
            lod_CachedPackageC p = cache().Current();
            // A null directory prints as "-", otherwise only the last path part is kept, so
            // "/x/store/pkg00001" becomes "pkg00001" and rows don't depend on the test folder.
            const char* dir = p.GetPkgCacheDir();
            std::string last = dir != nullptr ? std::string(dir).substr(std::string(dir).rfind('/') + 1) : "-";
            rows.push_back(std::string(p.GetPkgName() ? p.GetPkgName() : "") + ":" + last + ":" +
                           p.GetPkgTitle().c_str());
        }
        cache().Unlock();
        return rows;
    }
    std::unique_ptr<osd_DocumentI, void (*)(osd_DocumentI*)> document(const std::string& text) {
        writeFile(path("new.osd"), text);
        static osd_DocumentFactoryC s_Reader;
        return {s_Reader.CreateDocumentFromFile(path("new.osd").c_str(), nullptr),
                [](osd_DocumentI* d) { s_Reader.DestroyDocument(d); }};
    }
    std::string map() { return readFile(m_Store + "/dir2pkg.xml"); }

    std::string m_Store;
    std::unique_ptr<lod_PkgCacheC> m_Cache;
};

// Each case builds a store, walks it once, then compares the rows, the map left on disk and the
// log text added by that walk.
TEST_F(PkgCacheTest, StoreTreesListRebuildOrRefuseTheirMaps) {
    const std::string good = mapOf({record("alpha", "pkg00001"), record("beta", "pkg00002", " PolicyGuid=\"{G}\"")});
    struct CaseT {
        const char* name;
        // The fixture comes in as an argument so that a case can also move m_Store, as the one
        // with missing parents does.
        std::function<void(PkgCacheTest&)> make;
        std::vector<std::string> listed;
        std::string mapAfter;  // "=" the map as it was made; "" no map
        const char* logged;    // a text the log holds, or null for no package cache line
    };
    const CaseT cases[] = {
        {"good map",
         [&](PkgCacheTest& t) {
             writeFile(t.m_Store + "/dir2pkg.xml", good);
             t.package("pkg00001", "alpha");
             t.package("pkg00002", "beta");
         },
         {"alpha:pkg00001:T alpha", "beta:pkg00002:T beta"}, "=", nullptr},
        {"no map: rebuilt from the descriptions and symbol files",
         [](PkgCacheTest& t) {
             // beta is written before alpha, yet the expected rows and records follow the
             // directory numbers, so a rebuild must not depend on creation order.
             t.package("pkg00002", "beta");
             t.package("pkg00001", "alpha");
             // PolicyGuid, PackageObjectId and Exclusive turn into attributes of the rebuilt
             // record, while Install leaves no trace in the expected map.
             writeFile(t.m_Store + "/pkg00001/pkg.sym",
                       "[Symbols]\nPolicyGuid={P}\nInstall=x\nPackageObjectId=o1\nExclusive=yes\n");
             // With only tmp.osd the package still gets a record under its name, but its row shows
             // an empty title.
             t.package("pkg00003", "tmp-only", "tmp.osd");
             t.package("pkg00004", "both");
             // When both descriptions exist, name and title come from pkg.osd: the row is
             // "both:pkg00004:T both", without "other" or "O".
             writeFile(t.m_Store + "/pkg00004/tmp.osd", lodtest::osdText("other", "2", "O"));
             // Neither a directory without the pkg number form nor a package nested one level
             // deeper may show up in the rebuilt map.
             t.package("notpkg", "stray");
             t.package("common/pkg00001", "nested");
         },
         {"alpha:pkg00001:T alpha", "beta:pkg00002:T beta", "tmp-only:pkg00003:", "both:pkg00004:T both"},
         mapOf({record("alpha", "pkg00001", " PolicyGuid=\"{P}\" PackageObjectId=\"o1\" Exclusive=\"yes\""),
                record("beta", "pkg00002"), record("tmp-only", "pkg00003"), record("both", "pkg00004")}),
         "is corrupted. Begin self-healing."},
        {"malformed map: kept aside and rebuilt",
         [](PkgCacheTest& t) {
             writeFile(t.m_Store + "/dir2pkg.xml", "<CachedPackages><Package Name=\"a\"");
             t.package("pkg00001", "alpha");
         },
         {"alpha:pkg00001:T alpha"}, mapOf({record("alpha", "pkg00001")}), "parse code 0xE0CD"},
        {"empty map file: rebuilt empty", [](PkgCacheTest& t) { writeFile(t.m_Store + "/dir2pkg.xml", ""); },
         {}, mapOf({}), "is corrupted"},
        {"map is a directory: refused, nothing touched",
         [](PkgCacheTest& t) { std::filesystem::create_directories(t.m_Store + "/dir2pkg.xml/keep"); },
         {"refused"}, "", "Access denied locking"},
        {"text map only: its lines become records, the text map stays",
         [](PkgCacheTest& t) {
             // Of the four lines only the first becomes a record: "bare" has no tab, pkg00000 has
             // number zero and xyz00001 lacks the prefix. pkg00005 is then picked up from its
             // directory.
             writeFile(t.m_Store + "/dir2pkg.txt",
                       "pkg00002\tbeta\tBetaCat\t20240101T000000\nbare\npkg00000\tzero\nxyz00001\tbad\n");
             t.package("pkg00002", "beta");
             t.package("pkg00005", "five");
         },
         {"beta:pkg00002:T beta", "five:pkg00005:T five"},
         mapOf({record("beta", "pkg00002", " CatalogName=\"BetaCat\" InstallDate=\"20240101T000000\""),
                record("five", "pkg00005")}),
         "Converting '"},
        {"both maps: the text map is ignored",
         [&](PkgCacheTest& t) {
             // No package directories are made here, so the titles are empty, and pkg00009 must
             // not appear although the text map names it.
             writeFile(t.m_Store + "/dir2pkg.xml", good);
             writeFile(t.m_Store + "/dir2pkg.txt", "pkg00009\tnine\n");
         },
         {"alpha:pkg00001:", "beta:pkg00002:"}, "=", nullptr},
        {"store directory is a file: replaced by a directory",
         [](PkgCacheTest& t) { writeFile(t.m_Store, "not a directory"); }, {}, mapOf({}), nullptr},
        {"no store directory: made with its parents",
         [](PkgCacheTest& t) { t.m_Store = t.path("deep/er/store"); }, {}, mapOf({}), nullptr},
        {"directories out of the store are never used",
         [](PkgCacheTest& t) {
             // A record with an unusable directory stays in the walk and in the map, but its
             // directory reads as null. "../x" climbs out, "/etc" is absolute, "pkg12" has too few
             // digits and "pkg99999999999" too many.
             writeFile(t.m_Store + "/dir2pkg.xml",
                       mapOf({record("up", "../x"), record("abs", "/etc"), record("link", "pkg00001"),
                              record("short", "pkg12"), record("huge", "pkg99999999999")}));
             t.package("outside", "link");
             std::filesystem::create_directories(t.m_Store);
             symlink((t.m_Dir + "/outside").c_str(), (t.m_Store + "/pkg00001").c_str());
         },
         {"up:-:", "abs:-:", "link:-:", "short:-:", "huge:-:"}, "=", nullptr},
    };
    for (const CaseT& c : cases) {
        // The old cache must go before its folder does, and listing then builds a new one for the
        // path the next case sets.
        m_Cache.reset();
        removeSemaphores();  // the folders go: their sets would be left behind
        std::filesystem::remove_all(m_Dir + "/store");
        std::filesystem::remove_all(m_Dir + "/deep");
        m_Store = path("store");
        c.make(*this);
        // A map that is a directory can't be read as text, so it counts as empty here, like a
        // missing one.
        const std::string before = exists(m_Store + "/dir2pkg.xml") && !std::filesystem::is_directory(m_Store + "/dir2pkg.xml") ? map() : "";
        // The log keeps growing over the cases, so its length now marks where this case's lines
        // begin.
        const std::string logBefore = log();
        EXPECT_EQ(c.listed, listing()) << c.name;
        const std::string expected = c.mapAfter == "=" ? before : c.mapAfter;
        // This asks for a regular file and not for mere existence, because in the refused case a
        // directory of that name remains.
        if (expected.empty()) {
            EXPECT_FALSE(std::filesystem::is_regular_file(m_Store + "/dir2pkg.xml")) << c.name;
        } else {
            EXPECT_EQ(expected, map()) << c.name;
            // Starting at -1 keeps an unset status from passing as success.
            int status = -1;
            lodtest::run("xmllint --noout '" + m_Store + "/dir2pkg.xml' 2>&1", &status);
            EXPECT_EQ(0, status) << c.name;
        }
        const std::string logged = log().substr(logBefore.size());
        if (c.logged != nullptr) {
            EXPECT_NE(std::string::npos, logged.find(c.logged)) << c.name << "\n" << logged;
        } else {
            EXPECT_EQ(std::string::npos, logged.find("(s117m")) << c.name << "\n" << logged;
            EXPECT_EQ(std::string::npos, logged.find("cache")) << c.name << "\n" << logged;
        }
    }
}

// One cache object serves the whole test, so a later lock has to notice that the files below it
// have changed.
TEST_F(PkgCacheTest, AMalformedMapIsKeptAsideAndATextMapStaysWhileTheNextLockLoadsQuietly) {
    writeFile(m_Store + "/dir2pkg.xml", "<CachedPackages>garbage");
    EXPECT_EQ(std::vector<std::string>{}, listing());
    EXPECT_EQ("<CachedPackages>garbage", readFile(m_Store + "/dir2pkg.xml.bad"));
    EXPECT_NE(std::string::npos, log().find("line 1, column"));

    // The store vanishes under a live cache. The next lock must make it anew from the text map
    // alone, and the title is empty as no description exists.
    std::filesystem::remove_all(m_Store);
    writeFile(m_Store + "/dir2pkg.txt", "pkg00001\talpha\n");
    EXPECT_EQ(std::vector<std::string>{"alpha:pkg00001:"}, listing());
    const std::string logged = log();
    EXPECT_EQ("pkg00001\talpha\n", readFile(m_Store + "/dir2pkg.txt"));
    EXPECT_EQ(std::vector<std::string>{"alpha:pkg00001:"}, listing());
    EXPECT_EQ(logged, log()) << "the second lock loads the XML map and logs nothing";
}

}  // namespace
