#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/confapi/api/ConfigurationI.h"
#include "common/file/DynLoadC.h"
#include "common/testsupport/RunChild.h"
#include "common/testsupport/StringText.h"
#include "envlib/tests/EnvTestSupport.h"
#include "lkilib/LkiServerManagerC.h"
#include "lkilib/tests/LkiTestSupport.h"
#include "uploader/upllib/SelDynamicPathRankC.h"

namespace {

using testsupport::s;
using testsupport::str;
namespace fs = std::filesystem;

const JexResultT c_missing = toJexResult(0x80000001u);
const JexResultT c_variantFailure = toJexResult(0x80000002u);

std::string variant(const std::string& p_Name) {
    return std::string(UPL_PATHRANK_VARIANTS) + "/" + p_Name + "/libpathrank.so";
}

// The five entry points' results, in the binding's order.
std::vector<JexResultT> allResults() {
    StringC url = s("http://srv/x");
    StringC key = s("HKLM\\Software");
    unsigned long priority = 42;
    std::vector<JexResultT> out = {
        SelDynamicPathRankC::CalculatePriorityOfUrl(nullptr, url, &priority),
        SelDynamicPathRankC::CalculatePrioritiesFromRegistry(nullptr, key),
        SelDynamicPathRankC::CalculateUploadPriorities(nullptr),
        SelDynamicPathRankC::CalculateDownloadPriorities(nullptr),
        SelDynamicPathRankC::CalculateAllPriorities(nullptr),
    };
    EXPECT_EQ(priority, 42u);
    EXPECT_EQ(str(url), "http://srv/x");
    return out;
}

std::vector<JexResultT> five(JexResultT p_Result) { return std::vector<JexResultT>(5, p_Result); }

// A product install folder with lib/libpathrank.so copied from a build,
// named as CVCPInstallDir of the machine's product key.
class PathRankTest : public lkitest::StoreFixture {
protected:
    void install(const std::string& p_Library, const std::string& p_Folder = "") {
        const std::string folder = p_Folder.empty() ? m_dir.file("product") : p_Folder;
        fs::create_directories(folder + "/lib");
        if (!p_Library.empty()) {
            fs::copy_file(p_Library, folder + "/lib/libpathrank.so",
                          fs::copy_options::overwrite_existing);
        }
        machine("[Corvane]\nCVCPInstallDir=" + folder + "\n" + m_extra);
    }
    std::string installed() const { return m_dir.file("product/lib/libpathrank.so"); }

