// The deployed-package cache surface: type selection, the empty stores of
// the stand-in, the walk, and the cached package's date and description.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/string/api/Sys8C.h"
#include "lodlib/AppCacheSummaryC.h"
#include "lodlib/OSDCacheSummaryC.h"
#include "lodlib/lod_CachedPackageC.h"
#include "lodlib/lod_MultiAppInfoStoreC.h"
#include "osdlib/osd_DocumentI.h"

namespace {

StringC u8(const std::string& s) { return StringC(s.c_str(), StringC::CC_UTF8); }

std::string bytes(const StringC& s) { return std::string(static_cast<const char*>(Sys8C(s))); }

TEST(CacheSummaryTest, NamesSelectTheirTypeInAnyCaseAndUnknownOnesApplication) {
    const struct {
        const char* name;
        OSDCacheSummaryC::TypeE type;
    } cases[] = {
        {"Application", OSDCacheSummaryC::Application}, {"SCHEDULE", OSDCacheSummaryC::Schedule},
        {"clientsettings", OSDCacheSummaryC::ClientSettings}, {"Policy", OSDCacheSummaryC::Policy},
        {"profile", OSDCacheSummaryC::Profile},          {"", OSDCacheSummaryC::Application},
        {"Nonsense", OSDCacheSummaryC::Application},
    };
    ASSERT_TRUE(OSDCacheSummaryC::Initialize(false));
    for (const auto& c : cases) {
        EXPECT_EQ(c.type, OSDCacheSummaryC::Instance(u8(c.name))->m_Active) << c.name;
    }
    OSDCacheSummaryC::Finalize();
}

TEST(CacheSummaryTest, EveryTypeHasAnEmptyStoreAndTheSummaryIsRemadeAfterFinalize) {
    ASSERT_TRUE(OSDCacheSummaryC::Initialize(false));
    for (const char* type : {"Application", "Schedule", "ClientSettings", "Policy", "Profile"}) {
        lod_MultiAppInfoStoreC* store = OSDCacheSummaryC::Instance(u8(type))->Current();
        ASSERT_NE(nullptr, store) << type;
        ASSERT_TRUE(store->LockForIteration());
        store->First();
        EXPECT_TRUE(store->IsDone()) << type;
        store->Unlock();
    }
    OSDCacheSummaryC::Instance(u8("Application"))->Current()->m_Packages.resize(1);
    OSDCacheSummaryC::Finalize();
    EXPECT_TRUE(OSDCacheSummaryC::Instance(u8("Application"))->Current()->m_Packages.empty());
    OSDCacheSummaryC::Finalize();
}

TEST(CacheSummaryTest, TheWalkVisitsEveryPackageOnceAndCurrentIsACopy) {
    lod_MultiAppInfoStoreC store;
    for (const char* name : {"a", "b", "c"}) {
        lod_CachedPackageC package;
        package.m_Name = u8(name);
        store.m_Packages.push_back(package);
    }
    ASSERT_TRUE(store.LockForIteration());
    std::string seen;
    for (store.First(); !store.IsDone(); store.Next()) {
        lod_CachedPackageC copy = store.Current();
        seen += bytes(copy.GetPkgName());
        copy.m_Name = u8("changed");
    }
    store.Next();
    EXPECT_TRUE(store.IsDone());
    EXPECT_TRUE(store.Current().GetPkgName().isEmpty());
    store.Unlock();
    EXPECT_EQ("abc", seen);
    EXPECT_EQ("a", bytes(store.m_Packages[0].GetPkgName()));
}

TEST(CacheSummaryTest, TheInstallDateIsTheRecordedOneElseThePackageFilesTime) {
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "lod_date";
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "pkg.cab").string();
    std::ofstream(file) << "x";
    struct utimbuf times = {86400 * 365, 86400 * 365};  // 1 January 1971 00:00 UTC
    ASSERT_EQ(0, utime(file.c_str(), &times));
    const char* oldTz = getenv("TZ");
    const std::string kept = oldTz != nullptr ? oldTz : "";
    setenv("TZ", "UTC", 1);
    tzset();

    lod_CachedPackageC package;
    EXPECT_TRUE(package.GetInstallDateTime().isEmpty());
    package.m_PackageFile = u8(file);
    EXPECT_EQ("19710101T000000", bytes(package.GetInstallDateTime()));
    package.m_InstallDateTime = u8("20200102T030405");
    EXPECT_EQ("20200102T030405", bytes(package.GetInstallDateTime()));
    package.m_InstallDateTime = StringC();
    package.m_PackageFile = u8((dir / "missing").string());
    EXPECT_TRUE(package.GetInstallDateTime().isEmpty());

    if (oldTz != nullptr) setenv("TZ", kept.c_str(), 1); else unsetenv("TZ");
    tzset();
    std::filesystem::remove_all(dir);
}

TEST(CacheSummaryTest, ADescriptionOpensOrGivesAnErrorText) {
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "lod_osd";
    std::filesystem::create_directories(dir);
    const std::string osd = (dir / "p.osd").string();
    std::ofstream(osd) << "<?xml version=\"1.0\"?>\n<!DOCTYPE SOFTPKG [\n"
                          "  <!ELEMENT SOFTPKG (TITLE?)>\n"
                          "  <!ATTLIST SOFTPKG NAME CDATA #IMPLIED VERSION CDATA #IMPLIED>\n"
                          "  <!ELEMENT TITLE (#PCDATA)>\n]>\n"
                          "<SOFTPKG NAME=\"p\" VERSION=\"1.0\"><TITLE>P</TITLE></SOFTPKG>\n";

    const struct {
        std::string file;
        bool opens;
    } cases[] = {{"", false}, {(dir / "missing.osd").string(), false}, {osd, true}};
    for (const auto& c : cases) {
        lod_CachedPackageC package;
        package.m_DescriptionFile = u8(c.file);
        char* error = reinterpret_cast<char*>(1);
        osd_DocumentI* document = package.CreateDocument(error, nullptr);
        EXPECT_EQ(c.opens, document != nullptr) << c.file;
        EXPECT_EQ(c.opens, error == nullptr) << c.file;
        if (document != nullptr) {
            const char* title = nullptr;
            EXPECT_TRUE(document->GetTitle(title));
            EXPECT_STREQ("P", title);
        }
        package.DestroyDocument(document);
        free(error);
    }
    std::filesystem::remove_all(dir);
}

TEST(CacheSummaryTest, TheApplicationCacheCountsItsOpenSetUps) {
    const int before = AppCacheSummaryC::OpenCount();
    AppCacheSummaryC::Initialize();
    EXPECT_EQ(before + 1, AppCacheSummaryC::OpenCount());
    AppCacheSummaryC::Finalize();
    EXPECT_EQ(before, AppCacheSummaryC::OpenCount());
}

}  // namespace
