// The inventory document: one count for document and root, the file it
// writes, and a stored inventory read back into the fingerprint tables.
#include <gtest/gtest.h>

#include <string>

#include "common/error/api/ResultCodes.h"
#include "common/file/FileNameC.h"
#include "common/xmlbind/XmlBindFile.h"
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
        const std::string path = m_Dir.file("old.xml");
        EXPECT_TRUE(cmntest::writeFile(path, text));
        const FileNameC file(u8(path.c_str()));
        TrkInventoryDocTypeHandlerC handler;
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
    EXPECT_NE(std::string::npos, text.find("Name=\"a&lt;b\" Value=\"&quot;&amp;&apos;  \""));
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
