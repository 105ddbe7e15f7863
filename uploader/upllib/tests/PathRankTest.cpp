/*
 * Checks the binding to a path-rank library that is loaded at run time: which file it picks, what
 * its entry points return when the library is absent, partial or failing, and that a file others
 * could alter is not loaded. The fixture puts a library build and an INI naming its folder into a
 * temporary directory; the calls under test work from that configuration, and their outcome is
 * judged by status codes, log lines or the server order LkiServerManagerC then gives. The loader's
 * search path is tested in a separate driver process, because the dynamic loader reads
 * LD_LIBRARY_PATH when a process starts.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/confapi/api/ConfigurationI.h"
#include "common/file/DynLoadC.h"
#include "common/testsupport/AsNobody.h"
#include "common/testsupport/LoadedAs.h"
#include "common/testsupport/RunChild.h"
#include "common/testsupport/StringText.h"
#include "envlib/EnvPreferencesC.h"
#include "envlib/tests/EnvTestSupport.h"
#include "lkilib/LkiServerManagerC.h"
#include "lkilib/tests/LkiTestSupport.h"
#include "loglib/log_LogManagerC.h"
#include "uploader/upllib/SelDynamicPathRankC.h"

namespace {

using testsupport::s;
using testsupport::str;
namespace fs = std::filesystem;

// Expected when no library was loaded, whether absent or refused, and for the single call that the
// "no_upload" variant does not serve.
const JexResultT c_missing = toJexResult(0x80000001u);
// Returned by the "fail" variant itself. It differs from c_missing so that a test can tell a
// library that ran from one that was never loaded.
const JexResultT c_variantFailure = toJexResult(0x80000002u);

std::string variant(const std::string& p_Name) {
    return std::string(UPL_PATHRANK_VARIANTS) + "/" + p_Name + "/libpathrank.so";
}

// The five entry points' results, in the binding's order.
std::vector<JexResultT> allResults() {
    // The url and priority arguments serve as canaries: they go in with known values and are
    // checked after the calls.
    StringC url = s("http://srv/x");
    StringC key = s("HKLM\\Software");
    unsigned long priority = 42;
    // A braced list is evaluated left to right, so the calls run in this order; the upload call is
    // index 2, which the "no_upload" expectation relies on.
    std::vector<JexResultT> out = {
        SelDynamicPathRankC::CalculatePriorityOfUrl(nullptr, url, &priority),
        SelDynamicPathRankC::CalculatePrioritiesFromRegistry(nullptr, key),
        SelDynamicPathRankC::CalculateUploadPriorities(nullptr),
        SelDynamicPathRankC::CalculateDownloadPriorities(nullptr),
        SelDynamicPathRankC::CalculateAllPriorities(nullptr),
    };
    // Holds for a missing library as well as for the builds used here: the output argument keeps
    // its 42 unless a library sets it.
    EXPECT_EQ(priority, 42u);
    EXPECT_EQ(str(url), "http://srv/x");
    return out;
}

// The parentheses matter: they select the count-and-value constructor, while braces could make a
// list of two elements.
std::vector<JexResultT> five(JexResultT p_Result) { return std::vector<JexResultT>(5, p_Result); }

// A product install folder with lib/libpathrank.so copied from a build,
// named as CVCPInstallDir of the machine's product key; the log goes to
// upload.log.
class PathRankTest : public lkitest::StoreFixture {
protected:
    void SetUp() override {
        // Released before the settings are added, so that logging starts anew with this test's
        // file instead of one from an earlier test.
        log_LogManagerC::ReleaseInstance(1);
        const char* const settings[][2] = {
            {"LogModules", "default"}, {"LogLevel", "A-z"}, {"LogFlags", "0"}};
        for (const auto& kv : settings) EnvPreferencesC().AddValue(s(kv[0]), s(kv[1]), 1);
        EnvPreferencesC().AddValue(s("LogFile"), s(m_dir.file("upload.log")), 1);
    }
    void TearDown() override { log_LogManagerC::ReleaseInstance(1); }
    std::string log() const { return cmntest::readFile(m_dir.file("upload.log")); }
    // An empty p_Library gives a folder with an empty lib. An earlier copy is overwritten, so a
    // test may install one variant after another. The machine's INI is written anew with m_extra
    // at its end, so m_extra has to be set before this call.
    void install(const std::string& p_Library, const std::string& p_Folder = "") {
        const std::string folder = p_Folder.empty() ? m_dir.file("product") : p_Folder;
        fs::create_directories(folder + "/lib");
        if (!p_Library.empty()) {
            fs::copy_file(p_Library, folder + "/lib/libpathrank.so",
                          fs::copy_options::overwrite_existing);
        }
        machine("[Corvane]\nCVCPInstallDir=" + folder + "\n" + m_extra);
    }
    // Path in the default folder only; a library installed with p_Folder lies elsewhere.
    std::string installed() const { return m_dir.file("product/lib/libpathrank.so"); }

    std::string m_extra;
};

TEST_F(PathRankTest, WithoutAnyLibraryEveryCallFails) {
    machine("[Corvane]\n");
    EXPECT_EQ(allResults(), five(c_missing));
    install("");  // a folder without the library
    EXPECT_EQ(allResults(), five(c_missing));
    // Even without a library the result is an object, not null; Connected() tells the difference,
    // and the caller deletes it.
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
    // The section written as "Corvane\..." in the INI is read back below "Software\Corvane Corp".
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
    // Only the third call, the upload one, fails; an entry point that cannot be served does not
    // spoil the other four.
    EXPECT_EQ(allResults(), (std::vector<JexResultT>{0, 0, c_missing, 0, 0}));
}

TEST_F(PathRankTest, RecalculatedPrioritiesDecideTheOrder) {
    m_extra =
        "[Corvane\\Common\\UploadSettings\\A]\nProtocol=http\nHost=a\nPriority=10\n"
        "[Corvane\\Common\\UploadSettings\\B]\nProtocol=http\nHost=b\nPriority=20\n";
    install(variant("reverse"));
    // The call has to come before LoadUploadServers, which reads the priorities. As configured,
    // A=10 precedes B=20, so B first shows that the library's values were used.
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
    // Two calls leave two full load and unload pairs, so the library is not kept between calls.
    EXPECT_EQ(cmntest::readFile(log), "load\nunload\nload\nunload\n");
}

// The library in memory is the file that was judged, opened through that
// descriptor and not by its name again; our own link on the way is
// followed.
TEST_F(PathRankTest, TheInstalledLibraryIsLoadedThroughTheDescriptorItWasJudgedBy) {
    install(UPL_PATHRANK_DEFAULT);
    // The plain file has to come first: the second pass moves that same file away and puts a link
    // in its place.
    for (bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "through a link of ours" : "the file itself");
        if (linked) {
            fs::rename(installed(), m_dir.file("real.so"));
            fs::create_symlink(m_dir.file("real.so"), installed());
        }
        std::unique_ptr<DynLoadC> library(SelDynamicPathRankC::ConnectToPathRank());
        ASSERT_TRUE(library->Connected());
        // Looked up while library is still alive, since its deletion at the end of the pass may
        // unload the file.
        EXPECT_EQ(testsupport::loadedAs(installed()), std::vector<std::string>{"descriptor"});
    }
    EXPECT_EQ(log().find("WARNING"), std::string::npos) << log();
}

// A library that others could have put or changed is named with why and
// not loaded: the reordering variant there leaves the priorities as
// configured.
TEST_F(PathRankTest, ALibraryOthersCanChangeIsNamedAndNotLoaded) {
    // The order counts: the kinds from FOREIGN_FILE on need root and are skipped by comparison, so
    // a new kind that changes an owner belongs after it.
    enum KindE { GROUP_WRITABLE, OTHERS_WRITABLE, FOREIGN_FILE, FOREIGN_FOLDER, FOREIGN_LINK };
    const struct {
        const char* m_what;
        KindE m_kind;
        const char* m_reason;  // "{d}" for the install folder
    } refusals[] = {
        {"a library its group may write", GROUP_WRITABLE,
         "file '{d}/lib/libpathrank.so' is writable by its group"},
        {"a library others may write", OTHERS_WRITABLE,
         "file '{d}/lib/libpathrank.so' is writable by others"},
        {"another user's library", FOREIGN_FILE,
         "file '{d}/lib/libpathrank.so' is owned by uid 65534"},
        {"an install folder of another user", FOREIGN_FOLDER, "folder '{d}' is owned by uid 65534"},
        {"another user's link in a sticky folder", FOREIGN_LINK,
         "link '{d}/lib/libpathrank.so' is owned by uid 65534 (on the way to "
         "'{d}/lib/libpathrank.so')"},
    };
    m_extra =
        "[Corvane\\Common\\UploadSettings\\A]\nProtocol=http\nHost=a\nPriority=10\n"
        "[Corvane\\Common\\UploadSettings\\B]\nProtocol=http\nHost=b\nPriority=20\n";
    ASSERT_EQ(chmod(m_dir.path().c_str(), 0755), 0);  // 65534 may pass through
    const std::string folder = m_dir.file("product");
    const std::string file = installed();
    for (const auto& r : refusals) {
        if (r.m_kind >= FOREIGN_FILE && geteuid() != 0)
            continue;  // only root can act as another user
        SCOPED_TRACE(r.m_what);
        // Each row starts from a new folder, so that the owner, mode or link of the row before
        // does not cause the refusal.
        fs::remove_all(folder);
        install(variant("reverse"));
        if (r.m_kind == GROUP_WRITABLE) {
            ASSERT_EQ(chmod(file.c_str(), 0664), 0);
        }
        if (r.m_kind == OTHERS_WRITABLE) {
            // 0646 lets others write but not the group, so the reason can only be the one about
            // others.
            ASSERT_EQ(chmod(file.c_str(), 0646), 0);
        }
        if (r.m_kind == FOREIGN_FILE) {
            ASSERT_EQ(chown(file.c_str(), testsupport::c_NobodyUid, 0), 0);
        }
        if (r.m_kind == FOREIGN_FOLDER) {
            // Only the folder changes hands; the library in it keeps its owner and mode, so the
            // refusal must come from the way to it.
            ASSERT_EQ(chown(folder.c_str(), testsupport::c_NobodyUid, testsupport::c_NobodyUid), 0);
        }
        if (r.m_kind == FOREIGN_LINK) {
            fs::rename(file, folder + "/real.so");
            // Open to everyone so that the other user can create the link here; the sticky bit
            // makes it the case the row names.
            ASSERT_EQ(chmod((folder + "/lib").c_str(), 01777), 0);
            ASSERT_TRUE(testsupport::symlinkAsNobody(folder + "/real.so", file));
        }
        EXPECT_EQ(SelDynamicPathRankC::CalculateUploadPriorities(nullptr), c_missing);
        LkiServerManagerC manager;
        manager.LoadUploadServers();
        // Had the "reverse" variant run, the order would be B, A.
        EXPECT_EQ(lkitest::names(manager), (std::vector<std::string>{"A", "B"}));
        std::string reason = r.m_reason;
        // Replaces each "{d}", twice in the link's row; the search restarts at the front, which
        // ends because the folder's path holds no "{d}".
        for (size_t at; (at = reason.find("{d}")) != std::string::npos;)
            reason.replace(at, 3, folder);
        const std::string line = "WARNING: The path-rank library '" + file +
                                 "' was not loaded: " + reason +
                                 "; the upload locations keep their priorities\n";
        // The log grows over all rows, but each row has its own reason, so an earlier row's line
        // cannot satisfy this one.
        EXPECT_NE(log().find(line), std::string::npos) << log();
    }
}

TEST_F(PathRankTest, ARelativeInstallFolderIsNotLoadedFromTheWorkingDirectory) {
    const fs::path before = fs::current_path();
    fs::create_directories(m_dir.file("rel/lib"));
    // The "fail" variant is used so that a wrong load would show as c_variantFailure instead of
    // c_missing.
    fs::copy_file(variant("fail"), m_dir.file("rel/lib/libpathrank.so"));
    machine("[Corvane]\nCVCPInstallDir=rel\n");
    // From here "rel/lib/libpathrank.so" names an existing file, so only the rule against relative
    // folders keeps it out.
    fs::current_path(m_dir.path());
    const JexResultT result = SelDynamicPathRankC::CalculateUploadPriorities(nullptr);
    // Restored before the check and before the temporary directory goes away.
    fs::current_path(before);
    EXPECT_EQ(result, c_missing);
}

// The driver's output with LD_LIBRARY_PATH set (empty: left unset).
std::string runDriver(const std::string& p_LibraryPath, const std::string& p_Ini) {
    std::vector<std::string> argv = {UPL_PATHRANK_DRIVER};
    // Without an INI argument the driver attaches no configuration, which is the case of no known
    // install folder.
    if (!p_Ini.empty()) argv.push_back(p_Ini);
    return testsupport::runChild(
        argv, {{"LD_LIBRARY_PATH", p_LibraryPath.empty() ? nullptr : p_LibraryPath.c_str()}});
}

// The loader's search path serves only when no install folder is known: a
// library missing or refused in the folder is not replaced by one there.
TEST_F(PathRankTest, OnlyWithoutAnInstallFolderOnTheLoaderSearchPath) {
    const std::string fail = std::string(UPL_PATHRANK_VARIANTS) + "/fail";
    // The driver widens the result to 64 bits before printing, so 0x80000001 appears with its sign
    // extended as ffffffff80000001.
    EXPECT_EQ(runDriver("", ""), "ffffffff80000001\n");
    EXPECT_EQ(runDriver(fail, ""), "ffffffff80000002\n");
    fs::create_directories(m_dir.file("empty/lib"));
    // Called for its copy of the library; the driver takes its install folder from the INI passed
    // to it below.
    install(UPL_PATHRANK_DEFAULT, m_dir.file("refused"));
    ASSERT_EQ(chmod(m_dir.file("refused/lib/libpathrank.so").c_str(), 0646), 0);
    for (const char* folder : {"empty", "refused"}) {
        SCOPED_TRACE(folder);
        const std::string ini = m_dir.file(std::string(folder) + ".ini");
        ASSERT_TRUE(
            cmntest::writeFile(ini, "[Corvane]\nCVCPInstallDir=" + m_dir.file(folder) + "\n"));
        // The search path offers the "fail" variant, so an ending of 2 would mean that it had
        // replaced the folder's library.
        EXPECT_EQ(runDriver(fail, ini), "ffffffff80000001\n");
    }
}

}  // namespace
