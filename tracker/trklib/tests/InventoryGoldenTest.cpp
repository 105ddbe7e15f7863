// The bytes of a whole inventory, its seal and its delta against a previous
// inventory, compared with files kept in tests/data/golden: the layout of
// the document in memory may change, the files it writes may not. The scan
// covers a fixture tree whose contents, times and walk order are fixed (one
// entry per folder, folders scanned in list order, UTC), and the fixture's
// own location is replaced by "/fixture" in every Path before writing.
//
// TRK_GOLDEN_UPDATE=1 writes the golden files instead of comparing (only
// after a change that is meant to change the bytes).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "common/file/FileNameC.h"
#include "common/testsupport/TestData.h"
#include "common/xmlbind/XmlSaveFile.h"
#include "tracker/trklib/TrkTamperSeal.h"
#include "tracker/trklib/tests/SoftwareScanSupport.h"

using trktest::bytes;
using trktest::u8;

namespace {

const char c_Key[] = "golden seal key";

std::string goldenDir() {
    return testsupport::testDataDir() + "/golden";
}

void setTime(const std::string& path, time_t when) {
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

class InventoryGoldenTest : public trktest::ScanFixtureT {
protected:
    void SetUp() override {
        ScanFixtureT::SetUp();
        m_Zone.reset(new trktest::TimeZoneT("UTC"));
        // One entry in every folder, so the walk's order is the list's.
        dir("a");
        dir("b");
        dir("b/sub");
        dir("b/sub/deep");
        dir("c");
        dir("d");
        writeFixed("a/one.txt", "first file\n");
        writeFixed("b/sub/deep/two.bin", std::string("\x00\x01\xff\xfe binary", 11));
        writeFixed("c/embed.txt", "embedded <text> & \"quotes\"\n");
        writeFixed("d/app.d", std::string(300, 'x'));
        set("IncludeDirectory", m_Tree + "/a;" + m_Tree + "/b;" + m_Tree + "/d");
        set("EmbedFileContentDirectory", m_Tree + "/c");
        set("EmbedFileContentExtension", "txt");
        set("EmbedFileContentMaxSize", "4096");
        set("IncludeExtension", "*");
        set("GenerateMD5", "True");
        const std::pair<const char*, const char*> root[] = {
            {"Version", "9.1.0"},      {"InventoryType", "Machine"}, {"FullQualifiedDomainName", "lab.example"},
            {"MachineId", "host-01"},  {"UserId", "root"},           {"DateTime", "20260101T120000"},
            {"Generation", "3"},       {"ExpectHardware", "True"},   {"Configuration", "golden"}};
        for (const auto& p : root) set(p.first, p.second);
    }
    void TearDown() override { m_Zone.reset(); }

    void writeFixed(const std::string& relative, const std::string& data) {
        setTime(file(relative, data), 1700000000);
    }

    // The inventory of the fixture; previous makes the variant a delta
    // compares against.
    TrkInventoryC* build(bool previous) {
        TrkInventoryC* inv = new TrkInventoryC;
        inv->AddRef();
        const std::pair<const char*, const char*> root[] = {
            {"Tracker", "9.1.0"},       {"Audience", "Machine"}, {"Scope", "lab.example"},
            {"MachineName", "host-01"}, {"UserName", "root"},    {"Hardware", "True"},
            {"DateTime", previous ? "20251231T120000" : "20260101T120000"},
            {"Type", "Full"}};
        for (const auto& p : root) (void)inv->Add(u8(p.first), u8(p.second));
        addHardware(inv, previous);
        addPackages(inv, previous);
        {
            TrkUnixTrackSoftwareC software;
            EXPECT_EQ(0, software.Track(inv, nullptr, nullptr));
        }
        relocatePaths(inv);
        return inv;
    }

    static void addHardware(TrkInventoryC* inv, bool previous) {
        TrkInventoryEntityC* cpu = TrkTrackC::AddClass(inv, u8("Processor"), u8("cpu0"), u8("OS API"));
        (void)TrkTrackC::AddProperty(cpu, u8("Speed"), u8(previous ? "2400" : "3000"), StringC(), 0);
        (void)TrkTrackC::AddProperty(cpu, u8("Vendor"), u8("caf\xc3\xa9 & <co> \"q\" 'a'"), u8("cpuid"), 0);
        (void)TrkTrackC::AddProperty(cpu, u8("Flags"), u8("tab\there\nline\x01\xef\xbf\xbe\xee\x80\x80"), StringC(), 0);
        (void)TrkTrackC::AddProperty(cpu, u8("Empty"), StringC(), StringC(), 1);
        cpu->Release();
        TrkInventoryEntityC* mem = TrkTrackC::AddClass(inv, u8("Memory"), u8("mem0"), StringC());
        (void)mem->AddProperty(u8("Size"), u8("8192"));
        (void)mem->Add(u8("Name"), u8("mem0-renamed"));
        mem->Release();
        if (previous) {
            TrkInventoryEntityC* gone = TrkTrackC::AddClass(inv, u8("Floppy"), u8("fd0"), u8("OS API"));
            gone->Release();
        }
        TrkInventoryEntityC* text = nullptr;
        if (inv->CreateEntity(u8("Note"), &text) == 0) {
            (void)text->addText(u8("a<b & c>d \xf0\x9f\x98\x80"));
            (void)inv->AddEntity(text, nullptr);
            text->Release();
        }
    }

    static void addPackages(TrkInventoryC* inv, bool previous) {
        const char* const names[] = {"libalpha", "libbeta", "libgamma", "libdelta"};
        for (int i = 0; i < 4; ++i) {
            if (previous && i == 3) continue;
            TrkInventoryEntityC* p = TrkTrackC::AddPackage(inv, u8(names[i]), u8("DPKG"));
            const bool bumped = !previous && i == 1;
            (void)p->Add(u8("Version"), u8(bumped ? "2.0-1" : "1.0-1"));
            if (i != 2) (void)p->Add(u8("InstallDate"), u8("20240501T102030"));
            (void)TrkTrackC::AddProperty(p, u8("Architecture"), u8(previous && i == 0 ? "i386" : "amd64"),
                                         StringC(), 0);
            p->Release();
        }
    }

    // Every Instance's Path under the fixture's folder starts "/fixture".
    void relocatePaths(TrkInventoryC* inv) {
        for (size_t i = 0; i < inv->numChildren(); ++i) {
            TrkInventoryEntityC* e = TrkInventoryEntityC::FromNode(inv->getChild(i));
            if (bytes(e->getTag()) != "Content") continue;
            TrkInventoryEntityC* instance = nullptr;
            if (e->FindEntity(u8("Instance"), nullptr, &instance) != 0) continue;
            const std::string path = bytes(instance->m_Attributes.Get(u8("Path")));
            if (path.compare(0, m_Tree.size(), m_Tree) == 0) {
                (void)instance->Add(u8("Path"), u8(("/fixture" + path.substr(m_Tree.size())).c_str()));
            }
            instance->Release();
        }
    }

    std::string save(TrkInventoryC* doc, const char* name) {
        const std::string path = m_Dir.file(name);
        FileNameC file(u8(path.c_str()));
        EXPECT_EQ(0, XmlSaveFile(&file, static_cast<TrkXmlDocumentI*>(doc)));
        return path;
    }

    void expectGolden(const std::string& written, const char* name) {
        const std::string golden = goldenDir() + "/" + name;
        const std::string got = cmntest::readFile(written);
        if (std::getenv("TRK_GOLDEN_UPDATE") != nullptr) {
            ASSERT_TRUE(cmntest::writeFile(golden, got)) << golden;
            return;
        }
        const std::string want = cmntest::readFile(golden);
        ASSERT_FALSE(want.empty()) << "no golden file " << golden;
        EXPECT_EQ(want, got) << name << " differs from " << golden;
    }

    std::unique_ptr<trktest::TimeZoneT> m_Zone;
};

TEST_F(InventoryGoldenTest, InventorySealAndDeltaKeepTheirBytes) {
    TrkInventoryC* previous = build(true);
    const std::string previousFile = save(previous, "previous.sxi");
    previous->Release();
    expectGolden(previousFile, "previous.sxi");

    // The first file changes after the previous inventory was taken.
    writeFixed("a/one.txt", "first file, changed\n");
    TrkInventoryC* current = build(false);
    const std::string currentFile = save(current, "current.sxi");
    expectGolden(currentFile, "current.sxi");
    ASSERT_EQ(0, TrkAppendTamperSeal(currentFile.c_str(), c_Key));
    expectGolden(currentFile, "current-sealed.sxi");

    FileNameC base(u8(previousFile.c_str()));
    TrkInventoryC* delta = nullptr;
    ASSERT_EQ(0, current->GenerateDiff(base, &delta));
    const std::string deltaFile = save(delta, "delta.sxi");
    expectGolden(deltaFile, "delta.sxi");
    // What stays in the current document after the delta took its part.
    const std::string restFile = save(current, "rest.sxi");
    expectGolden(restFile, "rest.sxi");
    delta->Release();
    current->Release();
}

}  // namespace
