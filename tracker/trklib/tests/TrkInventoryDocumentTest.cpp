// The inventory document: one count for document and root, the file it
// writes, and a stored inventory read back into the fingerprint tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/error/api/ResultCodes.h"
#include "common/file/FileNameC.h"
#include "common/xmlbind/XmlBindCodes.h"
#include "common/xmlbind/XmlBindFile.h"
#include "common/xmlbind/XmlOutputStreamC.h"
#include "common/xmlbind/XmlSaveFile.h"
#include "tracker/trklib/TrkInventoryC.h"
#include "tracker/trklib/TrkInventoryDocTypeHandlerC.h"
#include "tracker/trklib/TrkInventoryFactories.h"
#include "tracker/trklib/TrkTrackC.h"
#include "tracker/trklib/tests/TrkTestSupport.h"

using trktest::bytes;
using trktest::u8;

namespace {

class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override { m_Start = trktest::liveObjects(); }
    void TearDown() override { EXPECT_EQ(m_Start, trktest::liveObjects()); }

    // Reads path back; null when the binder fails (its code in *err).
    TrkInventoryC* readBack(const std::string& text, ErrorT* err) {
        TrkInventoryDocTypeHandlerC handler;
        return readBack(text, err, handler);
    }
    TrkInventoryC* readBack(const std::string& text, ErrorT* err,
                            TrkInventoryDocTypeHandlerC& handler) {
        const std::string path = m_Dir.file("old.xml");
        EXPECT_TRUE(cmntest::writeFile(path, text));
        const FileNameC file(u8(path.c_str()));
        XmlDocumentI* doc = nullptr;
        *err = XmlBindFile(&file, &handler, true, &doc, nullptr, nullptr);
        if (*err != 0) return nullptr;
        TrkInventoryC* inv = nullptr;
        EXPECT_EQ(0, static_cast<TrkXmlDocumentI*>(doc)->GetInventory(&inv));
        return inv;
    }

    long m_Start = 0;
    cmntest::TempDirT m_Dir;
};

TEST_F(DocumentTest, TheRootInterfaceSharesTheDocumentsCount) {
    TrkInventoryC* doc = new TrkInventoryC;
    JexSXTInventoryI* inv = doc;
    EXPECT_EQ(1U, inv->AddRef());
    void* out = nullptr;
    ASSERT_EQ(0, inv->QueryInterface(IID_JexSXTInventoryEntity, &out));
    JexSXTInventoryEntityI* root = static_cast<JexSXTInventoryEntityI*>(out);
    EXPECT_EQ(static_cast<JexSXTInventoryEntityI*>(static_cast<TrkInventoryEntityC*>(doc)), root);
    EXPECT_EQ(2U, static_cast<unsigned long>(doc->m_RefCount));
    EXPECT_EQ(1U, root->Release());
    JexSXTInventoryEntityI* viaRoot = nullptr;
    ASSERT_EQ(0, inv->GetRootEntity(&viaRoot));
    EXPECT_EQ(root, viaRoot);
    EXPECT_EQ(2U, static_cast<unsigned long>(doc->m_RefCount));
    viaRoot->Release();
    ASSERT_EQ(0, inv->QueryInterface(IID_JexSXTInventory, &out));
    EXPECT_EQ(static_cast<void*>(inv), out);
    inv->Release();
    EXPECT_EQ(0U, inv->Release());
}

