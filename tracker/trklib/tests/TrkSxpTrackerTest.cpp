// The deployed packages over cache stores filled from tables, listed into a
// real inventory document; self-patches come from real descriptions.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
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
#include "lodlib/AppCacheSummaryC.h"
#include "lodlib/OSDCacheSummaryC.h"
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
    explicit ProgressT(int cancelAt = -1) : m_CancelAt(cancelAt) {}
    void SetProgressMax(int maximum) override { m_Maxima.push_back(maximum); }
    void IncrementProgress() override { ++m_Progress; }
    void FlushMessageQueue() override {}
    bool IsCancelled() override { return m_Progress == m_CancelAt; }
    std::vector<int> m_Maxima;
    int m_Progress = 0;
    int m_CancelAt;
};

struct RowT {
    const char* title;
    const char* version;
    const char* name;
    const char* store;
    const char* objectId;
    bool selfPatch;
};

std::vector<std::string> packages(TrkInventoryC& inventory) {
    std::vector<std::string> out;
    for (size_t i = 0; i < inventory.numChildren(); ++i) {
        TrkInventoryEntityC* e = TrkInventoryEntityC::FromNode(inventory.getChild(i));
        out.push_back(bytes(e->getTag()) + ":" + trktest::entityRow(e));
    }
    return out;
}

class SxpTrackerTest : public testsupport::ErrBufFixture {
protected:
    void SetUp() override {
        ErrBufFixture::SetUp();
        // One folder per process: ctest runs the cases of this fixture side by side.
        m_Dir = std::filesystem::path(testing::TempDir()) / ("sxp_tracker." + std::to_string(getpid()));
        std::filesystem::create_directories(m_Dir);
        m_SelfPatch = (m_Dir / "patch.osd").string();
        std::ofstream(m_SelfPatch) << "<?xml version=\"1.0\"?>\n<!DOCTYPE SOFTPKG [\n"
                                      "  <!ELEMENT SOFTPKG EMPTY>\n"
                                      "  <!ATTLIST SOFTPKG NAME CDATA #IMPLIED SELFPATCH CDATA #IMPLIED>\n"
                                      "]>\n<SOFTPKG NAME=\"p\" SELFPATCH=\"1\"/>\n";
        set("CorvanePackages", "True");
        SXContextC::Current().SetEnv(m_Env);
        OSDCacheSummaryC::Finalize();
    }
    void TearDown() override {
        OSDCacheSummaryC::Finalize();
        SXContextC::Current().SetEnv(base());
        std::filesystem::remove_all(m_Dir);
        ErrBufFixture::TearDown();
    }
    static env_EnvironmentC& base() {
        static env_EnvironmentC* env = new env_EnvironmentC();
        return *env;
    }
    void set(const char* name, const std::string& value) {
        m_Env.Get(env_EnvOptsC(u8(name), 0)).Set(u8(value.c_str()));
    }
    void fill(const char* type, const std::vector<RowT>& rows) {
        lod_MultiAppInfoStoreC* store = OSDCacheSummaryC::Instance(u8(type))->Current();
        for (const RowT& row : rows) {
            lod_CachedPackageC p;
            p.m_Title = u8(row.title);
            p.m_Version = u8(row.version);
            p.m_Name = u8(row.name);
            p.m_Store = u8(row.store);
            p.m_ObjectId = u8(row.objectId);
            p.m_PolicyGuid = u8("{G}");
            p.m_InstallDateTime = u8("20240102T030405");
            if (row.selfPatch) p.m_DescriptionFile = u8(m_SelfPatch.c_str());
            store->m_Packages.push_back(p);
        }
    }
    // Runs the provider; the listed packages in names.
    JexResultT track(std::vector<std::string>& listed, TrkProgressI* progress) {
        TrkInventoryC* inventory = new TrkInventoryC;
        inventory->AddRef();
        EnvPreferencesC preferences(&m_Env);
        TrkSxpTrackerC provider(&preferences, progress);
        const JexResultT result = provider.Track(inventory, nullptr, nullptr);
        listed = packages(*inventory);
        inventory->Release();
        return result;
    }

    env_EnvironmentC m_Env;
    std::filesystem::path m_Dir;
    std::string m_SelfPatch;
};

const std::vector<RowT> c_Application = {
    {"Alpha", "1.0", "alpha", "Public", "o1", false},
    {"Beta", "2.0", "beta", "PRIVATE", "o2", false},
    {"Gamma", "3.0", "gamma", "CallOut", "", false},
    {"", "4.0", "untitled", "Public", "o4", false},
    {"Delta", "", "versionless", "Launcher", "o5", false},
    {"Patch", "5.0", "patch", "Public", "o6", true},
    {"Other", "6.0", "other", "Elsewhere", "o7", false},
};

