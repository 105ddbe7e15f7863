// test-unit: alone (file-local names shared with other tests)
// The package provider over the real query tools: a dpkg admin directory of
// the test's own and a private rpm database, listed into a
// real inventory document.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "Packaging/pkglib/PackageUtilC.h"
#include "Packaging/pkglib/PkgErrors.h"
#include "Packaging/pkglib/tests/RPMTestDatabase.h"
#include "common/comlib/JexTypes.h"
#include "common/error/api/ResultCodes.h"
#include "common/testsupport/ErrBufFixture.h"
#include "common/testsupport/SlotIndex.h"
#include "envlib/EnvPreferencesC.h"
#include "envlib/SxlEnvParamI.h"
#include "envlib/env_EnvOptsC.h"
#include "envlib/env_EnvironmentC.h"
#include "loglib/log_LogManagerC.h"
#include "sxklib/SXContextC.h"
#include "tracker/trklib/TrkInventoryC.h"
#include "tracker/trklib/TrkProgressI.h"
#include "tracker/trklib/TrkTrackPkgC.h"
#include "tracker/trklib/tests/TrkTestSupport.h"

using trktest::bytes;
using trktest::u8;

namespace {

// Counts what the provider shows and cancels at the chosen increment.
class ProgressT : public TrkProgressI {
public:
    explicit ProgressT(int cancelAt = -1) : m_CancelAt(cancelAt) {}
    void SetProgressMax(int maximum) override { m_Max = maximum; }
    void IncrementProgress() override { ++m_Progress; }
    void FlushMessageQueue() override { ++m_Flushes; }
    bool IsCancelled() override { return m_Progress == m_CancelAt; }
    int m_Max = -1;
    int m_Progress = 0;
    int m_Flushes = 0;
    int m_CancelAt;
};

// Each Package element as its attributes, then " |" and each Property's.
std::vector<std::string> packages(TrkInventoryC& inventory) {
    std::vector<std::string> out;
    for (size_t i = 0; i < inventory.numChildren(); ++i) {
        TrkInventoryEntityC* e = TrkInventoryEntityC::FromNode(inventory.getChild(i));
        EXPECT_EQ("Package", bytes(e->getTag()));
        out.push_back(trktest::entityRow(e));
    }
    return out;
}

class TrackPkgTest : public testsupport::ErrBufFixture {
protected:
    static void SetUpTestSuite() { s_Db = new pkgtest::RPMTestDatabaseT; }
    static void TearDownTestSuite() {
        delete s_Db;
        s_Db = nullptr;
    }

    void SetUp() override {
        ErrBufFixture::SetUp();
        ASSERT_TRUE(s_Db->ready()) << "the test rpm database could not be built";
        const std::string status =
            "Package: alpha\nStatus: install ok installed\nInstalled-Size: 12\n"
            "Maintainer: A <a@example.org>\nArchitecture: amd64\nVersion: 1:2.0-3\n"
            "Description: first\n\n"
            "Package: beta\nStatus: deinstall ok config-files\nArchitecture: all\nVersion: 0.1\n"
            "Maintainer: B <b@x>\nDescription: removed\n\n"
            "Package: gamma\nStatus: hold ok installed\nArchitecture: all\nVersion: 2\n"
            "Maintainer: G <g@x>\nDescription: held\n";
        ASSERT_EQ(0, mkdir(m_Admin.file("info").c_str(), 0700));
        ASSERT_TRUE(cmntest::writeFile(m_Admin.file("status"), status));
        ASSERT_TRUE(cmntest::writeFile(m_Admin.file("info/format"), "1\n"));
        PackageUtilC::SetDpkgAdminDirectory(StringC(m_Admin.path().c_str(), StringC::CC_UTF8));
        log_LogManagerC::ReleaseInstance(true);
        set("LogFile", m_Logs.file("a.log"));
        set("LogLevel", "A-z");
        set("LogModules", "default");
        SXContextC::Current().SetEnv(m_Env);
    }
    void TearDown() override {
        log_LogManagerC::ReleaseInstance(true);
        SXContextC::Current().SetEnv(base());
        PackageUtilC::SetDpkgAdminDirectory(StringC());
        ErrBufFixture::TearDown();
    }