TEST_F(DocumentTest, AWrittenInventoryMatchesItsFormatByteForByte) {
    TrkInventoryC* doc = new TrkInventoryC;
    doc->AddRef();
    const char* root[][2] = {{"Tracker", "V"},       {"Audience", "Machine"}, {"Scope", "D"},
                             {"MachineName", "M"},   {"UserName", "U"},       {"Hardware", "True"},
                             {"DateTime", "T"},      {"Type", "Full"}};
    for (auto& a : root) doc->Add(u8(a[0]), u8(a[1]));
    TrkInventoryEntityC* hw = TrkInventoryC::AddClass(doc, u8("C"), u8("N"), u8("OS API"));
    ASSERT_NE(nullptr, hw);
    EXPECT_EQ(0, TrkTrackC::AddProperty(hw, u8("P"), u8("X"), StringC(), false));
    hw->Release();
    TrkInventoryEntityC* empty = TrkInventoryC::AddClass(doc, u8("E"), u8("e0"), StringC());
    empty->Release();

    const std::string path = m_Dir.file("inventory.xml");
    const FileNameC file(u8(path.c_str()));
    ASSERT_EQ(0, XmlSaveFile(&file, doc));
    const std::string expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE Inventory PUBLIC \"Inventory\" \"Inventory.dtd\">\n"
        "\n"
        "<Inventory Tracker=\"V\" Audience=\"Machine\" Scope=\"D\" MachineName=\"M\" "
        "UserName=\"U\" Hardware=\"True\" DateTime=\"T\" Type=\"Full\">\n"
        "\t<Hardware Class=\"C\" Name=\"N\" Evidence=\"OS API\">\n"
        "\t\t<Property Name=\"P\" Value=\"X\"/>\n"
        "\t</Hardware>\n"
        "\t<Hardware Class=\"E\" Name=\"e0\" Evidence=\"\"/>\n"
        "</Inventory>\n";
    EXPECT_EQ(expected, cmntest::readFile(path));
    EXPECT_TRUE(trktest::wellFormed(path));

    doc->SetSystemId(u8("http://127.0.0.1/dtd/inventory.dtd"));
    ASSERT_EQ(0, XmlSaveFile(&file, doc));
    EXPECT_NE(std::string::npos,
              cmntest::readFile(path).find("PUBLIC \"Inventory\" \"http://127.0.0.1/dtd/inventory.dtd\">"));
    EXPECT_TRUE(trktest::wellFormed(path));
    doc->Release();
}

TEST_F(DocumentTest, TextsAndValuesAreEscapedAndCleanedInTheFile) {
    TrkInventoryC* doc = new TrkInventoryC;
    doc->AddRef();
    TrkInventoryEntityC* root = nullptr;
    doc->GetRootEntity(&root);
    TrkTrackC::AddProperty(root, u8("a<b"), u8("\"&'\t\n"), u8("e>"), false);
    TrkInventoryEntityC* v = nullptr;
    root->CreateEntity(u8("Value"), &v);
    v->addText(u8("x < y & \x01"));
    root->AddEntity(v, nullptr);
    v->Release();
    root->Release();
    const std::string path = m_Dir.file("escaped.xml");
    const FileNameC file(u8(path.c_str()));
    ASSERT_EQ(0, XmlSaveFile(&file, doc));
    EXPECT_TRUE(trktest::wellFormed(path)) << cmntest::readFile(path);
    const std::string text = cmntest::readFile(path);
    EXPECT_NE(std::string::npos, text.find("Name=\"a&lt;b\" Value=\"&quot;&amp;&apos;&#9;&#10;\""));
    doc->Release();
}

// A writer of another class than the file's: the elements save through its
// slots one call at a time.
class SlotsWriterC : public XmlOutputStreamC {
public:
    ~SlotsWriterC() override { finish(); }
    ErrorT writeString(StringC piece) override {
        m_Text += bytes(piece);
        return 0;
    }
    std::string m_Text;
};

TrkInventoryEntityC* madeChild(TrkInventoryEntityC* parent, const char* tag) {
    TrkInventoryEntityC* e = nullptr;
    EXPECT_EQ(0, parent->CreateEntity(u8(tag), &e));
    EXPECT_EQ(0, parent->AddEntity(e, nullptr));
    e->Release();
    return e;
}

