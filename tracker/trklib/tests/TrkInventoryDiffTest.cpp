// The delta of an inventory against a previous inventory file: the worked
// example and the edge cases as a table, the delta's root, and failures
// that leave the current document whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/error/api/ResultCodes.h"
#include "common/file/FileNameC.h"
#include "common/xmlbind/XmlBindFile.h"
#include "common/xmlbind/XmlSaveFile.h"
#include "envlib/EnvPreferencesC.h"
#include "envlib/env_EnvironmentC.h"
#include "sxklib/SXContextC.h"
#include "tracker/trklib/TrkInventoryC.h"
#include "tracker/trklib/TrkInventoryDocTypeHandlerC.h"
#include "tracker/trklib/tests/TrkTestSupport.h"

using trktest::bytes;
using trktest::u8;

namespace {

typedef std::vector<std::string> Names;

const char c_prolog[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// "Tag(Name,Version)#children" of each child, sorted: the order inside a
// section follows the hash table, not the document.
Names described(TrkInventoryEntityC* parent) {
    Names out;
    for (size_t i = 0; i < parent->numChildren(); ++i) {
        TrkInventoryEntityC* e = TrkInventoryEntityC::FromNode(parent->getChild(i));
        out.push_back(bytes(e->m_Type) + "(" + bytes(e->m_Attributes.Get(u8("Name"))) + "," +
                      bytes(e->m_Attributes.Get(u8("Version"))) + ")#" +
                      std::to_string(e->numChildren()));
    }
    std::sort(out.begin(), out.end());
    return out;
}

class DiffTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Start = trktest::liveObjects();
        SXContextC::Current().SetEnv(m_Env);
        const char* prefs[][2] = {{"Version", "9.1"},       {"InventoryType", "Machine"},
                                  {"FullQualifiedDomainName", "m.example"},
                                  {"MachineId", "m"},        {"UserId", "root"},
                                  {"ExpectHardware", "True"}, {"DateTime", "20260101T000000"},
                                  {"Generation", "3"}};
        for (auto& p : prefs) EnvPreferencesC().AddValue(u8(p[0]), u8(p[1]), 1);
    }
    void TearDown() override { EXPECT_EQ(m_Start, trktest::liveObjects()); }

    FileNameC previousFile(const std::string& elements, const char* name = "previous.sxi") {
        const std::string path = m_Dir.file(name);
        EXPECT_TRUE(cmntest::writeFile(path, c_prolog + ("<Inventory Type=\"Full\">" + elements) +
                                                 "</Inventory>\n"));
        return FileNameC(u8(path.c_str()));
    }

    // A current document holding the elements in document order, read
    // through a holder element (the binder keeps top-level elements only in
    // the fingerprint tables).
    TrkInventoryC* current(const std::string& elements) {
        FileNameC file = previousFile("<Holder>" + elements + "</Holder>", "current.sxi");
        TrkInventoryDocTypeHandlerC handler;
        XmlDocumentI* doc = nullptr;
        EXPECT_EQ(0, XmlBindFile(&file, &handler, true, &doc, nullptr, nullptr));
        TrkInventoryC* read = nullptr;
        static_cast<TrkXmlDocumentI*>(doc)->GetInventory(&read);
        TrkInventoryHashIteratorC only(&read->m_InventoryHash, 1);
        TrkInventoryEntityC* holder = only.current()->Entity();
        TrkInventoryC* made = new TrkInventoryC;
        made->AddRef();
        while (holder->numChildren() > 0) {
            TrkInventoryEntityC* child = TrkInventoryEntityC::FromNode(holder->getChild(0));
            child->AddRef();
            holder->RemoveEntity(child);
            made->AddEntity(child, nullptr);
            child->Release();
        }
        read->Release();
        return made;
    }

    long m_Start = 0;
    env_EnvironmentC m_Env;
    cmntest::TempDirT m_Dir;
};

const char c_p1[] = "<Package Name=\"a\" Evidence=\"RPM\" Version=\"1\"/>";
const char c_p2[] =
    "<Package Name=\"b\" Evidence=\"RPM\" Version=\"2\"><Property Name=\"Architecture\" "
    "Value=\"i386\"/></Package>";
const char c_p3[] = "<Hardware Class=\"X\" Name=\"x0\" Evidence=\"E\"/>";
const char c_c2[] =
    "<Package Name=\"b\" Evidence=\"RPM\" Version=\"2\"><Property Name=\"Architecture\" "
    "Value=\"x86_64\"/></Package>";
const char c_c4[] = "<Package Name=\"c\" Evidence=\"RPM\" Version=\"1\"/>";
const char c_b2bare[] = "<Package Name=\"b\" Evidence=\"RPM\" Version=\"2\"/>";
const char c_b2two[] =
    "<Package Name=\"b\" Evidence=\"RPM\" Version=\"2\"><Property Name=\"Architecture\" "
    "Value=\"i386\"/><Property Name=\"Size\" Value=\"7\"/></Package>";