    void set(const char* name, const std::string& value) {
        m_Env.Get(env_EnvOptsC(u8(name), 0)).Set(u8(value.c_str()));
    }
    static env_EnvironmentC& base() {
        static env_EnvironmentC* env = new env_EnvironmentC();
        return *env;
    }
    // Tracks types (not set at all for null) into inventory.
    JexResultT track(TrkInventoryC& inventory, const char* types, TrkProgressI* progress) {
        if (types != nullptr) set("PackageDatabaseTypes", types);
        EnvPreferencesC preferences(&m_Env);
        TrkTrackPkgC provider(&preferences, progress);
        return provider.Track(&inventory, nullptr, nullptr);
    }
    std::vector<std::string> logBodies() {
        std::vector<std::string> out;
        std::ifstream in(m_Logs.file("a.log"));
        for (std::string line; std::getline(in, line);) {
            // "... )] {pid} text"
            const size_t at = line.find(")] ");
            std::string text = at == std::string::npos ? line : line.substr(at + 3);
            if (!text.empty() && text[0] == '{') text = text.substr(text.find("} ") + 2);
            out.push_back(text);
        }
        return out;
    }
    static std::string localDate(time_t t) {
        char text[32];
        struct tm parts;
        localtime_r(&t, &parts);
        strftime(text, sizeof text, "%Y%m%dT%H%M%S", &parts);
        return text;
    }

