// The live package index over a fixture live folder with real descriptions.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "common/comlib/JexTypes.h"
#include "common/error/api/ResultCodes.h"
#include "envlib/EnvPreferencesC.h"
#include "envlib/SxlEnvParamI.h"
#include "envlib/env_EnvOptsC.h"
#include "envlib/env_EnvironmentC.h"
#include "tracker/trklib/TrkInventoryC.h"
#include "tracker/trklib/TrkJavaSxpTrackerC.h"
#include "tracker/trklib/tests/TrkTestSupport.h"

using trktest::bytes;
using trktest::u8;

namespace {

// Builds a package description that carries its own DTD, so the reader has to cope with an
// internal subset. The attributes are pasted into the start tag as they are and must already be
// valid XML; a null title leaves the TITLE element out.
std::string description(const char* attributes, const char* title) {
    return std::string("<?xml version=\"1.0\"?>\n<!DOCTYPE SOFTPKG [\n"
                       "  <!ELEMENT SOFTPKG (TITLE?)>\n"
                       "  <!ATTLIST SOFTPKG NAME CDATA #IMPLIED VERSION CDATA #IMPLIED TYPE CDATA #IMPLIED>\n"
                       "  <!ELEMENT TITLE (#PCDATA)>\n]>\n<SOFTPKG ") +
           attributes + ">" + (title != nullptr ? std::string("<TITLE>") + title + "</TITLE>" : "") +
           "</SOFTPKG>\n";
}

// Turns each package into one line: its attributes as name=value; followed by " |" and name=value
// for each child.
std::vector<std::string> packages(TrkInventoryC& inventory) {
    std::vector<std::string> out;
    for (size_t i = 0; i < inventory.numChildren(); ++i) {
        TrkInventoryEntityC* e = TrkInventoryEntityC::FromNode(inventory.getChild(i));
        std::string text;
        for (size_t a = 0; a < e->m_Attributes.GetSize(); ++a) {
            text += bytes(e->m_Attributes[a]->attr_name) + "=" + bytes(e->m_Attributes[a]->attr_val) + ";";
        }
        for (size_t k = 0; k < e->numChildren(); ++k) {
            TrkInventoryEntityC* p = TrkInventoryEntityC::FromNode(e->getChild(k));
            text += " |";
            for (size_t a = 0; a < p->m_Attributes.GetSize(); ++a) {
                // Prints values only, with '=' after the first. A child stored as Name=Type,
                // Value=App becomes "Type=App", which relies on Name being stored ahead of Value.
                text += bytes(p->m_Attributes[a]->attr_val) + (a == 0 ? "=" : "");
            }
        }
        out.push_back(text);
    }
    return out;
}

class LiveIndexTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(m_Live.path() + "/index/machine");
        std::filesystem::create_directories(m_Live.path() + "/pkgs");
        // Points the provider at the temporary folder; the index file and the hrefs in it are both
        // looked up below this path.
        m_Env.Get(env_EnvOptsC(u8("PkgLiveDirectory"), 0)).Set(u8(m_Live.path().c_str()));
        write("pkgs/a.osd", description("NAME=\"alpha\" VERSION=\"1.0\" TYPE=\"App\"", "Alpha Title"));
        // Has no NAME, TYPE or title, so the expected result shows what is taken from the index
        // entry instead and what is left out.
        write("pkgs/b.osd", description("VERSION=\"2\"", nullptr));
        // mtime 2020-01-02T03:04:05Z; b.osd at 0.
        struct utimbuf t = {1577934245, 1577934245};
        // Must come after the files are written, since writing sets the modification time to now.
        utime(m_Live.file("pkgs/a.osd").c_str(), &t);
        // A modification time of 0 counts as no date: the expected line for this package has no
        // InstallDate.
        struct utimbuf zero = {0, 0};
        utime(m_Live.file("pkgs/b.osd").c_str(), &zero);
    }
    // Returns void because ASSERT_TRUE leaves the function with a plain return.
    void write(const std::string& name, const std::string& text) {
        ASSERT_TRUE(cmntest::writeFile(m_Live.file(name), text));
    }
    // Uses a new provider for each call, so what carries over between two calls in a test is the
    // inventory passed in.
    JexResultT track(TrkInventoryC& inventory) {
        EnvPreferencesC preferences(&m_Env);
        TrkJavaSxpTrackerC provider(&preferences);
        return provider.Track(&inventory, nullptr, nullptr);
    }
    cmntest::TempDirT m_Live;
    env_EnvironmentC m_Env;
};

