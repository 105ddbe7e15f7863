// The multi-store cache over several real stores and the cache summary:
// store inclusion, the walk across stores, look-ups, routing, type
// selection, the directory tree and the variables it publishes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "lodlib/OSDCacheSummaryC.h"
#include "lodlib/lod_MultiAppInfoStoreC.h"
#include "lodlib/tests/LodTestSupport.h"
#include "ngilib/ngi_InformInteractionI.h"
#include "ngilib/ngi_StringManagerC.h"
#include "osdlib/osd_DocumentFactoryC.h"
#include "osdlib/osd_DocumentI.h"

using lodtest::bytes;
using lodtest::u8;
using lodtest::writeFile;

namespace {

// The summary is reached through static calls and outlives a single test, so the fixture finalizes
// it on both sides to keep settings and stores of one test out of the next.
class SummaryTest : public lodtest::LodFixture {
public:
    void SetUp() override {
        LodFixture::SetUp();
        set("PkgCacheLockTimeout", "20");
        OSDCacheSummaryC::Finalize();
    }
    void TearDown() override {
        // The summary is dropped while the base fixture is still up, before the test's
        // surroundings are taken down.
        OSDCacheSummaryC::Finalize();
        LodFixture::TearDown();
    }
    // A store directory with packages of those names.
    void store(const std::string& dir, const std::vector<std::string>& names) {
        // Directories are numbered from one in name order, so {"a", "b"} gives pkg00001 and
        // pkg00002. The fixed "pkg0000" keeps five digits for up to nine names. Names go into the
        // XML unescaped, and an empty list still writes a well-formed map.
        std::string map = "<CachedPackages>";
        for (size_t i = 0; i < names.size(); ++i) {
            const std::string pkg = "pkg0000" + std::to_string(i + 1);
            map += "<Package Name=\"" + names[i] + "\" Directory=\"" + pkg + "\"/>";
            writeFile(dir + "/" + pkg + "/pkg.osd", lodtest::osdText(names[i], "1", "T"));
        }
        writeFile(dir + "/dir2pkg.xml", map + "</CachedPackages>");
    }
    // Rows carry the store name, which shows both the order of the stores and where each package
    // was found. Unlock is reached only when the lock was granted.
    std::vector<std::string> walk(lod_MultiAppInfoStoreC& cache) {
        std::vector<std::string> rows;
        if (!cache.LockForIteration()) return {"refused"};
        for (cache.First(); !cache.IsDone(); cache.Next()) {
            lod_CachedPackageC p = cache.Current();
            rows.push_back(std::string(p.GetStore().c_str()) + ":" + p.GetPkgName());
        }
        // This is read while the lock is still held: past the end, Current must give a record with
        // a null name instead of failing.
        EXPECT_EQ(nullptr, cache.Current().GetPkgName()) << "a default record after the end";
        cache.Unlock();
        return rows;
    }
    // The store names come back joined into a single element, for example "Public;Launcher", and
    // "null" stands for a summary without a current cache.
    std::vector<std::string> storesOf(const char* type) {
        lod_MultiAppInfoStoreC* cache = OSDCacheSummaryC::Instance(type)->Current();
        return cache == nullptr ? std::vector<std::string>{"null"}
                                : std::vector<std::string>{cache->GetAllStoreNames(";").c_str()};
    }
    std::string var(const char* name) { return bytes(env().Get(env_EnvOptsC(u8(name), 0)).Get()); }

