// The map file's records and document: reading files of every shape through
// the binder, writing them back byte for byte, xmllint as the judge of what
// is written, and the document's list operations.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/file/FileNameC.h"
#include "common/xmlbind/XmlBindFile.h"
#include "common/xmlbind/XmlSaveFile.h"
#include "lodlib/lod_PackageTypeHandlerC.h"
#include "lodlib/lod_PkgXmlDocC.h"
#include "lodlib/lod_XmlPkgC.h"
#include "lodlib/tests/LodTestSupport.h"

using lodtest::bytes;
using lodtest::u8;

namespace {

// These tests turn XML text into a package map and back, checking the result at byte level. The
// fixture's load writes a text to disk and binds it to a document, and save writes a document out,
// has xmllint parse it and returns its bytes. The table test chains the two: load, save and
// compare, then load the expected bytes and save them again. The remaining tests cover texts that
// must fail to load, and records and documents built in memory without a file.
const char c_Head[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE CachedPackages>\n\n";

class MapFileTest : public lodtest::LodFixture {
protected:
    // Loads text as a map; null when it does not load (result in *result).
    std::unique_ptr<lod_PkgXmlDocC> load(const std::string& text, ErrorT* result = nullptr) {
        // Each call overwrites the same file, so a second load in a test replaces the first text;
        // save writes to a different name and never touches this input.
        lodtest::writeFile(path("dir2pkg.xml"), text);
        FileNameC file(u8(path("dir2pkg.xml")));
        lod_PackageTypeHandlerC handler;
        XmlDocumentI* doc = nullptr;
        const ErrorT err = XmlBindFile(&file, &handler, true, &doc, nullptr, nullptr);
        if (result != nullptr) *result = err;
        // The cast relies on the handler passed above, whose root object is a lod_PkgXmlDocC
        // whatever the root element is called. The caller owns the result, and after an error doc
        // is not looked at.
        return std::unique_ptr<lod_PkgXmlDocC>(err == 0 ? static_cast<lod_PkgXmlDocC*>(doc) : nullptr);
    }
    // The bytes the document is written as; xmllint must accept them.
    std::string save(lod_PkgXmlDocC* doc) {
        const std::string out = path("out.xml");
        FileNameC file(u8(out));
        EXPECT_EQ(0u, XmlSaveFile(&file, doc));
        int status = -1;
        // A missing xmllint fails the test too, because the shell then exits with a non-zero
        // status. The quotes keep a folder name with spaces in one argument.
        lodtest::run("xmllint --noout '" + out + "' 2>&1", &status);
        EXPECT_EQ(0, status) << lodtest::readFile(out);
        return lodtest::readFile(out);
    }
};

TEST_F(MapFileTest, FilesOfEveryShapeLoadAndAreWrittenBackAsTheFormatGivesThem) {
    // In each row, in is what is loaded and out is the exact file expected, including the head,
    // tabs and final newline. A Package without Precedence or PolicyPriority comes back with both
    // as -1, and an empty Precedence is treated the same way.
    const struct {
        const char* name;
        std::string in;
        std::string out;
    } cases[] = {
        {"empty map", "<CachedPackages Version=\"1.0\"/>",
         std::string(c_Head) + "<CachedPackages Version=\"1.0\"/>\n"},
        {"other root, other version",
         "<Stuff Version=\"2.0\"><Package Name=\"a\" Directory=\"pkg00001\"/></Stuff>",
         std::string(c_Head) + "<CachedPackages Version=\"1.0\">\n"
             "\t<Package Name=\"a\" Directory=\"pkg00001\" Precedence=\"-1\" PolicyPriority=\"-1\"/>\n"
             "</CachedPackages>\n"},
        {"every attribute in table order, from any order",
         "<CachedPackages><Package PolicyPriority=\"7\" Precedence=\"6\" SecurityPatchName=\"s\""
         " PolicyInstalled=\"True\" Removable=\"False\" Exclusive=\"yes\" PostponePeriodEnd=\"e\""
         " PostponePeriodStart=\"b\" PostponedVersion=\"v\" InstallType=\"t\" PackageObjectId=\"o\""
         " PolicyType=\"pt\" PolicyVersion=\"pv\" PolicyGuid=\"g\" PolicyName=\"pn\""
         " InstallDate=\"20240101T000000\" CatalogName=\"c\" Directory=\"pkg00002\" Name=\"n\"/>"
         "</CachedPackages>",
         std::string(c_Head) + "<CachedPackages Version=\"1.0\">\n"
             "\t<Package Name=\"n\" Directory=\"pkg00002\" CatalogName=\"c\" InstallDate=\"20240101T000000\""
             " PolicyName=\"pn\" PolicyGuid=\"g\" PolicyVersion=\"pv\" PolicyType=\"pt\""
             " PackageObjectId=\"o\" InstallType=\"t\" PostponedVersion=\"v\" PostponePeriodStart=\"b\""
             " PostponePeriodEnd=\"e\" Exclusive=\"yes\" Removable=\"False\" PolicyInstalled=\"True\""
             " SecurityPatchName=\"s\" Precedence=\"6\" PolicyPriority=\"7\"/>\n"
             "</CachedPackages>\n"},
        {"nested and lower-case elements give no record, unknown attributes are kept",
         "<CachedPackages><Package Name=\"a\" name=\"x\" Extra=\"1\"><Package Name=\"inner\"/></Package>"
         "<Other><Package Name=\"b\"/></Other><package Name=\"c\"/>"
         "<Package Name=\"d\" Precedence=\"\"/></CachedPackages>",
         std::string(c_Head) + "<CachedPackages Version=\"1.0\">\n"
             "\t<Package Name=\"a\" Precedence=\"-1\" PolicyPriority=\"-1\" name=\"x\" Extra=\"1\"/>\n"
             "\t<Package Name=\"d\" Precedence=\"-1\" PolicyPriority=\"-1\"/>\n"
             "</CachedPackages>\n"},
        {"escapes; an unknown entity reads as nothing",
         "<!DOCTYPE CachedPackages [<!ENTITY ent \"zzz\">]><CachedPackages>"
         "<Package Name=\"a&amp;b&lt;&quot;&apos;\" CatalogName=\"x&ent;y\"/></CachedPackages>",
         std::string(c_Head) + "<CachedPackages Version=\"1.0\">\n"
             "\t<Package Name=\"a&amp;b&lt;&quot;&apos;\" CatalogName=\"xy\" Precedence=\"-1\""
             " PolicyPriority=\"-1\"/>\n</CachedPackages>\n"},
        {"two records of one name are both kept",
         "<CachedPackages><Package Name=\"a\" Directory=\"pkg00001\"/>"
         "<Package Name=\"A\" Directory=\"pkg00002\"/></CachedPackages>",
         std::string(c_Head) + "<CachedPackages Version=\"1.0\">\n"
             "\t<Package Name=\"a\" Directory=\"pkg00001\" Precedence=\"-1\" PolicyPriority=\"-1\"/>\n"
             "\t<Package Name=\"A\" Directory=\"pkg00002\" Precedence=\"-1\" PolicyPriority=\"-1\"/>\n"
             "</CachedPackages>\n"},
    };
    for (const auto& c : cases) {
        std::unique_ptr<lod_PkgXmlDocC> doc = load(c.in);
        // This has to be an ASSERT, since save would be handed a null document otherwise.
        ASSERT_TRUE(doc) << c.name;
        EXPECT_EQ(c.out, save(doc.get())) << c.name;
        // What was written loads to the same records and writes the same bytes.
        std::unique_ptr<lod_PkgXmlDocC> again = load(c.out);
        // Loading c.out rather than c.in shows that the written form is stable: the defaults and
        // the attribute order added by the first save must not change on the second.
        ASSERT_TRUE(again) << c.name;
        EXPECT_EQ(c.out, save(again.get())) << c.name;
    }
}

TEST_F(MapFileTest, FilesWithoutARootDoNotLoad) {
    // The four texts are an empty file, white space alone, a root that is never closed, and a
    // declaration with nothing after it.
    for (const char* text : {"", "  \n\t ", "<CachedPackages>", "<?xml version=\"1.0\"?>"}) {
        ErrorT result = 0;
        EXPECT_FALSE(load(text, &result)) << text;
        // The mask drops the low 16 bits, so the test fixes only the upper half, 0xE0CD, and
        // leaves the detailed code free to differ between the texts.
        EXPECT_EQ(0xE0CD0000u, result & 0xFFFF0000u) << text;
    }
}

TEST_F(MapFileTest, ARecordMadeEmptyHoldsOnlyTheTwoDefaultsAndReadsItsFields) {
    // With a count of 0 there are no name and value arrays to read, so null pointers are passed
    // for both.
    lod_XmlPkgC empty(nullptr, nullptr, 0);
    EXPECT_EQ("-1", bytes(empty.getPrecedence()));
    EXPECT_EQ("-1", bytes(empty.getPolicyPriority()));
    EXPECT_TRUE(empty.getName().isEmpty());
    EXPECT_EQ("Package", bytes(empty.getTag()));

    std::vector<StringC> names, values;
    // Attribute i gets the value "v" followed by i, so a getter that reads the wrong slot shows
    // which one it read. For example, getCatalogName is third in the list below and must give
    // "v2".
    for (int i = 0; i < lod_XmlPkgC::c_nAttrs; ++i) {
        names.push_back(u8(lod_XmlPkgC::c_AttrNames[i]));
        values.push_back(u8(std::string("v") + std::to_string(i)));
    }
    lod_XmlPkgC full(names.data(), values.data(), lod_XmlPkgC::c_nAttrs);
    const std::vector<StringC> got = {
        full.getName(), full.getDirectory(), full.getCatalogName(), full.getInstallDate(),
        full.getPolicyName(), full.getPolicyGuid(), full.getPolicyVersion(), full.getPolicyType(),
        full.getPackageObjectId(), full.getInstallType(), full.getPostponedVersion(),
        full.getPostponePeriodStart(), full.getPostponePeriodEnd(), full.getExclusive(),
        full.getRemovable(), full.getPolicyInstalled(), full.getSecurityPatchName(),
        full.getPrecedence(), full.getPolicyPriority()};
    // The getters above have to stand in the order of c_AttrNames. An attribute added to that
    // table needs its getter added there as well, or got[i] would run past the end of the vector.
    for (int i = 0; i < lod_XmlPkgC::c_nAttrs; ++i) EXPECT_EQ(values[i], got[i]) << names[i].utf8();
}

TEST_F(MapFileTest, TheDocumentInsertsRemovesAndKeepsOnlyPackages) {
    lod_PkgXmlDocC doc(nullptr, nullptr, 0);
    EXPECT_EQ("CachedPackages", bytes(doc.getTag()));
    EXPECT_EQ(static_cast<XmlNodeI*>(&doc), doc.getNode());
    EXPECT_TRUE(doc.getPublicId().isEmpty());
    // The record is made with new because a document takes over the children it accepts; the test
    // deletes only the one it removes again.
    auto record = [](const char* name) {
        StringC n = u8("Name"), v = u8(name);
        return new lod_XmlPkgC(&n, &v, 1);
    };
    // Appending b, inserting a at 0 and inserting c at 2, which is the current size, gives a, b,
    // c. An index equal to the size is therefore a valid place to insert.
    EXPECT_EQ(0u, doc.addChild(record("b")));
    EXPECT_EQ(0u, doc.addChild(0, record("a")));
    EXPECT_EQ(0u, doc.addChild(2, record("c")));
    // The call still returns 0 for a child of the wrong kind, so only the count of 3 below shows
    // that it was not added.
    EXPECT_EQ(0u, doc.addChild(new lod_PkgXmlDocC(nullptr, nullptr, 0))) << "not a Package: dropped";
    ASSERT_EQ(3u, doc.numChildren());
    EXPECT_EQ("a", bytes(doc[0]->getName()));
    EXPECT_EQ("c", bytes(doc[2]->getName()));
    // The pointer is fetched first because removeChild returns only an error code; without it the
    // removed record could no longer be deleted.
    lod_XmlPkgC* middle = doc[1];
    EXPECT_EQ(0u, doc.removeChild(1));
    EXPECT_EQ(2u, doc.size());
    delete middle;  // no longer the document's
    // After b is gone, c has moved from index 2 to index 1, and index 2 is past the end, which
    // gives null instead of an error.
    EXPECT_EQ("c", bytes(static_cast<lod_XmlPkgC*>(doc.getChild(1))->getName()));
    EXPECT_EQ(nullptr, doc.getChild(2));
}

}  // namespace