    std::string m_extra;
};

TEST_F(PathRankTest, WithoutAnyLibraryEveryCallFails) {
    machine("[Corvane]\n");
    EXPECT_EQ(allResults(), five(c_missing));
    install("");  // a folder without the library
    EXPECT_EQ(allResults(), five(c_missing));
    DynLoadC* library = SelDynamicPathRankC::ConnectToPathRank();
    ASSERT_NE(library, nullptr);
    EXPECT_FALSE(library->Connected());
    delete library;
}

TEST_F(PathRankTest, TheStandInChangesNothing) {
    m_extra = "[Corvane\\Common\\UploadSettings\\A]\nPriority=10\n";
    install(UPL_PATHRANK_DEFAULT);
    EXPECT_EQ(allResults(), five(0));
    StringC value;
    ASSERT_EQ(getConfiguration(1)->registry()->ReadString(
                  0x80000002, s("Software\\Corvane Corp\\Corvane\\Common\\UploadSettings\\A"),
                  s("Priority"), &value),
              0);
    EXPECT_EQ(str(value), "10");
}

TEST_F(PathRankTest, Variants) {
    install(variant("fail"));
    EXPECT_EQ(allResults(), five(c_variantFailure));
    install(variant("no_upload"));
    EXPECT_EQ(allResults(), (std::vector<JexResultT>{0, 0, c_missing, 0, 0}));
}

TEST_F(PathRankTest, RecalculatedPrioritiesDecideTheOrder) {
    m_extra =
        "[Corvane\\Common\\UploadSettings\\A]\nProtocol=http\nHost=a\nPriority=10\n"
        "[Corvane\\Common\\UploadSettings\\B]\nProtocol=http\nHost=b\nPriority=20\n";
    install(variant("reverse"));
    EXPECT_EQ(SelDynamicPathRankC::CalculateUploadPriorities(nullptr), 0);
    LkiServerManagerC manager;
    manager.LoadUploadServers();
    EXPECT_EQ(lkitest::names(manager), (std::vector<std::string>{"B", "A"}));
}

TEST_F(PathRankTest, EachCallLoadsAndUnloadsTheLibrary) {
    const std::string log = m_dir.file("loads.log");
    ASSERT_EQ(setenv("PATHRANK_TEST_LOG", log.c_str(), 1), 0);
    install(variant("log"));
    EXPECT_EQ(SelDynamicPathRankC::CalculateUploadPriorities(nullptr), 0);
    EXPECT_EQ(SelDynamicPathRankC::CalculateAllPriorities(nullptr), 0);
    unsetenv("PATHRANK_TEST_LOG");
    EXPECT_EQ(cmntest::readFile(log), "load\nunload\nload\nunload\n");
}

TEST_F(PathRankTest, UntrustedCandidatesAreRefused) {
    // Each copy would answer 0x80000002 if it were loaded.
    install(variant("fail"));
    ASSERT_EQ(chmod(installed().c_str(), 0664), 0);  // group-writable
    EXPECT_EQ(SelDynamicPathRankC::CalculateUploadPriorities(nullptr), c_missing);
    ASSERT_EQ(chmod(installed().c_str(), 0646), 0);  // writable by others
    EXPECT_EQ(SelDynamicPathRankC::CalculateUploadPriorities(nullptr), c_missing);
    ASSERT_EQ(chmod(installed().c_str(), 0755), 0);
    EXPECT_EQ(SelDynamicPathRankC::CalculateUploadPriorities(nullptr), c_variantFailure);
    if (geteuid() == 0) {
        ASSERT_EQ(chown(installed().c_str(), 65534, 65534), 0);  // another user's
        EXPECT_EQ(SelDynamicPathRankC::CalculateUploadPriorities(nullptr), c_missing);
        ASSERT_EQ(chown(installed().c_str(), 0, 0), 0);
    }
    // A link, even to a trusted file.
    fs::rename(installed(), m_dir.file("real.so"));
    fs::create_symlink(m_dir.file("real.so"), installed());
    EXPECT_EQ(SelDynamicPathRankC::CalculateUploadPriorities(nullptr), c_missing);
}

TEST_F(PathRankTest, ARelativeInstallFolderIsNotLoadedFromTheWorkingDirectory) {
    const fs::path before = fs::current_path();
    fs::create_directories(m_dir.file("rel/lib"));
    fs::copy_file(variant("fail"), m_dir.file("rel/lib/libpathrank.so"));
    machine("[Corvane]\nCVCPInstallDir=rel\n");
    fs::current_path(m_dir.path());
    const JexResultT result = SelDynamicPathRankC::CalculateUploadPriorities(nullptr);
    fs::current_path(before);
    EXPECT_EQ(result, c_missing);
}

// The driver's output with LD_LIBRARY_PATH set (empty: left unset).
std::string runDriver(const std::string& p_LibraryPath, const std::string& p_Ini) {
    std::vector<std::string> argv = {UPL_PATHRANK_DRIVER};
    if (!p_Ini.empty()) argv.push_back(p_Ini);
    return testsupport::runChild(
        argv, {{"LD_LIBRARY_PATH", p_LibraryPath.empty() ? nullptr : p_LibraryPath.c_str()}});
}

TEST_F(PathRankTest, OnlyOnTheLoaderSearchPath) {
    const std::string fail = std::string(UPL_PATHRANK_VARIANTS) + "/fail";
    EXPECT_EQ(runDriver("", ""), "ffffffff80000001\n");
    EXPECT_EQ(runDriver(fail, ""), "ffffffff80000002\n");
    // The product folder has no library: the bare name is tried next.
    fs::create_directories(m_dir.file("empty/lib"));
    const std::string ini = m_dir.file("driver.ini");
    ASSERT_TRUE(cmntest::writeFile(ini, "[Corvane]\nCVCPInstallDir=" + m_dir.file("empty") + "\n"));
    EXPECT_EQ(runDriver(fail, ini), "ffffffff80000002\n");
}

}  // namespace
