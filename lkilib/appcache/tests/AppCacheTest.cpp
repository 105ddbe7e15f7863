// The application cache summary over real store directories with contents
// index files: set-up of the tree and its variables, the sorted list, the
// headers each record takes, and the look-ups.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/testsupport/ErrBufFixture.h"
#include "envlib/SxlEnvParamI.h"
#include "envlib/env_EnvOptsC.h"
#include "envlib/env_EnvironmentC.h"
#include "lkilib/appcache/AppCacheSummaryC.h"
#include "lkilib/appcache/lki_LauncherAppImpC.h"
#include "lkilib/appcache/lki_LauncherAppListC.h"
#include "common/testsupport/SlotTable.h"
#include "sxklib/SXContextC.h"

namespace {

StringC u8(const std::string& s) { return StringC(s.c_str(), StringC::CC_UTF8); }

class AppCacheTest : public testsupport::ErrBufFixture {
public:
    void SetUp() override {
        ErrBufFixture::SetUp();
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        m_Dir = (std::filesystem::path(testing::TempDir()) /
                 ("appcache." + std::to_string(getpid()) + "." + info->name())).string();
        std::filesystem::remove_all(m_Dir);
        std::filesystem::create_directories(m_Dir);
        SXContextC::Current().SetEnv(m_Env);
        set("CacheDirectory", m_Dir + "/apps");
        set("MultiUserSupport", "True");
        set("CanModifyPublic", "True");
        set("CanModifyPrivate", "True");
        set("UserAccountName", "jdoe");
    }
    void TearDown() override {
        SXContextC::Current().SetEnv(base());
        std::filesystem::remove_all(m_Dir);
        ErrBufFixture::TearDown();
    }
    static env_EnvironmentC& base() {
        static env_EnvironmentC* env = new env_EnvironmentC();
        return *env;
    }
    void set(const char* name, const std::string& value) {
        SXContextC::Current().GetEnv().Get(env_EnvOptsC(u8(name), 0)).Set(u8(value));
    }
    std::string var(const char* name) {
        const StringC v = SXContextC::Current().GetEnv().Get(env_EnvOptsC(u8(name), 0)).Get();
        return std::string(reinterpret_cast<const char*>(v.utf8()), v.utf8Bytes());
    }
    void app(const std::string& store, const std::string& name, const std::string& headers) {
        std::filesystem::create_directories(m_Dir + "/apps/" + store + "/" + name);
        std::ofstream(m_Dir + "/apps/" + store + "/" + name + "/contents.sxc") << headers << "\n";
    }
    std::vector<std::string> rows(AppCacheSummaryC& summary) {
        std::vector<std::string> out;
        for (summary.First(); !summary.Done(); summary.Next()) {
            const lki_LauncherAppC* a = summary.Current();
            out.push_back(std::string(a->GetName()) + "/" + a->GetStore().c_str() + "/" + a->GetTitle() + "/" +
                          (a->GetVersion() ? a->GetVersion() : "null") + "/" +
                          (a->GetCopyright() ? a->GetCopyright() : "null"));
        }
        EXPECT_EQ(nullptr, summary.Current());
        return out;
    }

