// The configuration's sections and settings that nothing reads: found in a
// file, each with the known name nearest to it, and none found in the
// configurations the product ships and documents.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/file/PrefsC.h"
#include "tracker/trklib/TrkSettingNames.h"
#include "tracker/trklib/TrkUnknownSettings.h"
#include "tracker/trklib/tests/TrkPrefTestSupport.h"

namespace {

// The findings of one file, one "[section] key -> nearest" line each.
std::string findings(const std::string& p_Path, const std::string& p_Text, const std::string& p_Policy = "") {
    // A file that cannot be written or loaded gives a text of its own. An empty result would read
    // as "no findings" and let the tests that expect none pass.
    PrefsC file;
    if (!cmntest::writeFile(p_Path, p_Text) || !file.Load(p_Path.c_str(), false, false)) return "cannot read " + p_Path;
    std::string out;
    for (const TrkUnknownSettingT& f : TrkFindUnknownSettings(file, "Linux", p_Policy)) {
        // A finding about a whole section has no key, which leaves two spaces before the arrow.
        // One without a near name ends right after the arrow and its space. The expected texts
        // below rely on both.
        out += "[" + f.m_Section + "] " + f.m_Key + " -> " + f.m_Nearest + "\n";
    }
    return out;
}

// The configuration blocks (```ini) of a page, joined.
std::string iniBlocks(const std::string& p_Page) {
    const std::string readme = cmntest::readFile(p_Page);
    std::string out;
    // After each block the search goes on from its closing fence, which cannot be taken for an
    // opening one because "ini" does not follow it.
    for (size_t at = readme.find("```ini\n"); at != std::string::npos; at = readme.find("```ini\n", at)) {
        // 7 is the length of the opening fence with its line break, so start is the first
        // character of the block's text.
        const size_t start = at + 7;
        const size_t end = readme.find("\n```", start);
        // A block that is never closed ends the scan, and its text is left out.
        if (end == std::string::npos) break;
        // The extra character keeps the line break before the closing fence. With start 7 and end
        // 20, 14 characters are taken, the last being that break. Without it the next block's
        // section header would be glued to this block's last line.
        out += readme.substr(start, end - start + 1);
        at = end;
    }
    return out;
}

TEST(TrkUnknownSettings, EditDistanceCountsASwapAsOneEdit) {
    // Letter case does not count as a difference.
    EXPECT_EQ(0u, trknames::EditDistance("Difference", "difference"));
    EXPECT_EQ(1u, trknames::EditDistance("Diference", "Difference"));
    // Counted as single replacements, "ao" for "oa" would cost 2. As one swap it costs 1, which
    // keeps a common typing slip close to the name meant.
    EXPECT_EQ(1u, trknames::EditDistance("Uplaod", "Upload"));
    EXPECT_EQ(3u, trknames::EditDistance("", "abc"));
}

TEST(TrkUnknownSettings, FoundWithTheNameMeant) {
    cmntest::TempDirT dir;
    // A misspelt section is reported once, without the settings in it. For a misspelt lock the
    // suffix stays as written and only the name before it is matched: UplodFxd leads to UploadFxd,
    // not to UploadFixed. A known name is still reported where its section takes no settings, as
    // Upload directly in Corvane\Tracker is, and then no nearest name is offered. The last row
    // gathers places where free names are accepted, such as rules, trusted locations and provider
    // attributes.
    const struct {
        const char* m_case;
        std::string m_text;
        std::string m_policy;
        std::string m_expected;
    } cases[] = {
        {"misspelt section", "[Corvane\\Tracker\\CurentVersion]\nDifference=True\n", "",
         "[Corvane\\Tracker\\CurentVersion]  -> Corvane\\Tracker\\CurrentVersion\n"},
        {"misspelt setting", "[Corvane\\Tracker\\CurrentVersion]\nDiference=True\nUpload=False\n", "",
         "[Corvane\\Tracker\\CurrentVersion] Diference -> Difference\n"},
        {"misspelt locked setting",
         "[Corvane\\Tracker\\CurrentVersion]\nDifereceFixed=True\nUplodFxd=False\n", "",
         "[Corvane\\Tracker\\CurrentVersion] DifereceFixed -> DifferenceFixed\n"
         "[Corvane\\Tracker\\CurrentVersion] UplodFxd -> UploadFxd\n"},
        {"setting nothing is near", "[Corvane]\nZqxwv=1\nLogLevel=A-z\n", "", "[Corvane] Zqxwv -> \n"},
        {"location attribute", "[Corvane\\Common\\UploadSettings\\Main]\nProtocol=http\nHots=h\n", "",
         "[Corvane\\Common\\UploadSettings\\Main] Hots -> Host\n"},
        {"a section of another product", "[Other]\nInstallDir=/x\n", "", "[Other]  -> \n"},
        {"a setting in a folder of sections", "[Corvane\\Tracker]\nUpload=True\n", "",
         "[Corvane\\Tracker] Upload -> \n"},
        {"policy key below the company key",
         "[Policy\\Tracker\\CurrentVersion]\nUpload=False\nUplaod=True\n", "Policy",
         "[Policy\\Tracker\\CurrentVersion] Uplaod -> Upload\n"},
        {"what the product has",
         "[Corvane]\nLogModules=default\nUploadFixed=True\nLogLevelFxd=True\n"
         "[Corvane\\Common\\Rules]\nMyRule=$(ServerLocation)/x.sxi\n"
         "[Corvane\\Common\\DownloadSettings\\Mirror]\nHost=h\n"
         "[Corvane\\Tracker\\CurrentVersion\\Linux]\nGenerateMD5=True\n"
         "[Corvane\\Tracker\\CurrentVersion\\SunOS\\Hardware\\TQM_Processor]\nprovider=SunProcessor\nanything=1\n"
         "[Corvane\\Launcher\\CurrentVersion]\nPkgCacheDirectory=/x\nMsiUILevel=3\n"
         "[Corvane\\Launcher\\CurrentVersion\\TrustedLocations]\nhttp://a=1\n"
         "[Corvane\\Relaunch\\CurrentVersion]\nWhatever=1\n"
         "[Corvane\\Security Agent\\CurrentVersion]\nScanType=Full\n"
         "[Corvane\\Uploader\\CurrentVersion]\nTimeoutWait=60\n",
         "", ""},
    };
    for (const auto& c : cases) {
        // The row's index, from the pointer difference, names its file: 0.ini, 1.ini and so on. No
        // row reads another row's text.
        EXPECT_EQ(c.m_expected, findings(dir.file(std::to_string(&c - cases) + ".ini"), c.m_text, c.m_policy))
            << c.m_case;
    }
}

// The configurations the product ships, documents and tests with hold
// nothing that would be warned about.
TEST(TrkUnknownSettings, TheShippedConfigurationsHoldNone) {
    cmntest::TempDirT dir;
    std::string readme = iniBlocks(TRK_README);
    // Shows that the block extraction found the real configuration. With nothing extracted there
    // would be nothing to warn about, and the check below would pass without testing anything.
    ASSERT_NE(std::string::npos, readme.find("[Corvane\\Tracker\\CurrentVersion]")) << "the README's configuration";
    std::error_code ec;
    // With the error code given, a folder that cannot be opened yields an empty range instead of
    // an exception, and only the README's blocks are then checked.
    for (const auto& page : std::filesystem::directory_iterator(TRK_DOCS_DIR, ec)) {
        if (page.path().extension() == ".md") readme += iniBlocks(page.path().string());
    }
    // The upload demo fills its [Corvane\Common] with the mode's settings.
    std::string uploadDemo = cmntest::readFile(TRK_UPLOAD_DEMO_INI);
    const size_t common = uploadDemo.find("@COMMON@");
    ASSERT_NE(std::string::npos, common);
    // 8 is the length of "@COMMON@", so exactly the placeholder is replaced.
    uploadDemo.replace(common, 8,
                       "SSLCACertificateFile=/ca.pem\nCheckServerCertificate=True\nCheckCertificateRevocation=True\n"
                       "SSLCRLPath=/crls\nUploadCredFile=/cred");
    const std::vector<std::pair<std::string, std::string>> files = {
        {"demo.ini", cmntest::readFile(TRK_DEMO_INI)},
        {"upload-demo.ini", uploadDemo},
        {"README.md and docs", readme},
        {"linux-hardware.ini", cmntest::readFile(TRK_HARDWARE_INI)},
    };
    // An empty text has no findings and would pass unnoticed, so every text is checked before the
    // first one is searched.
    for (const auto& f : files) ASSERT_FALSE(f.second.empty()) << f.first;
    for (const auto& f : files) EXPECT_EQ("", findings(dir.file(f.first + ".ini"), f.second)) << f.first;
}

}  // namespace