// The file is written through the writer's byte forms; any other writer
// sees the slots called. Both must give the same text and the same failure.
TEST_F(DocumentTest, TheFileHoldsWhatAnyOtherWriterIsGiven) {
    struct {
        const char* m_What;
        int m_Depth;           // a chain of this many elements under the root
        const char* m_BadTag;  // an element with this tag (not an XML name)
        ErrorT m_Expected;
    } const cases[] = {
        {"a varied tree", 3, nullptr, 0},
        {"the deepest tree the writer takes", c_xmlMaxDepth - 1, nullptr, 0},
        {"one level too deep", c_xmlMaxDepth, nullptr, c_errXmlTooDeep},
        {"a tag that is no XML name", 0, "a b", c_errXmlBadName},
    };
    for (const auto& c : cases) {
        TrkInventoryC* doc = new TrkInventoryC;
        doc->AddRef();
        doc->Add(u8("Tracker"), u8("9 < 10 & \"q\""));
        TrkInventoryEntityC* content = madeChild(doc, "Content");
        content->Add(u8("MD5"), u8("0123456789abcdef0123456789abcdef"));
        content->Add(u8("Size"), u8("1234567890123"));
        content->Add(u8("Leading"), u8("007"));
        TrkInventoryEntityC* instance = madeChild(content, "Instance");
        instance->Add(u8("Path"), u8("/usr/lib/x86_64-linux-gnu/caf\xc3\xa9 & co.so"));
        instance->Add(u8("Folder"), u8("/usr/lib/x86_64-linux-gnu/"));
        madeChild(doc, "Empty");
        TrkInventoryEntityC* text = madeChild(doc, "Text");
        text->Add(u8("a"), u8("\t\n"));
        text->addText(u8(" x < y & z "));
        madeChild(text, "Inner");
        // A document kept as an element of another: saved by its own slots.
        TrkInventoryC* nested = new TrkInventoryC;
        nested->Add(u8("Type"), u8("Nested"));
        madeChild(nested, "InNested");
        EXPECT_EQ(0, doc->AddEntity(nested, nullptr));
        TrkInventoryEntityC* at = doc;
        for (int i = 0; i < c.m_Depth; ++i) at = madeChild(at, "Level");
        if (c.m_BadTag != nullptr) {
            TrkInventoryEntityC* bad = new TrkInventoryEntityC(u8(c.m_BadTag));
            EXPECT_EQ(0, doc->AddEntity(bad, nullptr));
            madeChild(doc, "After");
        }

        SlotsWriterC other;
        EXPECT_EQ(c.m_Expected, other.saveObject(static_cast<TrkXmlDocumentI*>(doc))) << c.m_What;
        other.finish();
        const std::string path = m_Dir.file("written.xml");
        const FileNameC file(u8(path.c_str()));
        EXPECT_EQ(c.m_Expected, XmlSaveFile(&file, static_cast<TrkXmlDocumentI*>(doc))) << c.m_What;
        if (c.m_Expected == 0) {
            EXPECT_EQ(other.m_Text, cmntest::readFile(path)) << c.m_What;
            // The checker has a depth limit of its own.
            if (c.m_Depth < 100) {
                EXPECT_TRUE(trktest::wellFormed(path)) << c.m_What;
            }
        }
        doc->Release();
    }
}

// File names with a tab, a line feed or a carriage return, and the name with
// a blank in their place: each reads back as it was, through this parser
// (the inventory's own reading, which the delta uses) and through xmllint.
TEST_F(DocumentTest, NamesWithLineBreaksReadBackAsTheyAre) {
    const std::vector<std::string> names = {"/t/nl\nname", "/t/nl name", "/t/tab\tname", "/t/cr\rname",
                                            "/t/crlf\r\nname", "/t/\n"};
    TrkInventoryC* doc = new TrkInventoryC;
    doc->AddRef();
    for (const std::string& name : names) {
        TrkInventoryEntityC* content = madeChild(doc, "Content");
        madeChild(content, "Instance")->Add(u8("Path"), u8(name.c_str()));
    }
    const std::string path = m_Dir.file("names.xml");
    const FileNameC file(u8(path.c_str()));
    ASSERT_EQ(0, XmlSaveFile(&file, static_cast<TrkXmlDocumentI*>(doc)));
    doc->Release();
    const std::string text = cmntest::readFile(path);
    EXPECT_NE(std::string::npos, text.find("Path=\"/t/crlf&#13;&#10;name\"")) << text;

    std::vector<std::string> lint;
    for (size_t i = 1; i <= names.size(); ++i) {
        const std::string xpath = "string((//Instance)[" + std::to_string(i) + "]/@Path)";
        const testsupport::ToolResultT r = testsupport::runTool({"xmllint", "--xpath", xpath, path}, "", true);
        EXPECT_EQ(0, r.m_status) << r.m_out;
        // xmllint ends the string with a line feed of its own.
        lint.push_back(r.m_out.substr(0, r.m_out.size() - (r.m_out.empty() ? 0 : 1)));
    }
    EXPECT_EQ(names, lint);

    ErrorT err = 0;
    TrkInventoryC* inv = readBack(text, &err);
    ASSERT_NE(nullptr, inv) << std::hex << err;
    std::vector<std::string> read;
    TrkInventoryHashIteratorC all(&inv->m_InventoryDiffHash, 1);
    for (TrkInventoryHashElemC* h = all.current(); h != nullptr; h = all.next()) {
        StringC value;
        EXPECT_EQ(0, static_cast<TrkInventoryEntityC*>(h->Entity()->getChild(0))->get_Item(u8("Path"), &value));
        read.push_back(bytes(value));
    }
    inv->Release();
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    std::sort(read.begin(), read.end());
    EXPECT_EQ(sorted, read);
}

