// The cached package record over real package directories: the phase's
// description file, documents that must name the package, install dates
// in two zones, copies, implementation files and the clean-out.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "common/string/api/StringMapC.h"
#include "common/string/api/StringMapElementC.h"
#include "lodlib/lod_CachedPackageC.h"
#include "lodlib/tests/LodTestSupport.h"
#include "osdlib/osd_DocumentI.h"

using lodtest::bytes;
using lodtest::u8;
using lodtest::writeFile;

namespace {

class CachedPackageTest : public lodtest::LodFixture {
public:
    lod_CachedPackageC record(const char* name, const std::string& dir, const char* cat = nullptr,
                              const char* date = "") {
        return lod_CachedPackageC(name, dir.c_str(), "Public", cat, u8(date), StringC(), StringC(), StringC(),
                                  StringC(), StringC(), StringC(), StringC(), StringC(), StringC(), 0, StringC(),
                                  0, 0, 0, 0);
    }
};

TEST_F(CachedPackageTest, ThePhaseChoosesTheDescriptionFile) {
    const std::string dir = path("pkg00001");
    for (const char* prefix : {"pkg", "stg", "base", "tmp"}) {
        writeFile(dir + "/" + prefix + ".osd", lodtest::osdText("p", "1", prefix));
    }
    const struct {
        unsigned long state;
        const char* title;
    } cases[] = {
        {SXContextC::s_StateStage | SXContextC::s_StateEnum, "stg"},
        {SXContextC::s_StateStage, "pkg"},
        {SXContextC::s_StateStage | SXContextC::s_StateEnum | SXContextC::s_StateInstall, "pkg"},
        {SXContextC::s_StateBase | SXContextC::s_StateStage | SXContextC::s_StateEnum, "base"},
        {SXContextC::s_StateBase, "base"},
        {0, "pkg"},
        {SXContextC::s_StateAll, "pkg"},
    };
    for (const auto& c : cases) {
        SXContextC::Current().SetStateFlags(c.state);
        lod_CachedPackageC p = record("P", dir);
        EXPECT_STREQ(c.title, p.GetPkgTitle().c_str()) << c.state;
        EXPECT_EQ(c.title, bytes(p.GetPrefix()) == "tmp" ? "" : bytes(p.GetPrefix())) << c.state;
    }
    SXContextC::Current().SetStateFlags(0);
    lod_CachedPackageC p = record("p", dir);
    ASSERT_TRUE(p.OpenCacheDocFromTemp());
    EXPECT_STREQ("tmp", p.GetPkgTitle().c_str()) << "an open document answers, whatever file it came from";
}

TEST_F(CachedPackageTest, ADescriptionOfAnotherPackageGivesNoDocumentAndNoErrorText) {
    writeFile(path("d/pkg.osd"), lodtest::osdText("other", "1", "Other"));
    lod_CachedPackageC p = record("p", path("d"));
    EXPECT_TRUE(p.GetPkgTitle().isEmpty());
    EXPECT_TRUE(p.GetPkgVersion().isEmpty());
    char* error = reinterpret_cast<char*>(1);
    EXPECT_EQ(nullptr, p.CreateDocument(error, nullptr));
    EXPECT_EQ(nullptr, error);
    EXPECT_EQ(nullptr, p.GetCustomProperties());

    lod_CachedPackageC missing = record("p", path("none"));
    EXPECT_EQ(nullptr, missing.CreateDocument(error, nullptr));
    ASSERT_NE(nullptr, error) << "the reader's own text";
    free(error);
    lod_CachedPackageC plain;
    EXPECT_EQ(nullptr, plain.CreateDocument(error, nullptr));
    EXPECT_EQ(nullptr, error) << "no reader, no text";
    EXPECT_STREQ("Application", plain.GetType().c_str());
}

TEST_F(CachedPackageTest, CopiesNeverShareTheOpenDocument) {
    writeFile(path("d/pkg.osd"), lodtest::osdText("p", "2.0", "P", "<Corvane:Property NAME=\"K\">v</Corvane:Property>"));
    lod_CachedPackageC p = record("p", path("d"), "Cat");
    char* error = nullptr;
    osd_DocumentI* doc = p.CreateDocument(error, nullptr);
    ASSERT_NE(nullptr, doc);
    lod_CachedPackageC copy(p);
    lod_CachedPackageC assigned;
    assigned = p;
    const auto& same = assigned;
    assigned = same;  // self-assignment
    EXPECT_STREQ("2.0", copy.GetPkgVersion().c_str());
    EXPECT_STREQ("Cat", assigned.GetCatName());
    EXPECT_NE(doc, copy.CreateDocument(error, nullptr));
    std::unique_ptr<StringMapC> properties(assigned.GetCustomPropertiesToCheckEC());
    EXPECT_EQ(nullptr, properties) << "no tmp.osd in the directory";
    properties.reset(p.GetCustomProperties());
    ASSERT_TRUE(properties);
    EXPECT_EQ("v", bytes(properties->get(u8("k"))->value()));
    p.DestroyDocument(doc);
    EXPECT_STREQ("p", record("p", path("d")).GetCatName()) << "the name serves as catalogue name";
}

TEST_F(CachedPackageTest, TheInstallDateIsTheRecordedOneElseTheDirectoryTimeInLocalTimeKept) {
    std::filesystem::create_directories(path("d"));
    struct utimbuf times = {86400 * 365, 86400 * 365};  // 1 January 1971 00:00 UTC
    ASSERT_EQ(0, utime(path("d").c_str(), &times));
    const char* oldTz = getenv("TZ");
    const std::string kept = oldTz != nullptr ? oldTz : "";
    const struct {
        const char* zone;
        const char* expected;
    } zones[] = {{"UTC", "19710101T000000"}, {"EST5", "19701231T190000"}};
    for (const auto& z : zones) {
        setenv("TZ", z.zone, 1);
        tzset();
        lod_CachedPackageC p = record("p", path("d"));
        EXPECT_EQ(z.expected, bytes(p.GetInstallDateTime())) << z.zone;
        struct utimbuf later = {86400 * 400, 86400 * 400};
        ASSERT_EQ(0, utime(path("d").c_str(), &later));
        EXPECT_EQ(z.expected, bytes(p.GetInstallDateTime())) << "kept once computed";
        ASSERT_EQ(0, utime(path("d").c_str(), &times));
        EXPECT_EQ("20200102T030405", bytes(record("p", path("d"), nullptr, "20200102T030405").GetInstallDateTime()));
        EXPECT_TRUE(record("p", path("none")).GetInstallDateTime().isEmpty());
    }
    if (oldTz != nullptr) setenv("TZ", kept.c_str(), 1); else unsetenv("TZ");
    tzset();
    lod_CachedPackageC now = record("p", path("none"));
    now.SetCurrentInstallDateTime();
    EXPECT_EQ(15u, bytes(now.GetInstallDateTime()).size());
}

TEST_F(CachedPackageTest, FilesOfThePackageDirectory) {
    const std::string dir = path("d");
    writeFile(dir + "/pkg.osd", "");
    writeFile(dir + "/pkg.cab", "cab");
    lod_CachedPackageC p = record("p", dir);
    EXPECT_FALSE(p.ExistsPkgSource()) << "an empty description does not count";
    EXPECT_TRUE(p.ExistsPkgImplementation("cab"));
    EXPECT_FALSE(p.ExistsPkgImplementation("exe"));
    EXPECT_EQ(dir + "/pkg.cab", std::string(p.GetCurrentImplementationFile("cab").c_str()));
    EXPECT_TRUE(p.GetCurrentImplementationFile("exe").isEmpty());
    EXPECT_EQ(dir + "/first", std::string(p.GetPkgCacheFile("first")));
    EXPECT_EQ(dir + "/first", std::string(p.GetPkgCacheFile("second"))) << "the first path is kept";
    p.SetPkgCacheDir(path("e").c_str());
    EXPECT_EQ(path("e") + "/second", std::string(p.GetPkgCacheFile("second")));
    EXPECT_FALSE(lod_CachedPackageC().ExistsPkgSource());

    for (const char* f : {"tmp12.exe", "TMP_a.cab", "tmp.osd", "tmpbanner.bmp", "tmp", "tmp12", "pkg.osd"}) {
        writeFile(dir + "/" + f, "x");
    }
    std::filesystem::create_directories(dir + "/tmpdir.exe");
    p.SetPkgCacheDir(dir.c_str());
    p.CleanOutImplementations();
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dir)) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ((std::vector<std::string>{"pkg.cab", "pkg.osd", "tmp", "tmp.osd", "tmpbanner.bmp", "tmpdir.exe"}), left);
}

TEST_F(CachedPackageTest, TheLaunchersOwnNameMakesASelfUpdateAndTheStoreItsApplicationCache) {
    lod_CachedPackageC p;
    p.SetPkgName("COM.corvane.sarnix.launcher");
    EXPECT_TRUE(p.IsSelfUpdate());
    p.SetPkgName("other");
    EXPECT_FALSE(p.IsSelfUpdate());
    set("PublicAppCache", "/c/apps/common");
    set("CalloutAppCache", "/c/apps/callout");
    set("PrivateAppCache", "/c/apps/$(User)");
    set("User", "jdoe");
    const struct {
        const char* store;
        const char* dir;
    } cases[] = {{"Public", "common"}, {"Launcher", "common"}, {"callout", "callout"}, {"Private", "jdoe"}};
    for (const auto& c : cases) {
        p.SetStore(c.store);
        EXPECT_STREQ(c.dir, p.GetPkgMultiUserDir().c_str()) << c.store;
    }
}

}  // namespace