const char c_content1[] = "<Content MD5=\"m\" Size=\"3\"><Value>abc</Value></Content>";
const char c_content2[] = "<Content MD5=\"m\" Size=\"3\"><Value>xyz</Value></Content>";

TEST_F(DiffTest, SectionsHoldWhatChanged) {
    struct Case {
        const char* what;
        std::string previous;
        std::string now;
        Names remove, update, add, kept;
    };
    const std::vector<Case> cases = {
        {"identical", std::string(c_p1) + c_p2, std::string(c_p1) + c_p2, {}, {}, {},
         {"Package(a,1)#0", "Package(b,2)#1"}},
        {"worked example", std::string(c_p1) + c_p2 + c_p3, std::string(c_p1) + c_c2 + c_c4,
         {"Hardware(x0,)#0"}, {"Package(b,2)#1"}, {"Package(c,1)#0"}, {"Package(a,1)#0"}},
        {"new package with its properties", c_p1, std::string(c_p1) + c_p2, {}, {},
         {"Package(b,2)#1"}, {"Package(a,1)#0"}},
        {"gained a property", c_b2bare, c_p2, {}, {"Package(b,2)#1"}, {}, {}},
        {"lost a property", c_b2two, c_p2, {}, {"Package(b,2)#1"}, {}, {}},
        {"changed version", c_p1, "<Package Name=\"a\" Evidence=\"RPM\" Version=\"2\"/>",
         {"Package(a,1)#0"}, {}, {"Package(a,2)#0"}, {}},
        {"one before, two alike now", c_p1, std::string(c_p1) + c_p1, {},
         {"Package(a,1)#0", "Package(a,1)#0"}, {}, {}},
        {"two alike before, none now", std::string(c_p1) + c_p1 + c_c4, c_c4,
         {"Package(a,1)#0"}, {}, {}, {"Package(c,1)#0"}},
        {"character data only", c_content1, c_content2, {}, {}, {}, {"Content(,)#1"}},
        {"empty previous", "", c_p1, {}, {}, {"Package(a,1)#0"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileNameC previous = previousFile(c.previous);
        TrkInventoryC* doc = current(c.now);
        TrkInventoryC* delta = nullptr;
        ASSERT_EQ(0, doc->GenerateDiff(previous, &delta));
        ASSERT_NE(nullptr, delta);
        ASSERT_EQ(3u, delta->numChildren());
        const char* tags[] = {"Remove", "Update", "Add"};
        const Names* expected[] = {&c.remove, &c.update, &c.add};
        for (size_t i = 0; i < 3; ++i) {
            TrkInventoryEntityC* section = TrkInventoryEntityC::FromNode(delta->getChild(i));
            EXPECT_EQ(tags[i], bytes(section->m_Type));
            EXPECT_EQ(*expected[i], described(section)) << tags[i];
        }
        EXPECT_EQ(c.kept, described(doc));
        EXPECT_EQ(doc->numChildren() + c.update.size() + c.add.size(),
                  doc->m_InventoryHash.size());
        const std::string path = m_Dir.file("delta.sxi");
        const FileNameC out(u8(path.c_str()));
        ASSERT_EQ(0, XmlSaveFile(&out, static_cast<TrkXmlDocumentI*>(delta)));
        EXPECT_TRUE(trktest::wellFormed(path));
        delta->Release();
        doc->Release();
    }
}

TEST_F(DiffTest, DeltaRootCarriesTheDeltaColumnAndGeneration) {
    EnvPreferencesC().AddValue(u8("Configuration"), u8("cfg"), 1);
    FileNameC previous = previousFile(c_p1);
    TrkInventoryC* doc = current(c_p1);
    TrkInventoryC* delta = nullptr;
    ASSERT_EQ(0, doc->GenerateDiff(previous, &delta));
    const std::string path = m_Dir.file("delta.sxi");
    const FileNameC out(u8(path.c_str()));
    ASSERT_EQ(0, XmlSaveFile(&out, static_cast<TrkXmlDocumentI*>(delta)));
    const std::string text = cmntest::readFile(path);
    EXPECT_NE(std::string::npos,
              text.find("<Inventory Tracker=\"9.1\" Audience=\"Machine\" Scope=\"m.example\" "
                        "MachineName=\"m\" UserName=\"root\" Hardware=\"True\" "
                        "DateTime=\"20260101T000000\" Configuration=\"cfg\" Type=\"Difference\" "
                        "Generation=\"3\">"))
        << text;
    EXPECT_NE(std::string::npos, text.find("<Remove/>")) << text;
    EXPECT_LT(text.find("<Remove/>"), text.find("<Update/>"));
    EXPECT_LT(text.find("<Update/>"), text.find("<Add/>"));
    delta->Release();
    doc->Release();
}

// The lines of the element that begins with head, down to the first line
// holding end after it, each with one more tab: how the element stands one
// level deeper.
std::string deeper(const std::string& text, const std::string& head, const std::string& end) {
    const size_t at = text.find(head);
    if (at == std::string::npos) return "missing " + head;
    const size_t from = text.rfind('\n', at) + 1;
    const size_t to = text.find('\n', text.find(end, at)) + 1;
    std::string out;
    for (size_t line = from; line < to;) {
        const size_t next = text.find('\n', line) + 1;
        out += "\t" + text.substr(line, next - line);
        line = next;
    }
    return out;
}

TEST_F(DiffTest, SectionsHoldTheElementsAsTheFullInventoryLaysThemOut) {
    const std::string hardware =
        "<Hardware Class=\"A\" Name=\"a0\" Evidence=\"E\"><Property Name=\"P\" Value=\"1\"/>"
        "<Property Name=\"Q\" Value=\"2\"/></Hardware>";
    const std::string added =
        "<Hardware Class=\"B\" Name=\"b0\" Evidence=\"E\"><Property Name=\"P\" Value=\"3\"/>"
        "</Hardware>";
    // Both full inventories as this system writes them.
    const std::string previousPath = m_Dir.file("full-previous.sxi");
    const std::string nowPath = m_Dir.file("full-now.sxi");
    {
        TrkInventoryC* before = current(hardware + c_p2 + c_content1);
        const FileNameC out(u8(previousPath.c_str()));
        ASSERT_EQ(0, XmlSaveFile(&out, static_cast<TrkXmlDocumentI*>(before)));
        before->Release();
    }
    TrkInventoryC* doc = current(std::string(c_c2) + added);
    {
        const FileNameC out(u8(nowPath.c_str()));
        ASSERT_EQ(0, XmlSaveFile(&out, static_cast<TrkXmlDocumentI*>(doc)));
    }
    TrkInventoryC* delta = nullptr;
    FileNameC previous(u8(previousPath.c_str()));
    ASSERT_EQ(0, doc->GenerateDiff(previous, &delta));
    const std::string path = m_Dir.file("delta.sxi");
    const FileNameC out(u8(path.c_str()));
    ASSERT_EQ(0, XmlSaveFile(&out, static_cast<TrkXmlDocumentI*>(delta)));
    const std::string text = cmntest::readFile(path);
    const std::string before = cmntest::readFile(previousPath);
    const std::string now = cmntest::readFile(nowPath);
    // Remove holds elements read back from the previous file (a Hardware
    // element and a Content element with text), Update and Add those of
    // this run.
    const struct {
        const std::string& full;
        const char* head;
        const char* end;
    } blocks[] = {
        {before, "<Hardware Class=\"A\"", "</Hardware>"},
        {before, "<Content ", "</Content>"},
        {now, "<Package Name=\"b\"", "</Package>"},
        {now, "<Hardware Class=\"B\"", "</Hardware>"},
    };
    for (const auto& b : blocks) {
        const std::string block = deeper(b.full, b.head, b.end);
        EXPECT_NE(std::string::npos, text.find(block)) << block << "in\n" << text;
    }
    EXPECT_EQ(std::string::npos, text.find(">\n\t\t\t\n")) << text;
    delta->Release();
    doc->Release();
}

TEST_F(DiffTest, FailureHandsOutNothingAndKeepsTheDocumentWhole) {
    struct Case {
        const char* what;
        const char* text;  // null: no file
        ErrorT code;
    };
    const std::vector<Case> cases = {
        {"missing", nullptr, 0xE0000002},
        {"not well-formed", "<Inventory><Package Name=\"a\"></Inventory>", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = m_Dir.file(std::string("prev-") + c.what);
        if (c.text != nullptr) {
            ASSERT_TRUE(cmntest::writeFile(path, c.text));
        }
        FileNameC previous(u8(path.c_str()));
        TrkInventoryC* doc = current(std::string(c_p1) + c_c4);
        TrkInventoryC* delta = reinterpret_cast<TrkInventoryC*>(&previous);
        const ErrorT err = doc->GenerateDiff(previous, &delta);
        if (c.code != 0) {
            EXPECT_EQ(c.code, err);
        } else {
            EXPECT_EQ(0xE0CD0000u, static_cast<uint32_t>(err) & 0xFFFF0000u) << std::hex << err;
        }
        EXPECT_EQ(reinterpret_cast<TrkInventoryC*>(&previous), delta);
        EXPECT_EQ((Names{"Package(a,1)#0", "Package(c,1)#0"}), described(doc));
        doc->Release();
    }
}

}  // namespace