TEST_F(DocumentTest, AFullDeviceFailsTheWrite) {
    TrkInventoryC* doc = new TrkInventoryC;
    doc->AddRef();
    for (int i = 0; i < 5000; ++i)
        madeChild(doc, "Package")->Add(u8("Name"), u8("more than a buffer"));
    const FileNameC file(u8("/dev/full"));
    EXPECT_EQ(0xE000001C, XmlSaveFile(&file, static_cast<TrkXmlDocumentI*>(doc)));  // ENOSPC
    doc->Release();
}

TEST_F(DocumentTest, AStoredInventoryReadsBackIntoTheFingerprintTables) {
    ErrorT err = 0;
    TrkInventoryC* inv = readBack(
        "<?xml version=\"1.0\"?>\n<Inventory Tracker=\"1\" Type=\"Full\">\n"
        " <Package Name=\"a\" Evidence=\"RPM\"><Property Name=\"p\" Value=\"1\"/></Package>\n"
        " <Package Name=\"a\" Evidence=\"RPM\"/>\n"
        " <Hardware Class=\"X\" Name=\"x0\" Evidence=\"E\"/>\n"
        "</Inventory>\n",
        &err);
    ASSERT_NE(nullptr, inv) << std::hex << err;
    EXPECT_EQ(0U, inv->numChildren());
    EXPECT_EQ(3U, inv->m_InventoryHash.size());
    EXPECT_EQ(3U, inv->m_InventoryDiffHash.size());
    EXPECT_EQ("Tracker=1;", bytes(u8("Tracker=")) + bytes(inv->m_Attributes.Get(u8("Tracker"))) + ";");

    // The two Packages share a flat fingerprint, not a deep one.
    const StringC flatKey = u8(trktest::md5sum("<Package Name=a Evidence=RPM ").c_str());
    TrkInventoryHashElemC* first = inv->m_InventoryHash.get(flatKey);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, inv->m_InventoryHash.next(first, flatKey));
    EXPECT_EQ(nullptr, inv->m_InventoryHash.next(inv->m_InventoryHash.next(first, flatKey), flatKey));
    const StringC deepKey =
        u8(trktest::md5sum("<Package Name=a Evidence=RPM <Property Name=p Value=1 ").c_str());
    TrkInventoryHashElemC* withChild = inv->m_InventoryDiffHash.get(deepKey);
    ASSERT_NE(nullptr, withChild);
    EXPECT_EQ(1U, withChild->Entity()->numChildren());
    EXPECT_EQ(2U, static_cast<unsigned long>(withChild->Entity()->m_RefCount));
    inv->Release();
}

TEST_F(DocumentTest, TheReadTablesKeepEachElementsOwnFingerprints) {
    // Elements alone, with children, with grandchildren, and one longer than
    // a digest block before its children.
    const std::string longValue(150, 'v');
    ErrorT err = 0;
    TrkInventoryC* inv = readBack(
        "<Inventory>\n"
        " <Hardware Class=\"X\"/>\n"
        " <Package Name=\"a\"><Property Name=\"p\" Value=\"1\"/><Property Name=\"q\"/></Package>\n"
        " <Package Name=\"" + longValue + "\"><Property Name=\"p\"><Value V=\"1\"/><Value/></Property>"
        "<Property Name=\"r\"/></Package>\n"
        " <Empty/>\n"
        "</Inventory>\n",
        &err);
    ASSERT_NE(nullptr, inv) << std::hex << err;
    ASSERT_EQ(4U, inv->m_InventoryHash.size());
    const std::pair<TrkInventoryHashTableC*, bool> tables[] = {{&inv->m_InventoryHash, false},
                                                               {&inv->m_InventoryDiffHash, true}};
    for (const auto& table : tables) {
        TrkInventoryHashIteratorC all(table.first, 1);
        size_t seen = 0;
        for (TrkInventoryHashElemC* h = all.current(); h != nullptr; h = all.next(), ++seen) {
            StringC expected;
            ASSERT_EQ(0, h->Entity()->CalculateMD5(&expected, table.second));
            EXPECT_EQ(bytes(expected), bytes(h->GetKey())) << bytes(h->Entity()->getTag());
        }
        EXPECT_EQ(4U, seen);
    }
    inv->Release();
}