    env_EnvironmentC m_Env;
    std::string m_Dir;
};

TEST_F(AppCacheTest, InitializeMakesTheStoresAndPublishesThem) {
    const struct {
        const char* user;
        const char* privateAccess;
        bool userDir;
    } cases[] = {{"jdoe", "FullAccess", true}, {"jdoe", "NoAccess", false}, {"..", "FullAccess", false},
                 {"", "FullAccess", false}, {"x/y", "FullAccess", false}};
    for (const auto& c : cases) {
        std::filesystem::remove_all(m_Dir + "/apps");
        set("UserAccountName", c.user);
        set("PrivateAppAccess", c.privateAccess);
        ASSERT_TRUE(AppCacheSummaryC::Initialize()) << c.user;
        EXPECT_TRUE(std::filesystem::is_directory(m_Dir + "/apps/common"));
        EXPECT_TRUE(std::filesystem::is_directory(m_Dir + "/apps/callout"));
        EXPECT_EQ(c.userDir, std::filesystem::is_directory(m_Dir + "/apps/jdoe")) << c.user;
        EXPECT_EQ(2u + (c.userDir ? 1u : 0u),
                  std::distance(std::filesystem::directory_iterator(m_Dir + "/apps"), std::filesystem::directory_iterator()));
        EXPECT_EQ(m_Dir + "/apps/callout", var("CalloutAppCache"));
        EXPECT_EQ(m_Dir + "/apps/common", var("PublicAppCache"));
        EXPECT_EQ(c.userDir ? m_Dir + "/apps/jdoe" : var("PublicAppCache"), var("PrivateAppCache")) << c.user;
    }
    EXPECT_TRUE(AppCacheSummaryC::Finalize());
    set("CacheDirectory", "");
    EXPECT_FALSE(AppCacheSummaryC::Initialize()) << "no root: nothing is made";
}

TEST_F(AppCacheTest, TheListIsSortedByNameThenStoreAndTakesTheHeaders) {
    ASSERT_TRUE(AppCacheSummaryC::Initialize());
    set("LauncherAppCache", m_Dir + "/apps/common/");
    app("common", "beta", "Title: Beta\nVersion: 2.0\nCopyright: (c) B");
    app("common", "Alpha", "Copyright: (c) A\nTitle: ");
    app("jdoe", "gamma", "Title: Gamma\nVersion: 3");
    app("callout", "delta", "Version: 4");
    std::filesystem::create_directories(m_Dir + "/apps/common/noindex");
    std::filesystem::create_directory_symlink(m_Dir + "/apps/common/beta", m_Dir + "/apps/callout/linked");
    AppCacheSummaryC summary;
    EXPECT_EQ((std::vector<std::string>{"Alpha/Launcher//null/(c) A", "Alpha/Public//null/(c) A",
                                         "beta/Launcher/Beta/2.0/(c) B", "beta/Public/Beta/2.0/(c) B",
                                         "delta/callout//4/null", "gamma/Private/Gamma/3/null"}),
              rows(summary));
    ASSERT_NE(nullptr, summary.Find("BETA", "public"));
    EXPECT_STREQ("Public", summary.Find("BETA", "public")->GetStore().c_str());
    EXPECT_EQ(nullptr, summary.Find("beta", "callout"));
    EXPECT_EQ((m_Dir + "/apps/common"), std::string(summary.Find("beta", "Public")->GetCacheDir()));

    lki_LauncherAppC* alpha = summary.Find("alpha", "Launcher");
    summary.Delete(*alpha);
    EXPECT_EQ(nullptr, summary.Find("alpha", "Launcher"));
    EXPECT_STREQ("Alpha", alpha->GetName()) << "Delete leaves the record alive";
    EXPECT_TRUE(summary.Add(*alpha));
    lki_LauncherAppImpC* twin = new lki_LauncherAppImpC();
    twin->SetName("ALPHA");
    twin->SetStore("launcher");
    EXPECT_FALSE(summary.Add(*twin)) << "same name and store ignoring case";
    delete twin;

    set("PrivateAppAccess", "NoAccess");
    set("PublicAppAccess", "NoAccess");
    summary.Reload();
    EXPECT_EQ((std::vector<std::string>{"Alpha/Launcher//null/(c) A", "beta/Launcher/Beta/2.0/(c) B",
                                         "delta/callout//4/null"}),
              rows(summary));
}

TEST(LauncherAppTest, RecordsStartEmptyAndTheInterfaceKeepsItsSlots) {
    lki_LauncherAppImpC app;
    EXPECT_STREQ("", app.GetName());
    EXPECT_STREQ("", app.GetTitle());
    EXPECT_EQ(nullptr, app.GetVersion());
    EXPECT_EQ(nullptr, app.GetCopyright());
    EXPECT_EQ(nullptr, app.GetCacheDir());
    EXPECT_EQ(0, app.GetNumFiles());
    app.SetVersion("1");
    app.SetVersion(nullptr);
    EXPECT_EQ(nullptr, app.GetVersion());
    app.SetNumFiles(3);
    app.SetSize(4);
    EXPECT_EQ(4, app.GetSize());
    testsupport::expectSlots({SLOT(lki_LauncherAppC, GetName), SLOT(lki_LauncherAppC, GetTitle),
                              SLOT(lki_LauncherAppC, GetNumFiles), SLOT(lki_LauncherAppC, GetSize),
                              SLOT(lki_LauncherAppC, GetStore), SLOT(lki_LauncherAppC, GetVersion),
                              SLOT(lki_LauncherAppC, GetCopyright), SLOT(lki_LauncherAppC, GetCacheDir)},
                             2);
}

}  // namespace