    static pkgtest::RPMTestDatabaseT* s_Db;
    cmntest::TempDirT m_Admin;
    cmntest::TempDirT m_Logs;
    env_EnvironmentC m_Env;
};

pkgtest::RPMTestDatabaseT* TrackPkgTest::s_Db = nullptr;

const char c_alpha[] =
    "Name=alpha;Evidence=DPKG;Version=1:2.0-3; |Name=Architecture;Value=amd64;"
    " |Name=Maintainer;Value=A <a@example.org>; |Name=Size;Value=12; |Name=Description;Value=first;";
const char c_gamma[] =
    "Name=gamma;Evidence=DPKG;Version=2; |Name=Architecture;Value=all;"
    " |Name=Maintainer;Value=G <g@x>; |Name=Size;Value=; |Name=Description;Value=held;";

TEST_F(TrackPkgTest, TypesAreListedInTheirOrderWithTheirEvidence) {
    struct CaseT {
        const char* types;
        int progressMax;
        std::vector<std::string> names;  // Name and Evidence of each package
    } cases[] = {
        {"rpm, dpkg", 2,
         {"tinya RPM", "tinyb RPM", "tinyc RPM", "tinyc RPM", "alpha DPKG", "gamma DPKG"}},
        {"DPKG,,OSX, ,nonsense", 5, {"alpha DPKG", "gamma DPKG"}},
        {"IA,,RPM", 3, {"tinya RPM", "tinyb RPM", "tinyc RPM", "tinyc RPM"}},
        {"", 0, {}},
        {"Dpkg", 1, {"alpha DPKG", "gamma DPKG"}},
        {nullptr, 4, {"tinya RPM", "tinyb RPM", "tinyc RPM", "tinyc RPM", "alpha DPKG", "gamma DPKG"}},
    };
    for (const CaseT& c : cases) {
        SCOPED_TRACE(c.types != nullptr ? c.types : "(not set: the default types)");
        m_Env.Remove(u8("PackageDatabaseTypes"));
        TrkInventoryC* inventory = new TrkInventoryC;
        inventory->AddRef();
        ProgressT progress;
        EXPECT_EQ(0, track(*inventory, c.types, &progress));
        EXPECT_EQ(c.progressMax, progress.m_Max);
        EXPECT_EQ(c.progressMax, progress.m_Progress);
        std::vector<std::string> names;
        for (const std::string& p : packages(*inventory)) {
            const size_t name = p.find("Name=") + 5;
            const size_t evidence = p.find(";Evidence=");
            names.push_back(p.substr(name, evidence - name) + " " +
                            p.substr(evidence + 10, p.find(';', evidence + 1) - evidence - 10));
        }
        // rpm lists in its database's order: sort within each type's run.
        for (size_t b = 0, e = 0; b < names.size(); b = e) {
            const std::string type = names[b].substr(names[b].find(' '));
            for (e = b; e < names.size() && names[e].substr(names[e].find(' ')) == type; ++e) {
            }
            std::sort(names.begin() + static_cast<long>(b), names.begin() + static_cast<long>(e));
        }
        EXPECT_EQ(c.names, names);
        inventory->Release();
        EXPECT_EQ(0u, buf()->count());
    }
    const std::vector<std::string> log = logBodies();
    ASSERT_EQ(2 * (sizeof cases / sizeof cases[0]), log.size());
    EXPECT_EQ("Started tracking packages", log.front());
    EXPECT_EQ("Finished tracking packages", log.back());
}

TEST_F(TrackPkgTest, ElementsCarryVersionDateArchitectureAndPropertiesInOrder) {
    for (const char* zone : {"UTC", "IST-5:30"}) {
        SCOPED_TRACE(zone);
        trktest::TimeZoneT inZone(zone);
        TrkInventoryC* inventory = new TrkInventoryC;
        inventory->AddRef();
        ASSERT_EQ(0, track(*inventory, "DPKG,RPM", nullptr));
        const std::vector<std::string> all = packages(*inventory);
        ASSERT_EQ(6u, all.size());
        EXPECT_EQ(c_alpha, all[0]) << "no install date from dpkg; empty Size still written";
        EXPECT_EQ(c_gamma, all[1]);
        // rpm's install time, in the local zone, no zone suffix.
        std::string tinya, tinyb;
        for (const std::string& p : all) {
            if (p.compare(0, 11, "Name=tinya;") == 0) tinya = p;
            if (p.compare(0, 11, "Name=tinyb;") == 0) tinyb = p;
        }
        const size_t at = tinya.find("InstallDate=");
        ASSERT_NE(std::string::npos, at);
        const std::string date = tinya.substr(at + 12, 15);
        const time_t t = s_Db->installTime();
        EXPECT_TRUE(date == localDate(t) || date == localDate(t + 1) || date == localDate(t + 2))
            << date << " against " << localDate(t);
        EXPECT_EQ("Name=tinya;Evidence=RPM;Version=4:1.2-3;InstallDate=" + date +
                      "; |Name=Architecture;Value=noarch; |Name=Summary;Value=Fifty % off; or more;"
                      " |Name=Size;Value=3;",
                  tinya)
            << "epoch:version-release; no vendor, no Publisher";
        EXPECT_NE(std::string::npos, tinyb.find(" |Name=Publisher;Value=Test Vendor;"));
        inventory->Release();
    }
}

TEST_F(TrackPkgTest, ACancellationStopsBeforeTheNextTypeAndFails) {
    TrkInventoryC* inventory = new TrkInventoryC;
    inventory->AddRef();
    ProgressT progress(2);
    EXPECT_EQ(toJexResult(0xE0BD0118u), track(*inventory, "DPKG,RPM,DPKG", &progress));
    EXPECT_EQ(3, progress.m_Max);
    EXPECT_EQ(2, progress.m_Progress);
    EXPECT_EQ((std::vector<std::string>{c_alpha, c_gamma}), packages(*inventory))
        << "what was listed stays";
    ASSERT_EQ(1u, buf()->count());
    EXPECT_EQ(0xE0BD0118u, static_cast<uint32_t>(buf()->get(0)->error()));
    EXPECT_EQ((std::vector<std::string>{"Started tracking packages"}), logBodies());
    inventory->Release();
}

TEST_F(TrackPkgTest, AListingThatFailsFailsTheRunAfterTheOtherTypes) {
    ASSERT_TRUE(cmntest::writeFile(m_Admin.file("status"), "garbage without colon\n"));
    TrkInventoryC* inventory = new TrkInventoryC;
    inventory->AddRef();
    EXPECT_EQ(toJexResult(c_errPkgQueryFailed), track(*inventory, "DPKG,RPM", nullptr));
    EXPECT_EQ(4u, packages(*inventory).size()) << "rpm was still listed";
    ASSERT_EQ(1u, buf()->count());
    EXPECT_EQ(c_errPkgQueryFailed, static_cast<uint32_t>(buf()->get(0)->error()));
    // The step's failure is said with the query's own words.
    const std::vector<std::string> logged = logBodies();
    ASSERT_EQ(2u, logged.size()) << ::testing::PrintToString(logged);
    EXPECT_EQ("Started tracking packages", logged[0]);
    EXPECT_EQ(0u, logged[1].find("ERROR: The packages of the machine could not be listed: Error in package query "
                                 "command '/bin/dpkg-query "))
        << logged[1];
    inventory->Release();
}

TEST_F(TrackPkgTest, WithoutARootElementNothingIsListed) {
    EnvPreferencesC preferences(&m_Env);
    set("PackageDatabaseTypes", "DPKG");
    ProgressT progress;
    TrkTrackPkgC provider(&preferences, &progress);
    EXPECT_EQ(toJexResult(0xE0BD0104u), provider.Track(nullptr, nullptr, nullptr));
    EXPECT_EQ(0, progress.m_Progress);
    ASSERT_EQ(1u, buf()->count());
    EXPECT_EQ(0xE0BD0104u, static_cast<uint32_t>(buf()->get(0)->error()));
}

TEST(TrackPkgUnitTest, EvidenceAndSlots) {
    EXPECT_EQ("RPM", bytes(TrkTrackPkgC::Evidence(u8("rpm"))));
    EXPECT_EQ("DPKG", bytes(TrkTrackPkgC::Evidence(u8("dPkg"))));
    EXPECT_EQ("ASPA", bytes(TrkTrackPkgC::Evidence(u8("osx"))));
    EXPECT_EQ("", bytes(TrkTrackPkgC::Evidence(StringC())));
    typedef TrkTrackPkgC P;
    EXPECT_EQ(3, testsupport::vtableSlot(&P::Track));
    EXPECT_EQ(6, testsupport::vtableSlot(&P::TrackPkgDatabase));
    TrkTrackPkgC provider;
    EXPECT_EQ(toJexResult(c_errBadArgument),
              toJexResult(provider.TrackPkgDatabase(nullptr, u8("OSX"))));
}

}  // namespace