// A handler of its own kind, which sees each element but the root.
class TagListingHandlerC : public TrkInventoryDocTypeHandlerC {
public:
    ErrorT newNode(XmlNodeI* parent, StringC tag, const StringC* names, const StringC* values,
                   int count, XmlNodeI** node) override {
        m_Tags += bytes(tag) + "(" + std::to_string(count) + ");";
        return TrkInventoryDocTypeHandlerC::newNode(parent, tag, names, values, count, node);
    }
    using TrkInventoryDocTypeHandlerC::newNode;
    std::string m_Tags;
};

// The fingerprint keys of both tables, in bucket order.
std::string keysOf(TrkInventoryC* inv) {
    std::string keys;
    for (TrkInventoryHashTableC* table : {&inv->m_InventoryHash, &inv->m_InventoryDiffHash}) {
        TrkInventoryHashIteratorC all(table, 1);
        for (TrkInventoryHashElemC* h = all.current(); h != nullptr; h = all.next()) {
            keys += bytes(h->GetKey()) + ";";
        }
    }
    return keys;
}

TEST_F(DocumentTest, AHandlerSubclassGetsEveryElementAndTheSameTables) {
    const std::string text =
        "<Inventory Tracker=\"1\">\n"
        " <Package Name=\"a\" Evidence=\"RPM\"><Property Name=\"p\" Value=\"caf\xC3\xA9\"/></Package>\n"
        " <Content MD5=\"0123456789abcdef0123456789abcdef\" Size=\"12\">"
        "<Instance Path=\"/usr/lib/x/libx.so\" DateTime=\"2024\"/></Content>\n"
        "</Inventory>\n";
    ErrorT err = 0;
    TrkInventoryC* plain = readBack(text, &err);
    ASSERT_NE(nullptr, plain) << std::hex << err;
    TagListingHandlerC listing;
    TrkInventoryC* listed = readBack(text, &err, listing);
    ASSERT_NE(nullptr, listed) << std::hex << err;
    EXPECT_EQ("Package(2);Property(2);Content(2);Instance(2);", listing.m_Tags);
    const std::string keys = keysOf(plain);
    EXPECT_EQ(4, std::count(keys.begin(), keys.end(), ';'));
    EXPECT_EQ(keys, keysOf(listed));
    plain->Release();
    listed->Release();
}

// Each bucket's entries as their keys and tags, bucket by bucket.
std::string layout(const TrkInventoryHashTableC& table) {
    std::string out = std::to_string(table.buckets()) + ":";
    for (size_t i = 0; i < table.buckets(); ++i) {
        for (ListElemI* e = table.bucket(i)->Head(); e != nullptr; e = e->next()) {
            const TrkInventoryHashElemC* entry = static_cast<TrkInventoryHashElemC*>(e);
            out += std::to_string(i) + "=" + bytes(entry->GetKey()) + "/" +
                   bytes(entry->Entity()->getTag()) + ";";
        }
    }
    return out;
}

TEST_F(DocumentTest, DeferredTablesSettleExactlyAsTheAddsOneAtATime) {
    // Counts around the growth steps, with equal flat keys among them.
    for (const int count : {0, 1, 2, 9, 10, 11, 100, 1000, 1001}) {
        std::string text = "<Inventory>";
        for (int i = 0; i < count; ++i) {
            text += "<P" + std::to_string(i % 7) + " N=\"" + std::to_string(i % 13) + "\"><C V=\"" +
                    std::to_string(i) + "\"/></P" + std::to_string(i % 7) + ">";
        }
        text += "</Inventory>";
        ErrorT err = 0;
        TrkInventoryC* direct = readBack(text, &err);
        ASSERT_NE(nullptr, direct) << std::hex << err;
        TrkInventoryDocTypeHandlerC deferring;
        deferring.DeferTables(true);
        TrkInventoryC* deferred = readBack(text, &err, deferring);
        ASSERT_NE(nullptr, deferred) << std::hex << err;
        EXPECT_EQ(0U, deferred->m_InventoryHash.size());
        deferred->SettleTables();
        EXPECT_EQ(static_cast<size_t>(count), deferred->m_InventoryDiffHash.size());
        EXPECT_EQ(layout(direct->m_InventoryHash), layout(deferred->m_InventoryHash)) << count;
        EXPECT_EQ(layout(direct->m_InventoryDiffHash), layout(deferred->m_InventoryDiffHash)) << count;
        EXPECT_TRUE(deferred->m_InventoryHash.checkConsistency());
        EXPECT_TRUE(deferred->m_InventoryDiffHash.checkConsistency());
        direct->Release();
        deferred->Release();
    }
}

