// The external agent provider over temp INI files.
#include <gtest/gtest.h>

#include <string>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/file/FileNameC.h"
#include "common/xmlbind/XmlSaveFile.h"
#include "tracker/trklib/TrkExtAgtTrackerC.h"
#include "tracker/trklib/TrkInventoryC.h"
#include "tracker/trklib/TrkInventoryEntityC.h"
#include "tracker/trklib/tests/TrkTestSupport.h"

using trktest::u8;

namespace {

// The saved document after TLMExternalAgent over each (name, INI text).
std::string inventoryOf(const std::vector<std::pair<std::string, std::string>>& files) {
    cmntest::TempDirT dir;
    TrkInventoryC* doc = new TrkInventoryC;
    doc->AddRef();
    JexSXTInventoryEntityI* rootI = nullptr;
    doc->GetRootEntity(&rootI);
    TrkInventoryEntityC* root = TrkInventoryEntityC::FromInterface(rootI);
    TrkExtAgtTrackerC tracker;
    for (const auto& f : files) {
        const std::string path = dir.file(f.first + ".ini");
        if (f.second != "<none>") cmntest::writeFile(path, f.second);
        EXPECT_EQ(0u, tracker.TLMExternalAgent(root, u8(f.first.c_str()), u8(path.c_str())));
    }
    // GetRootEntity handed out a reference of its own, so it is given back here, while doc keeps
    // its reference until the document is saved.
    rootI->Release();
    const std::string out = dir.file("inv.xml");
    const FileNameC file(u8(out.c_str()));
    EXPECT_EQ(0, XmlSaveFile(&file, doc));
    doc->Release();
    EXPECT_TRUE(trktest::wellFormed(out));
    return cmntest::readFile(out);
}

TEST(TrkExtAgtTest, IniFilesGiveOneElementPerAgentId) {
    struct CaseT {
        const char* name;
        std::string ini;
        bool present;
        const char* version;  // null: no Version property
    } cases[] = {
        {"id and version", "[agent]\nagentid = A1 \nagent_version=9.2\n", true, "9.2"},
        {"version only", "agent_version=9.2\n", false, nullptr},
        {"id only", "agentid=A1\n", true, nullptr},
        {"comment and no '='", "#agentid=X\nagentid\n=A1\nagentid=A1\n", true, nullptr},
        {"later line wins", "agentid=old\nagentid=A1\n", true, nullptr},
        {"keys in any case", "AgentID=A1\nAGENT_Version=9.2\n", true, "9.2"},
        {"missing file", "<none>", false, nullptr},
        {"empty id", "agentid=  \n", false, nullptr},
    };
    for (const CaseT& c : cases) {
        const std::string xml = inventoryOf({{"TLMAgent", c.ini}});
        // The class attribute stands for the whole element: a case without a usable agent ID must
        // leave it out of the document altogether, even when a version was read.
        const size_t at = xml.find("Class=\"TQM_ExternalAgent\"");
        EXPECT_EQ(c.present, at != std::string::npos) << c.name << "\n" << xml;
        if (!c.present) continue;
        EXPECT_NE(std::string::npos, xml.find("Evidence=\"OS API\"")) << c.name;
        // The quotes are part of the search, so the ID has to be exact: "agentid = A1 " passes
        // only if the blanks on both sides of the value are cut off.
        EXPECT_NE(std::string::npos, xml.find("\"A1\"")) << c.name;
        EXPECT_EQ(c.version != nullptr, xml.find("\"Version\"") != std::string::npos) << c.name;
        // Name, Type, ID, Version in that order.
        const size_t n = xml.find("\"Name\""), t = xml.find("\"Type\""), i = xml.find("\"ID\"");
        // Offsets in the saved text give the order of the properties, as find returns the first
        // place where each quoted name stands.
        EXPECT_TRUE(n < t && t < i) << c.name << "\n" << xml;
    }
}

TEST(TrkExtAgtTest, AgentBeforeStandalone) {
    // One tracker handles both files under the same root, in the order listed here.
    const std::string xml = inventoryOf({{"TLMAgent", "agentid=A\n"}, {"TLMStandalone", "agentid=S\n"}});
    const size_t a = xml.find("Name=\"TLMAgent\""), s = xml.find("Name=\"TLMStandalone\"");
    // Both must be found before the offsets are compared: npos is the largest size_t, so a missing
    // TLMStandalone would otherwise count as coming after TLMAgent.
    ASSERT_NE(std::string::npos, a);
    ASSERT_NE(std::string::npos, s);
    EXPECT_LT(a, s);
}

}  // namespace