TEST_F(LiveIndexTest, InstalledPackagesWithTheirDescriptions) {
    // Seven entries, two of them reported. Element and attribute names match in any letter case,
    // nesting inside a group does not matter, and both "yes" and "true" mean installed. An entry
    // with no href, an href leading out of the folder or a missing description is skipped without
    // failing the run.
    write("index/machine/index.xml",
          "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<index>\n"
          " <package name=\"idx-a\" href=\"pkgs/a.osd\" installed=\"yes\" objectID=\"o1\" policyGUID=\"g1\"/>\n"
          " <group><Package NAME=\"idx-b\" HREF=\"pkgs/b.osd\" INSTALLED=\"true\"/></group>\n"
          " <package name=\"off\" href=\"pkgs/a.osd\" installed=\"false\"/>\n"
          " <package name=\"nohref\" installed=\"yes\"/>\n"
          " <package name=\"up\" href=\"../x.osd\" installed=\"yes\"/>\n"
          " <package name=\"abs\" href=\"/etc/passwd\" installed=\"yes\"/>\n"
          " <package name=\"broken\" href=\"pkgs/none.osd\" installed=\"yes\"/>\n"
          "</index>\n");
    for (const char* zone : {"UTC", "IST-5:30"}) {
        SCOPED_TRACE(zone);
        trktest::TimeZoneT inZone(zone);
        TrkInventoryC* inventory = new TrkInventoryC;
        inventory->AddRef();
        EXPECT_EQ(0, track(*inventory));
        // The date is the file's modification time in local time. A POSIX zone of IST-5:30 lies
        // ahead of UTC, so 03:04:05 becomes 08:34:05.
        const std::string date = std::string(zone) == "UTC" ? "20200102T030405" : "20200102T083405";
        // Name comes from the title and PackageName from the description's NAME; without them both
        // fall back to the index name, as for idx-b. Type, ObjectId and PolicyGuid appear only
        // where a value exists.
        EXPECT_EQ((std::vector<std::string>{
                      "Name=Alpha Title;Version=1.0;Evidence=Corvane;InstallDate=" + date +
                          "; |PackageName=alpha |Type=App |Access=Public |ObjectId=o1 |PolicyGuid=g1",
                      "Name=idx-b;Version=2;Evidence=Corvane; |PackageName=idx-b |Access=Public"}),
                  packages(*inventory));
        inventory->Release();
    }
}

TEST_F(LiveIndexTest, MissingAndBrokenIndexes) {
    TrkInventoryC* inventory = new TrkInventoryC;
    inventory->AddRef();
    EXPECT_EQ(0, track(*inventory)) << "no index is no failure";
    // Not well formed, and cut short (seen only at the end of the input).
    for (const char* broken : {"<index><package name=\"a\" href=\"pkgs/a.osd\" installed=\"1\"/></x>",
                               "<index><package name=\"a\" href=\"pkgs/a.osd\" installed=\"1\"/><package"}) {
        write("index/machine/index.xml", broken);
        EXPECT_EQ(toJexResult(c_errFailure), track(*inventory)) << broken;
    }
    // Both broken runs fill the same inventory, and each adds the one package that was complete
    // before its fault: 1 + 1 = 2.
    EXPECT_EQ(2u, packages(*inventory).size()) << "what came before the fault stays";
    inventory->Release();
    // The path "x/../a" would still end up inside the folder, but a ".." step is refused wherever
    // it stands.
    for (const char* href : {"a.osd", "pkgs/a.osd", "x/../a"}) {
        EXPECT_EQ(std::string(href) != "x/../a", TrkJavaSxpTrackerC::IsSafeHref(u8(href))) << href;
    }
    // An empty href is refused too, and a backslash separates steps just as a slash does, so
    // "a\..\b" is caught.
    for (const char* href : {"", "/a", "..", "../a", "a/..", "a\\..\\b"}) {
        EXPECT_FALSE(TrkJavaSxpTrackerC::IsSafeHref(u8(href))) << href;
    }
}

}  // namespace