TEST_F(DocumentTest, ADeferredDocumentNeverSettledFreesItsElements) {
    // Read in full, and cut short by an error; the fixture checks the count.
    const std::string elements = "<Package Name=\"a\"><Property Name=\"p\"/></Package><Hardware/>";
    for (const bool whole : {true, false}) {
        TrkInventoryDocTypeHandlerC deferring;
        deferring.DeferTables(true);
        ErrorT err = 0;
        TrkInventoryC* inv = readBack("<Inventory>" + elements + (whole ? "</Inventory>" : "<Bad"),
                                      &err, deferring);
        EXPECT_EQ(whole, inv != nullptr) << std::hex << err;
        if (inv != nullptr) inv->Release();
    }
}

TEST_F(DocumentTest, ADifferentRootNameStillReadsAsAnInventory) {
    ErrorT err = 0;
    TrkInventoryC* inv = readBack("<Other Tracker=\"2\"><Package Name=\"b\"/></Other>", &err);
    ASSERT_NE(nullptr, inv) << std::hex << err;
    EXPECT_EQ("Inventory", bytes(inv->getTag()));
    EXPECT_EQ("2", bytes(inv->m_Attributes.Get(u8("Tracker"))));
    EXPECT_EQ(1U, inv->m_InventoryHash.size());
    inv->Release();
}

TEST_F(DocumentTest, UnknownEntityReferencesAreDropped) {
    ErrorT err = 0;
    TrkInventoryC* inv = readBack(
        "<!DOCTYPE Inventory SYSTEM \"none.dtd\">\n"
        "<Inventory><Value>a&unknown;b&amp;c</Value></Inventory>",
        &err);
    ASSERT_NE(nullptr, inv) << std::hex << err;
    const StringC key = u8(trktest::md5sum("<Value ").c_str());
    TrkInventoryHashElemC* v = inv->m_InventoryHash.get(key);
    ASSERT_NE(nullptr, v);
    EXPECT_EQ("ab&c", bytes(v->Entity()->m_CData));
    inv->Release();
}

TEST_F(DocumentTest, BrokenAndMissingFilesFailAndLeaveNothing) {
    ErrorT err = 0;
    EXPECT_EQ(nullptr, readBack("<Inventory><Package Name=\"a\"><Property/></Inventory>", &err));
    EXPECT_EQ(0xE0CD0000U, err & 0xFFFF0000U);
    const FileNameC missing(u8(m_Dir.file("missing.xml").c_str()));
    TrkInventoryDocTypeHandlerC handler;
    XmlDocumentI* doc = nullptr;
    EXPECT_EQ(0xE0000002U, XmlBindFile(&missing, &handler, true, &doc, nullptr, nullptr));
    EXPECT_EQ(nullptr, doc);
}

TEST_F(DocumentTest, FactoriesMakeElementAndDocument) {
    TrkInventoryEntityFactoryC* ef = new TrkInventoryEntityFactoryC;
    void* out = nullptr;
    ASSERT_EQ(0, ef->CreateInstance(nullptr, IID_JexSXTInventoryEntity, &out));
    JexSXTInventoryEntityI* e = static_cast<JexSXTInventoryEntityI*>(out);
    EXPECT_EQ("Inventory", bytes(TrkInventoryEntityC::FromInterface(e)->m_Type));
    e->Release();
    EXPECT_EQ("Jex.Sx.Tracker.TrkInventoryEntity.1", bytes(ef->GetDescription()));
    ef->Release();

    ComFactoryC* df = TrkInventoryFactoryC::Clone();
    EXPECT_EQ("TrkRegistryInventory", bytes(df->GetName()));
    ASSERT_EQ(0, df->CreateInstance(nullptr, IID_JexSXTInventory, &out));
    static_cast<JexSXTInventoryI*>(out)->Release();
    df->Release();
}

}  // namespace
