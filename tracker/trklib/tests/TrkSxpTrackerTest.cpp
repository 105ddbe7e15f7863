// test-unit: alone (file-local names shared with other tests)
// The deployed packages over real package cache trees written from tables
// (maps, package directories, descriptions), listed into a real inventory
// document; self-patches come from real descriptions.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <map>
#include <fstream>
#include <string>
#include <vector>

#include "common/comlib/JexTypes.h"
#include "common/error/api/ResultCodes.h"
#include "common/testsupport/ErrBufFixture.h"
#include "envlib/EnvPreferencesC.h"
#include "envlib/SxlEnvParamI.h"
#include "envlib/env_EnvOptsC.h"
#include "envlib/env_EnvironmentC.h"
#include "lodlib/OSDCacheSummaryC.h"
#include "lodlib/lod_PkgCacheC.h"
#include "lodlib/tests/LodSemaphores.h"
#include "sxklib/SXContextC.h"
#include "tracker/trklib/TrkInventoryC.h"
#include "tracker/trklib/TrkProgressI.h"
#include "tracker/trklib/TrkSxpTrackerC.h"
#include "tracker/trklib/tests/TrkTestSupport.h"

using trktest::bytes;
using trktest::u8;

namespace {

// Records each progress maximum and cancels at the chosen increment.
class ProgressT : public TrkProgressI {
public:
    // The default of -1 turns cancelling off, because the count starts at 0 and only grows.
    explicit ProgressT(int cancelAt = -1) : m_CancelAt(cancelAt) {}
    void SetProgressMax(int maximum) override { m_Maxima.push_back(maximum); }
    void IncrementProgress() override { ++m_Progress; }
    void FlushMessageQueue() override {}
    // The test is for equality: with 2 it answers true after the second increment and would answer
    // false again after a third, so the provider has to ask between increments.
    bool IsCancelled() override { return m_Progress == m_CancelAt; }
    std::vector<int> m_Maxima;
    int m_Progress = 0;
    int m_CancelAt;
};

// One package as a test table gives it. An empty title leaves out the TITLE element and an empty
// version the VERSION attribute, which is how the rows for incomplete descriptions are made.
struct RowT {
    const char* title;
    const char* version;
    const char* name;
    const char* store;
    const char* objectId;
    bool selfPatch;
};

// Turns the children of the inventory's root into text, one string per entity with its tag, a
// colon and its row, so that expectations can be plain strings. The strings are copies and outlive
// the inventory.
std::vector<std::string> packages(TrkInventoryC& inventory) {
    std::vector<std::string> out;
    for (size_t i = 0; i < inventory.numChildren(); ++i) {
        TrkInventoryEntityC* e = TrkInventoryEntityC::FromNode(inventory.getChild(i));
        out.push_back(bytes(e->getTag()) + ":" + trktest::entityRow(e));
    }
    return out;
}

// A case first sets its flags, then writes a cache tree with fill() and runs the provider over it
// with track(). Settings live in two places, the provider's own environment and the task
// environment, and set() keeps both in step.
class SxpTrackerTest : public testsupport::ErrBufFixture {
protected:
    void SetUp() override {
        ErrBufFixture::SetUp();
        // One folder per process: ctest runs the cases of this fixture side by side.
        m_Dir = std::filesystem::path(testing::TempDir()) / ("sxp_tracker." + std::to_string(getpid()));
        std::filesystem::create_directories(m_Dir);
        set("CorvanePackages", "True");
        set("PkgCacheDirectory", (m_Dir / "cache").string());
        set("UserAccountName", "jdoe");
        set("MultiUserSupport", "True");
        set("PkgCacheLockTimeout", "30");
        // Comes after the settings above, so the task environment starts with them; set() carries
        // later changes over.
        SXContextC::Current().SetEnv(m_Env);
        // Done before and after a case, since the summary is reached through static calls and
        // could otherwise carry over from one case to the next.
        OSDCacheSummaryC::Finalize();
    }
    void TearDown() override {
        OSDCacheSummaryC::Finalize();
        // The task environment must not stay on this case's settings, so it goes back to one that
        // lives as long as the process.
        SXContextC::Current().SetEnv(base());
        lodtest::removeSemaphoresBelow(m_Dir.string());
        std::filesystem::remove_all(m_Dir);
        ErrBufFixture::TearDown();
    }
    static env_EnvironmentC& base() {
        // Created once and deliberately not deleted, so it is still valid for whatever uses the
        // context while the process ends.
        static env_EnvironmentC* env = new env_EnvironmentC();
        return *env;
    }
    // On the provider's preferences and on the task environment's copy,
    // which the package cache reads.
    void set(const char* name, const std::string& value) {
        m_Env.Get(env_EnvOptsC(u8(name), 0)).Set(u8(value.c_str()));
        // There may be no task environment yet when SetUp() makes its first settings.
        if (SXContextC::Current().HasEnv()) {
            SXContextC::Current().GetEnv().Get(env_EnvOptsC(u8(name), 0)).Set(u8(value.c_str()));
        }
    }
    // The store directory of a store name below a type's directory.
    static std::string storeDir(const std::string& store) {
        if (store == "Public") return "/common";
        if (store == "Private") return "/jdoe";
        if (store == "callout") return "/callout";
        // Other names, such as "Launcher" in the tables, mean the type's directory itself.
        return "";
    }
    // Writes the rows as packages of their stores: map records, package
    // directories and descriptions (none for an empty title and version).
    void fill(const char* type, const std::vector<RowT>& rows) {
        // Records are gathered by directory because packages of one store share a single map file.
        // Alpha and Patch, both Public, end up in the same map under Application/common.
        std::map<std::string, std::string> maps;
        int number = 0;
        for (const RowT& row : rows) {
            const std::string dir = (m_Dir / "cache").string() + "/" + type + storeDir(row.store);
            char pkg[16];
            // The number runs on across the stores of one call: Alpha gets pkg00001 and Beta
            // pkg00002, although they lie in different directories.
            snprintf(pkg, sizeof pkg, "pkg%05d", ++number);
            maps[dir] += std::string("<Package Name=\"") + row.name + "\" Directory=\"" + pkg +
                         "\" InstallDate=\"20240102T030405\" PolicyGuid=\"{G}\" PackageObjectId=\"" +
                         row.objectId + "\"/>";
            // This also creates the store directory that the map file is written to further down.
            std::filesystem::create_directories(dir + "/" + pkg);
            std::string attrs = std::string("NAME=\"") + row.name + "\"";
            if (*row.version != '\0') attrs += std::string(" VERSION=\"") + row.version + "\"";
            if (row.selfPatch) attrs += " SELFPATCH=\"1\"";
            // The document type makes the title and the three attributes optional, so a row
            // without a title or version is still a valid description and is judged by the
            // provider, not refused by the parser.
            std::ofstream(dir + "/" + pkg + "/pkg.osd")
                << "<?xml version=\"1.0\"?>\n<!DOCTYPE SOFTPKG [\n"
                   "  <!ELEMENT SOFTPKG (TITLE?)>\n"
                   "  <!ATTLIST SOFTPKG NAME CDATA #IMPLIED VERSION CDATA #IMPLIED SELFPATCH CDATA #IMPLIED>\n"
                   "  <!ELEMENT TITLE (#PCDATA)>\n]>\n<SOFTPKG " << attrs << ">"
                << (*row.title != '\0' ? std::string("<TITLE>") + row.title + "</TITLE>" : std::string())
                << "</SOFTPKG>\n";
        }
        // The maps are written after the loop, when their records are complete. Opening the file
        // replaces it, so a second call for the same type would drop the records of the first;
        // give all rows of a type in one call.
        for (const auto& m : maps) {
            std::ofstream(m.first + "/dir2pkg.xml") << "<CachedPackages>" << m.second << "</CachedPackages>";
        }
    }
    // Runs the provider; the listed packages in names.
    JexResultT track(std::vector<std::string>& listed, TrkProgressI* progress) {
        TrkInventoryC* inventory = new TrkInventoryC;
        // The test holds its own reference while the provider works and until the entities have
        // been read; Release() gives it back.
        inventory->AddRef();
        EnvPreferencesC preferences(&m_Env);
        TrkSxpTrackerC provider(&preferences, progress);
        const JexResultT result = provider.Track(inventory, nullptr, nullptr);
        // The listing is read whatever the result was, so a case can check what a failed run left
        // behind.
        listed = packages(*inventory);
        inventory->Release();
        return result;
    }