TEST_F(SxpTrackerTest, StoresAreReportedByTheInventoryFlagsInAnyCase) {
    const struct {
        const char* machine;
        const char* user;
        std::vector<std::string> names;
    } cases[] = {
        {"True", "False", {"Alpha", "Gamma", "Eps"}},
        {"False", "True", {"Beta"}},
        {"True", "True", {"Alpha", "Beta", "Gamma", "Eps"}},
        {nullptr, nullptr, {}},
    };
    for (const auto& c : cases) {
        m_Env.Remove(u8("IncludeMachineInventory"));
        m_Env.Remove(u8("IncludeUserInventory"));
        if (c.machine != nullptr) set("IncludeMachineInventory", c.machine);
        if (c.user != nullptr) set("IncludeUserInventory", c.user);
        std::vector<std::string> listed;
        ProgressT progress;
        // Each run finalises the summary: fill it again.
        fill("Application", c_Application);
        fill("ClientSettings", {{"Eps", "7", "eps", "launcher", "o8", false}});
        ASSERT_EQ(0, track(listed, &progress));
        std::vector<std::string> names;
        for (const std::string& p : listed) {
            const size_t at = p.find("Name=") + 5;
            names.push_back(p.substr(at, p.find(';') - at));
        }
        EXPECT_EQ(c.names, names) << (c.machine ? c.machine : "-") << "/" << (c.user ? c.user : "-");
        EXPECT_EQ((std::vector<int>{7, 0, 1}), progress.m_Maxima) << "one maximum per type";
    }
}

TEST_F(SxpTrackerTest, APackageHasItsAttributesAndAllFivePropertiesEvenEmpty) {
    set("IncludeMachineInventory", "True");
    fill("Schedule", {{"Gamma", "3.0", "gamma", "callout", "", false}});
    std::vector<std::string> listed;
    ASSERT_EQ(0, track(listed, nullptr));
    ASSERT_EQ(1u, listed.size());
    EXPECT_EQ("Package:Name=Gamma;Version=3.0;Evidence=Corvane;InstallDate=20240102T030405;"
              " |Name=PackageName;Value=gamma; |Name=Type;Value=Schedule;"
              " |Name=Access;Value=callout; |Name=ObjectId;Value=; |Name=PolicyGuid;Value={G};",
              listed[0]);
    EXPECT_TRUE(SXContextC::Current().GetEnv().Exists(u8("CacheDirectory")))
        << "the launcher's cache folder is set in the task environment";
    EXPECT_EQ(0, AppCacheSummaryC::OpenCount());
    EXPECT_EQ(0u, buf()->count());
}

TEST_F(SxpTrackerTest, ACancellationStopsTheListingAndFails) {
    set("IncludeMachineInventory", "True");
    fill("Application", c_Application);
    fill("Schedule", {{"Eps", "7", "eps", "Public", "o8", false}});
    std::vector<std::string> listed;
    ProgressT progress(2);
    EXPECT_EQ(toJexResult(0xE0BD0118u), track(listed, &progress));
    EXPECT_EQ(1u, listed.size()) << "what was listed stays";
    EXPECT_EQ((std::vector<int>{7}), progress.m_Maxima) << "later types are not listed";
    ASSERT_EQ(1u, buf()->count());
    EXPECT_EQ(0xE0BD0118u, static_cast<uint32_t>(buf()->get(0)->error()));
}

TEST_F(SxpTrackerTest, ATypeWithoutAStoreCostsOnlyItsOwnPackages) {
    set("IncludeMachineInventory", "True");
    OSDCacheSummaryC* summary = OSDCacheSummaryC::Instance(u8("Application"));
    summary->m_Loaded[OSDCacheSummaryC::Application] = true;
    fill("ClientSettings", {{"Eps", "7", "eps", "Public", "o8", false}});
    std::vector<std::string> listed;
    ProgressT progress;
    EXPECT_EQ(0, track(listed, &progress));
    EXPECT_EQ(1u, listed.size());
    EXPECT_EQ((std::vector<int>{0, 1}), progress.m_Maxima);
    EXPECT_EQ(0u, buf()->count());
}

TEST_F(SxpTrackerTest, WithoutARootOrWithCorvanePackagesOffTheRunFails) {
    set("IncludeMachineInventory", "True");
    fill("Application", c_Application);
    EnvPreferencesC preferences(&m_Env);
    TrkSxpTrackerC provider(&preferences, nullptr);
    EXPECT_EQ(toJexResult(0xE0BD0104u), provider.Track(nullptr, nullptr, nullptr));
    set("CorvanePackages", "False");
    fill("Application", c_Application);
    std::vector<std::string> listed;
    EXPECT_EQ(toJexResult(0xE0BD0104u), track(listed, nullptr));
    EXPECT_TRUE(listed.empty());
    ASSERT_EQ(2u, buf()->count());
    EXPECT_EQ(0xE0BD0104u, static_cast<uint32_t>(buf()->get(1)->error()));
    EXPECT_EQ(0, AppCacheSummaryC::OpenCount());
}

}  // namespace