    ngi_InformInteractionI m_Inform{nullptr, nullptr};
    ngi_StringManagerC m_Strings;
};

TEST_F(SummaryTest, StoresAreIncludedOnceByNameAndLocation) {
    lod_MultiAppInfoStoreC cache;
    // Only this directory exists. The last argument of IncludeStore tells whether a missing
    // directory is accepted, so the other inclusions depend on it.
    std::filesystem::create_directories(path("a"));
    EXPECT_TRUE(cache.IncludeStore("Public", path("a").c_str(), m_Inform, m_Strings, false));
    // The location is new and may be missing, so only the name already in use can cause the
    // refusal.
    EXPECT_FALSE(cache.IncludeStore("Public", path("b").c_str(), m_Inform, m_Strings, true));
    EXPECT_FALSE(cache.IncludeStore("Other", path("A").c_str(), m_Inform, m_Strings, true)) << "location ignoring case";
    // The same name and location succeed on the next call, so a refused inclusion must leave no
    // entry behind.
    EXPECT_FALSE(cache.IncludeStore("Launcher", path("missing").c_str(), m_Inform, m_Strings, false));
    EXPECT_TRUE(cache.IncludeStore("Launcher", path("missing").c_str(), m_Inform, m_Strings, true));
    EXPECT_TRUE(cache.IncludeStore("callout", path("c").c_str(), m_Inform, m_Strings, true));
    EXPECT_STREQ("Public;Launcher;callout", cache.GetAllStoreNames(";").c_str());
    EXPECT_TRUE(cache.IsThereAStoreNamed("Public"));
    EXPECT_FALSE(cache.IsThereAStoreNamed("public")) << "names compare exactly";
    // Locations are looked up ignoring case, unlike names, and the directory need not exist.
    EXPECT_STREQ("Launcher", cache.GetNameOfStoreAt(path("MISSING").c_str()).c_str());
    EXPECT_EQ(path("c"), std::string(cache.GetLocationOfStoreNamed("callout").c_str()));
    EXPECT_TRUE(cache.ExcludeStore("callout"));
    // The first call already took the entry out, so excluding it again reports false.
    EXPECT_FALSE(cache.ExcludeStore("callout"));
    EXPECT_TRUE(lod_MultiAppInfoStoreC().GetAllStoreNames(";").isEmpty());
}

TEST_F(SummaryTest, TheWalkCrossesStoresAndLookUpsFilterByStore) {
    // The first store is empty, so the walk has to step over it to reach Launcher's records.
    store(path("one"), {});
    store(path("two"), {"a", "b"});
    store(path("three"), {"c", "B"});
    lod_MultiAppInfoStoreC cache;
    ASSERT_TRUE(cache.IncludeStore("Public", path("one").c_str(), m_Inform, m_Strings, false));
    ASSERT_TRUE(cache.IncludeStore("Launcher", path("two").c_str(), m_Inform, m_Strings, false));
    ASSERT_TRUE(cache.IncludeStore("callout", path("three").c_str(), m_Inform, m_Strings, false));
    EXPECT_EQ((std::vector<std::string>{"Launcher:a", "Launcher:b", "callout:c", "callout:B"}), walk(cache));

    lod_CachedPackageC found;
    // An empty store name searches the stores in list order, so "b" in two comes before "B" in
    // three.
    EXPECT_TRUE(cache.FindPackage(found, "b", ""));
    EXPECT_STREQ("Launcher", found.GetStore().c_str()) << "the first store in list order wins";
    // Limited to callout, the same look-up finds "B", so package names compare ignoring case.
    EXPECT_TRUE(cache.FindPackage(found, "b", "callout"));
    EXPECT_STREQ("B", found.GetPkgName());
    EXPECT_FALSE(cache.FindPackage(found, "a", "Public"));
    // The records written by store hold only a name and a directory, and still the catalog look-up
    // for "C" finds package "c".
    EXPECT_TRUE(cache.FindPackageByCatalog(found, "C", ""));
    EXPECT_STREQ("c", found.GetPkgName());

    writeFile(path("new.osd"), lodtest::osdText("n", "1", "N"));
    osd_DocumentFactoryC reader;
    osd_DocumentI* doc = reader.CreateDocumentFromFile(path("new.osd").c_str(), nullptr);
    ASSERT_NE(nullptr, doc);
    EXPECT_FALSE(cache.AddPackage(*doc, "Private")) << "no such store: nothing changes";
    EXPECT_FALSE(std::filesystem::exists(path("one/pkg00001")));
    // Public was empty until now, so the document look-up that follows can only find the package
    // just added.
    EXPECT_TRUE(cache.AddPackage(*doc, "Public"));
    EXPECT_TRUE(cache.FindPackage(found, *doc, ""));
    EXPECT_STREQ("Public", found.GetStore().c_str());
    EXPECT_TRUE(cache.UpdatePackage(found));
    EXPECT_TRUE(cache.RemovePackage(*doc, "Public"));
    EXPECT_FALSE(cache.RemovePackage("a", "Private"));
    EXPECT_TRUE(cache.RemovePackage("a", "Launcher"));
    // The document goes back to the reader that made it, after the last call that takes it.
    reader.DestroyDocument(doc);
    // Public has dropped out of the rows again, since its one package was removed, and Launcher
    // has lost "a".
    EXPECT_EQ((std::vector<std::string>{"Launcher:b", "callout:c", "callout:B"}), walk(cache));
}

TEST_F(SummaryTest, ARefusedLockLeavesEveryStoreUnlockedAndTheWalkEmpty) {
    store(path("one"), {"a"});
    // A directory in place of the map makes the second store refuse its lock after the first has
    // already been locked.
    std::filesystem::create_directories(path("two/dir2pkg.xml"));
    lod_MultiAppInfoStoreC cache;
    ASSERT_TRUE(cache.IncludeStore("Public", path("one").c_str(), m_Inform, m_Strings, false));
    ASSERT_TRUE(cache.IncludeStore("Launcher", path("two").c_str(), m_Inform, m_Strings, false));
    EXPECT_FALSE(cache.LockForIteration());
    // First, Next and Current are called without a lock on purpose: they must act as an empty walk
    // and not fail.
    cache.First();
    EXPECT_TRUE(cache.IsDone());
    cache.Next();
    EXPECT_EQ(nullptr, cache.Current().GetPkgName());
    lod_CachedPackageC found;
    // The second store still can't be locked, but the search ends at the first store, which comes
    // earlier in the list.
    EXPECT_TRUE(cache.FindPackage(found, "a", "")) << "the first store was unlocked again";
}

TEST_F(SummaryTest, NamesAndAliasesSelectTheirTypeInAnyCase) {
    const struct {
        const char* name;
        int index;
    } cases[] = {{"Application", 0}, {"package", 0}, {"POLICYPROFILE", 1}, {"Policy", 1},
                 {"uploadsettings", 2}, {"ClientSettings", 2}, {"Profile", 3}, {"SCHEDULE", 4},
                 {"", 0}, {"Nonsense", 0}};
    // Instance makes the named type the active one. Names and aliases share an index, as with
    // POLICYPROFILE and Policy at 1, and empty or unknown names fall back to 0.
    for (const auto& c : cases) EXPECT_EQ(c.index, OSDCacheSummaryC::Instance(c.name)->ActiveCache()) << c.name;
    OSDCacheSummaryC* summary = OSDCacheSummaryC::Instance("Profile");
    // The types run from 0 to 4, so 5 is one past the end: Done is true and Current is null until
    // First goes back to 0.
    summary->SetActiveCache(5);
    EXPECT_TRUE(summary->Done());
    EXPECT_EQ(nullptr, summary->Current());
    summary->First();
    EXPECT_EQ(0, summary->ActiveCache());
}

TEST_F(SummaryTest, InitializeMakesTheTreeOnlyWhenAskedAndPublishesTheVariables) {
    const std::string root = path("root");
    set("PkgCacheDirectory", root);
    set("UserAccountName", "jdoe");
    set("MultiUserSupport", "True");
    set("CanModifyPublic", "True");
    set("CanModifyPrivate", "True");
    // Without the request to create, the call still succeeds and publishes the paths, although
    // none of the directories exist.
    EXPECT_TRUE(OSDCacheSummaryC::Initialize(false));
    EXPECT_FALSE(std::filesystem::exists(root));
    EXPECT_EQ(root + "/Application/callout", var("CalloutPkgCache"));
    EXPECT_EQ(root + "/Application/common", var("PublicPkgCache"));
    EXPECT_EQ(root + "/Application/jdoe", var("PrivatePkgCache"));
    EXPECT_TRUE(OSDCacheSummaryC::Initialize(true));
    // Five types with three stores each make fifteen directories, the user's own being named after
    // UserAccountName.
    for (const char* type : {"Application", "Policy", "ClientSettings", "Profile", "Schedule"}) {
        for (const char* s : {"common", "jdoe", "callout"}) {
            EXPECT_TRUE(std::filesystem::is_directory(root + "/" + type + "/" + s)) << type << "/" << s;
        }
    }
}

// Each row sets the user name and the two access values, then checks the user's directory, the
// published variables and the stores included.
TEST_F(SummaryTest, AccessAndUserNamesDecideThePrivateAndPublicStores) {
    const std::string root = path("root");
    set("PkgCacheDirectory", root);
    set("MultiUserSupport", "True");
    set("CanModifyPublic", "True");
    set("CanModifyPrivate", "True");
    // A Private store needs both access and a user name that can serve as one directory name. An
    // empty name, ".", ".." and "a/b" can't, so those rows lose Private and keep the rest.
    const struct {
        const char* user;
        const char* publicAccess;
        const char* privateAccess;
        const char* stores;
        bool userDirMade;
    } cases[] = {
        {"jdoe", "FullAccess", "FullAccess", "Public;Private;Launcher;callout", true},
        {"jdoe", "FullAccess", "NoAccess", "Public;Launcher;callout", false},
        {"jdoe", "NoAccess", "FullAccess", "Private;Launcher;callout", true},
        {"", "FullAccess", "FullAccess", "Public;Launcher;callout", false},
        {"..", "FullAccess", "FullAccess", "Public;Launcher;callout", false},
        {"a/b", "FullAccess", "FullAccess", "Public;Launcher;callout", false},
        {".", "FullAccess", "FullAccess", "Public;Launcher;callout", false},
    };
    for (const auto& c : cases) {
        // Both the tree and the summary are dropped in each round, as leftovers from the previous
        // row would hide what the new settings do.
        std::filesystem::remove_all(root);
        OSDCacheSummaryC::Finalize();
        set("UserAccountName", c.user);
        set("PublicAppAccess", c.publicAccess);
        set("PrivateAppAccess", c.privateAccess);
        ASSERT_TRUE(OSDCacheSummaryC::Initialize(true)) << c.user;
        EXPECT_EQ(c.userDirMade, std::string(c.user) == "jdoe" && std::filesystem::exists(root + "/Application/jdoe"))
            << c.user;
        EXPECT_FALSE(std::filesystem::exists(path("a"))) << c.user;
        if (!c.userDirMade) {
            // Without a private store the private variable falls back to the public path.
            EXPECT_EQ(var("PublicPkgCache"), var("PrivatePkgCache")) << c.user << c.privateAccess;
        }
        EXPECT_EQ(std::vector<std::string>{c.stores}, storesOf("Application")) << c.user << " " << c.privateAccess;
    }
}

TEST_F(SummaryTest, AfterFinalizeASummaryIncludesStoresWhoseDirectoryIsMissing) {
    const std::string root = path("root");
    set("PkgCacheDirectory", root);
    // Creating common also creates its parent, and the type's own folder is the Launcher store. So
    // Initialize(false) finds Public and Launcher, but not callout.
    std::filesystem::create_directories(root + "/Schedule/common");
    EXPECT_TRUE(OSDCacheSummaryC::Initialize(false));
    EXPECT_EQ(std::vector<std::string>{"Public;Launcher"}, storesOf("Schedule"));
    OSDCacheSummaryC::Finalize();
    // Instance is used here without Initialize, and now the missing callout directory no longer
    // keeps its store out.
    EXPECT_EQ(std::vector<std::string>{"Public;Launcher;callout"}, storesOf("Schedule"));

    OSDCacheSummaryC* summary = OSDCacheSummaryC::Instance("Schedule");
    lod_MultiAppInfoStoreC* before = summary->Current();
    summary->Reload();
    // Reload must keep the selected type: Schedule has index 4 before and after it.
    EXPECT_EQ(4, summary->ActiveCache());
    EXPECT_NE(nullptr, summary->Current());
    (void)before;
    set("PkgCacheDirectory", "");
    EXPECT_FALSE(OSDCacheSummaryC::Initialize(true)) << "no root: nothing is made";
}

}  // namespace

