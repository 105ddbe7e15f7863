// test-unit: alone (file-local names shared with other tests)
// The demo's sample configuration with its upload sections uncommented, as
// its comments tell: the keys a run writes back stay in their sections, each
// once, whether the lines were uncommented before the first run or after it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tracker/tools/sxtrack/tests/SxtrackChild.h"

namespace {

using sxttest::SxtrackT;

// The text with the semicolon taken off every commented-out section header
// and setting (";[...]", ";Name=..."); comments in words keep theirs.
std::string uncommented(const std::string& p_Text) {
    return std::regex_replace(p_Text, std::regex("(^|\n);(\\[[^\n]*\\]|[A-Za-z][A-Za-z0-9]*=[^\n]*)"), "$1$2");
}

// The sections in which each key of p_Names stands, in file order.
std::map<std::string, std::vector<std::string>> sectionsOf(const std::string& p_Ini,
                                                           const std::vector<std::string>& p_Names) {
    std::map<std::string, std::vector<std::string>> found;
    std::istringstream in(p_Ini);
    std::string section;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] == '[') section = line;
        for (const std::string& name : p_Names) {
            if (line.compare(0, name.size() + 1, name + "=") == 0) found[name].push_back(section);
        }
    }
    return found;
}

void runOnce(SxtrackT& p_Run) {
    const int status = p_Run.run();
    EXPECT_EQ(0, status) << cmntest::readFile(p_Run.file("out.txt")) << p_Run.log();
}

TEST(SxtrackDemoConfig, TheWrittenBackKeysStayInTheirSections) {
    const std::string sample = cmntest::readFile(SXTRACK_DEMO_INI);
    ASSERT_NE(std::string::npos, uncommented(sample).find("\n[Corvane\\Common\\UploadSettings\\Server]\nProtocol=http\n"))
        << "the sample carries a commented-out upload location";
    const std::vector<std::string> written = {"InstallDir", "CVCPInstallDir", "CommonAppDataFolder", "Generation"};
    for (const bool uncommentFirst : {true, false}) {
        SCOPED_TRACE(uncommentFirst ? "uncommented before the first run" : "uncommented after the first run");
        SxtrackT run(uncommentFirst ? uncommented(sample) : sample);
        run.set("CORVANEINSTALLDIR", run.file("install"));
        // Quick runs: what the run writes back does not depend on what it finds.
        for (const char* setting : {"-oHardware=False", "-oSoftware=False", "-oPackageDatabaseTypes=IA"}) {
            run.arg(setting);
        }
        runOnce(run);
        if (!uncommentFirst) {
            ASSERT_TRUE(cmntest::writeFile(run.ini(), uncommented(cmntest::readFile(run.ini()))));
            ASSERT_EQ(0, chmod(run.ini().c_str(), 0600));
        }
        runOnce(run);
        const std::string ini = cmntest::readFile(run.ini());
        const std::map<std::string, std::vector<std::string>> sections = sectionsOf(ini, written);
        for (const std::string& name : written) {
            const std::vector<std::string> expected = {name == "Generation" ? "[Corvane\\Tracker\\CurrentVersion]"
                                                                            : "[Corvane]"};
            EXPECT_EQ(expected, sections.count(name) ? sections.at(name) : std::vector<std::string>())
                << name << " in\n" << ini;
        }
        EXPECT_NE(std::string::npos, ini.find("\nInstallDir=" + run.file("install") + "\n")) << ini;
        EXPECT_NE(std::string::npos, ini.find("\n[Corvane\\Common\\UploadSettings\\Server]\nProtocol=http\n")) << ini;
    }
}

}  // namespace