    env_EnvironmentC m_Env;
    std::filesystem::path m_Dir;
};

// Four of the seven rows can be listed: Alpha, Beta, Gamma and Other. The other three lack a
// title, lack a version or are a self-patch.
const std::vector<RowT> c_Application = {
    {"Alpha", "1.0", "alpha", "Public", "o1", false},
    {"Beta", "2.0", "beta", "Private", "o2", false},
    {"Gamma", "3.0", "gamma", "callout", "", false},
    {"", "4.0", "untitled", "Public", "o4", false},
    {"Delta", "", "versionless", "Launcher", "o5", false},
    {"Patch", "5.0", "patch", "Public", "o6", true},
    {"Other", "6.0", "other", "Launcher", "o7", false},
};

// The machine flag brings the Public, Launcher and callout stores, the user flag the Private one.
// The order is by store and not by table row: Other from Launcher comes before Gamma from callout,
// and Eps of the later type comes last.
TEST_F(SxpTrackerTest, StoresAreReportedByTheInventoryFlagsInAnyCase) {
    const struct {
        const char* machine;
        const char* user;
        std::vector<std::string> names;
    } cases[] = {
        {"True", "False", {"Alpha", "Other", "Gamma", "Eps"}},
        {"False", "True", {"Beta"}},
        {"True", "True", {"Alpha", "Beta", "Other", "Gamma", "Eps"}},
        {nullptr, nullptr, {}},
    };
    for (const auto& c : cases) {
        // Removed and not set to "False", so that the row with null pointers tests flags that are
        // absent.
        m_Env.Remove(u8("IncludeMachineInventory"));
        m_Env.Remove(u8("IncludeUserInventory"));
        if (c.machine != nullptr) set("IncludeMachineInventory", c.machine);
        if (c.user != nullptr) set("IncludeUserInventory", c.user);
        std::vector<std::string> listed;
        ProgressT progress;
        // Each case starts from an empty cache, so packages and maps of the case before cannot
        // show up.
        std::filesystem::remove_all(m_Dir / "cache");
        fill("Application", c_Application);
        fill("ClientSettings", {{"Eps", "7", "eps", "Launcher", "o8", false}});
        ASSERT_EQ(0, track(listed, &progress));
        std::vector<std::string> names;
        for (const std::string& p : listed) {
            // The first "Name=" is the entity's own, ahead of those of its properties; 5 is its
            // length. "Package:Name=Alpha;Version=1.0" gives "Alpha".
            const size_t at = p.find("Name=") + 5;
            names.push_back(p.substr(at, p.find(';') - at));
        }
        EXPECT_EQ(c.names, names) << (c.machine ? c.machine : "-") << "/" << (c.user ? c.user : "-");
        // The maximum counts the packages found, before flags and descriptions sort any out: 7 for
        // Application in each case, even when nothing is listed, 0 for a type without packages and
        // 1 for ClientSettings.
        EXPECT_EQ((std::vector<int>{7, 0, 1}), progress.m_Maxima) << "one maximum per type";
    }
}

TEST_F(SxpTrackerTest, APackageHasItsAttributesAndAllFivePropertiesEvenEmpty) {
    set("IncludeMachineInventory", "True");
    fill("Schedule", {{"Gamma", "3.0", "gamma", "callout", "", false}});
    std::vector<std::string> listed;
    ASSERT_EQ(0, track(listed, nullptr));
    ASSERT_EQ(1u, listed.size());
    // Gamma has no object id, and its property is still there with an empty value. This run also
    // shows that a null progress pointer is accepted.
    EXPECT_EQ("Package:Name=Gamma;Version=3.0;Evidence=Corvane;InstallDate=20240102T030405;"
              " |Name=PackageName;Value=gamma; |Name=Type;Value=Schedule;"
              " |Name=Access;Value=callout; |Name=ObjectId;Value=; |Name=PolicyGuid;Value={G};",
              listed[0]);
    EXPECT_TRUE(SXContextC::Current().GetEnv().Exists(u8("CacheDirectory")))
        << "the launcher's cache folder is set in the task environment";
    EXPECT_EQ(0u, buf()->count());
}

TEST_F(SxpTrackerTest, ACancellationStopsTheListingAndFails) {
    set("IncludeMachineInventory", "True");
    fill("Application", c_Application);
    fill("Schedule", {{"Eps", "7", "eps", "Public", "o8", false}});
    std::vector<std::string> listed;
    // Cancels at the second increment, when one package has been listed.
    ProgressT progress(2);
    EXPECT_EQ(toJexResult(0xE0BD0118u), track(listed, &progress));
    EXPECT_EQ(1u, listed.size()) << "what was listed stays";
    EXPECT_EQ((std::vector<int>{7}), progress.m_Maxima) << "later types are not listed";
    ASSERT_EQ(1u, buf()->count());
    // The error buffer must hold the same code as the result; the cast makes the signed value
    // comparable with the unsigned constant.
    EXPECT_EQ(0xE0BD0118u, static_cast<uint32_t>(buf()->get(0)->error()));
}

TEST_F(SxpTrackerTest, AStoreThatCannotBeLockedCostsOnlyItsOwnType) {
    set("IncludeMachineInventory", "True");
    fill("Application", c_Application);
    fill("ClientSettings", {{"Eps", "7", "eps", "Public", "o8", false}});
    // A directory where the Application store's map belongs: that type is
    // refused whole, and nothing of it is touched.
    const std::string blocked = (m_Dir / "cache" / "Application" / "callout" / "dir2pkg.xml").string();
    // fill() has written a real map here for Gamma, and it must go before a directory can take its
    // name.
    std::filesystem::remove(blocked);
    // The inner directory keeps the blocking one from being empty, so a plain remove of the map's
    // name would fail too.
    std::filesystem::create_directories(blocked + "/keep");
    std::vector<std::string> listed;
    ProgressT progress;
    EXPECT_EQ(0, track(listed, &progress));
    ASSERT_EQ(1u, listed.size());
    EXPECT_NE(std::string::npos, listed[0].find("Name=Eps;"));
    // The 7 of Application is missing: a refused type sets no maximum, while the types after it
    // run as usual and the result stays 0.
    EXPECT_EQ((std::vector<int>{0, 1}), progress.m_Maxima);
    EXPECT_TRUE(std::filesystem::is_directory(blocked + "/keep"));
}

TEST_F(SxpTrackerTest, TheProviderOnlyReadsAndLeavesTheCacheAsItWas) {
    set("IncludeMachineInventory", "True");
    fill("Schedule", {{"Gamma", "3.0", "gamma", "callout", "", false}});
    const std::string map = (m_Dir / "cache" / "Schedule" / "callout" / "dir2pkg.xml").string();
    std::ifstream in(map);
    // The extra parentheses around the first iterator are needed; without them the line would
    // declare a function instead of a string.
    const std::string before((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> listed;
    ASSERT_EQ(0, track(listed, nullptr));
    std::ifstream again(map);
    EXPECT_EQ(before, std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()));
    EXPECT_FALSE(std::filesystem::exists(m_Dir / "cache" / "Policy")) << "Initialize(false) makes nothing";
}

TEST_F(SxpTrackerTest, WithoutARootOrWithCorvanePackagesOffTheRunFails) {
    set("IncludeMachineInventory", "True");
    fill("Application", c_Application);
    // CorvanePackages is still on for this provider, so the first failure comes from the null root
    // alone.
    EnvPreferencesC preferences(&m_Env);
    TrkSxpTrackerC provider(&preferences, nullptr);
    EXPECT_EQ(toJexResult(0xE0BD0104u), provider.Track(nullptr, nullptr, nullptr));
    set("CorvanePackages", "False");
    std::vector<std::string> listed;
    EXPECT_EQ(toJexResult(0xE0BD0104u), track(listed, nullptr));
    EXPECT_TRUE(listed.empty());
    ASSERT_EQ(2u, buf()->count());
    // Both failures give the same code, so the count of 2 shows that each run added an error of
    // its own.
    EXPECT_EQ(0xE0BD0104u, static_cast<uint32_t>(buf()->get(1)->error()));
}

}  // namespace