namespace {

TEST_F(SummaryTest, TheListingDriverReportsWhatTheProviderWouldAndFailedTypes) {
    const std::string root = path("root");
    store(root + "/Application/common", {"pub"});
    // This store lies in the type's own folder, above common, and is reported as Launcher.
    store(root + "/Application", {"launched"});
    store(root + "/Schedule/callout", {"sched"});
    // The User listing is checked only when the test runs as root, whose user directory is
    // expected to be "system". For other users the name is a filler.
    store(root + "/ClientSettings/" + std::string(getuid() == 0 ? "system" : "nobody-here"), {"mine"});
    writeFile(root + "/Application/common/pkg00002/pkg.osd", lodtest::osdText("untitled", "1", ""));
    int status = -1;
    const std::string machine = lodtest::run(std::string(PKGCACHE_LIST) + " '" + root + "' Machine", &status);
    EXPECT_EQ(0, status);
    EXPECT_NE(std::string::npos, machine.find("Application\tPublic\tpub\tT\t1\t")) << machine;
    EXPECT_NE(std::string::npos, machine.find("Application\tLauncher\tlaunched\tT\t1\t")) << machine;
    EXPECT_NE(std::string::npos, machine.find("Schedule\tcallout\tsched\tT\t1\t")) << machine;
    EXPECT_EQ(std::string::npos, machine.find("mine"));
    if (getuid() == 0) {
        const std::string user = lodtest::run(std::string(PKGCACHE_LIST) + " '" + root + "' User", &status);
        // The last field is cut off at the final tab, as its value isn't fixed. The rest is
        // compared whole, which also proves that no second row is printed.
        EXPECT_EQ("ClientSettings\tPrivate\tmine\tT\t1\t", user.substr(0, user.rfind('\t') + 1)) << user;
    }
    // The map file has to go first, because a directory can't be made over it. Schedule's Launcher
    // store then refuses its lock.
    std::filesystem::remove(root + "/Schedule/dir2pkg.xml");
    std::filesystem::create_directories(root + "/Schedule/dir2pkg.xml");
    const std::string failed = lodtest::run(std::string(PKGCACHE_LIST) + " '" + root + "' Machine", &status);
    EXPECT_NE(std::string::npos, failed.find("Schedule: 0x80000001")) << failed;
    EXPECT_EQ(1, WEXITSTATUS(status));
    // The callout store that holds "sched" is intact, but one refused store drops the whole type.
    // The search is case sensitive, so the word Schedule in the error line doesn't match.
    EXPECT_EQ(std::string::npos, failed.find("sched")) << "all or nothing";
    lodtest::run(std::string(PKGCACHE_LIST) + " x Nobody", &status);
    // An unknown scope ends with 2, apart from the 1 given for a type that failed.
    EXPECT_EQ(2, WEXITSTATUS(status));
}

}  // namespace
