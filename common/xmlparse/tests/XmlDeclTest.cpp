// The XML and text declaration parser, in UTF-8 and both UTF-16 byte orders,
// and the record a declared encoding name selects.

#include "common/xmlparse/XmlEncoding.h"
#include "common/xmlparse/tests/TokTestSupport.h"

using namespace xmltest;

namespace {

struct DeclCase {
    std::string decl;
    int textDecl;  // 1 for the text declaration of an external entity
    int ok;
    size_t bad;  // UTF-8 offset of *badPtr on failure
};

TEST(XmlParseXmlDecl, FailurePositions) {
    const DeclCase cases[] = {
        {"<?xml version='1.0'?>", 0, 1, 0},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone='yes'?>", 0, 1, 0},
        {"<?xml version = '1.0' \t?>", 0, 1, 0},
        {"<?xml\nversion\n=\n'1.0'\r\n?>", 0, 1, 0},
        {"<?xml version='1.0' standalone='no'?>", 0, 1, 0},
        {"<?xml encoding='UTF-8'?>", 1, 1, 0},
        {"<?xml version='1.0' encoding='x-unknown_1.2'?>", 1, 1, 0},
        // Failures and where they are reported.
        {"<?xml?>", 0, 0, 5},
        {"<?xml  ?>", 0, 0, 7},
        {"<?xml encoding='UTF-8'?>", 0, 0, 6},
        {"<?xml standalone='yes'?>", 0, 0, 6},
        {"<?xml version='1.0'?>", 1, 0, 19},
        {"<?xml version='1.0' encoding='UTF-8' standalone='yes'?>", 1, 0, 37},
        {"<?xml standalone='yes'?>", 1, 0, 6},
        {"<?xml version='1.0' standalone='maybe'?>", 0, 0, 32},
        {"<?xml version='1.0' standalone='Yes'?>", 0, 0, 32},
        {"<?xml version='1.0' encoding='8859'?>", 0, 0, 30},
        {"<?xml version='1.0' encoding=''?>", 0, 0, 30},
        {"<?xml version='1:0'?>", 0, 0, 16},
        {"<?xml version='1 0'?>", 0, 0, 16},
        {"<?xml version='1.0\"?>", 0, 0, 18},
        {"<?xml version=\"1.0'?>", 0, 0, 18},
        {"<?xml version=1.0?>", 0, 0, 14},
        {"<?xml version '1.0'?>", 0, 0, 14},
        {"<?xml ='1.0'?>", 0, 0, 6},
        {"<?xml version='1.0'encoding='UTF-8'?>", 0, 0, 19},
        {"<?xml version='1.0' standalone='no' x?>", 0, 0, 36},
        {"<?xml version='1.0' encoding='UTF-8' version='1.0'?>", 0, 0, 37},
        {"<?xml version='1.0' x='1'?>", 0, 0, 20},
        {"<?xml versi\xC3\xB3n='1.0'?>", 0, 0, 11},
        {"<?xml version='1.\xC3\xB3'?>", 0, 0, 17},
    };
    for (Form form : c_AllForms) {
        const ENCODING* enc = recordOf(form);
        for (const DeclCase& c : cases) {
            Encoded e = encode(c.decl, form);
            const char* bad = nullptr;
            const char* version = nullptr;
            const char* name = nullptr;
            const ENCODING* named = nullptr;
            int standalone = -1;
            SCOPED_TRACE(::testing::Message()
                         << formName(form) << " " << c.decl << " text " << c.textDecl);
            int ok = XmlParseXmlDecl(c.textDecl, enc, e.begin(), e.end(), &bad, &version, &name,
                                     &named, &standalone);
            EXPECT_EQ(ok, c.ok);
            if (!ok && !c.ok) {
                EXPECT_EQ(bad, e.at(c.bad));
            }
        }
    }
}

TEST(XmlParseXmlDecl, ValuesFound) {
    for (Form form : c_AllForms) {
        const ENCODING* enc = recordOf(form);
        Encoded e = encode("<?xml version=\"1.0\" encoding='utf-8' standalone=\"yes\"?>", form);
        const char* bad = nullptr;
        const char* version = nullptr;
        const char* name = nullptr;
        const ENCODING* named = nullptr;
        int standalone = -1;
        ASSERT_EQ(
            XmlParseXmlDecl(0, enc, e.begin(), e.end(), &bad, &version, &name, &named, &standalone),
            1);
        EXPECT_EQ(version, e.at(15));
        EXPECT_EQ(name, e.at(30));
        EXPECT_EQ(named, &utf8_encoding.enc);
        EXPECT_EQ(standalone, 1);
        // Absent parts leave their out-pointers alone; they may be null.
        Encoded plain = encode("<?xml version='1.0'?>", form);
        standalone = -1;
        named = &latin1_encoding.enc;
        EXPECT_EQ(XmlParseXmlDecl(0, enc, plain.begin(), plain.end(), &bad, nullptr, nullptr,
                                  &named, &standalone),
                  1);
        EXPECT_EQ(standalone, -1);
        EXPECT_EQ(named, &latin1_encoding.enc);
        EXPECT_EQ(
            XmlParseXmlDecl(0, enc, e.begin(), e.end(), &bad, nullptr, nullptr, nullptr, nullptr),
            1);
    }
}

// The record a declared name selects, by the record the entity was detected
// in: "UTF-16" keeps a detected UTF-16 byte order.
TEST(XmlParseXmlDecl, DeclaredEncodingByDetectedRecord) {
    const ENCODING* utf8 = &utf8_encoding.enc;
    const ENCODING* little = &little2_encoding.enc;
    const ENCODING* big = &big2_encoding.enc;
    const ENCODING* latin1 = &latin1_encoding.enc;
    const ENCODING* ascii = &ascii_encoding.enc;
    const struct {
        const char* name;
        const ENCODING* inUtf8;
        const ENCODING* inLittle;
        const ENCODING* inBig;
    } cases[] = {
        {"UTF-16", big, little, big},         {"utf-16", big, little, big},
        {"UTF-16LE", little, little, little}, {"UTF-16BE", big, big, big},
        {"UTF-8", utf8, utf8, utf8},          {"ISO-8859-1", latin1, latin1, latin1},
        {"us-ascii", ascii, ascii, ascii},    {"latin1", nullptr, nullptr, nullptr},
        {"UTF8", nullptr, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        for (Form form : c_AllForms) {
            const ENCODING* enc = recordOf(form);
            Encoded e =
                encode(std::string("<?xml version='1.0' encoding='") + c.name + "'?>", form);
            const char* bad = nullptr;
            const char* name = nullptr;
            const ENCODING* named = utf8;
            ASSERT_EQ(
                XmlParseXmlDecl(0, enc, e.begin(), e.end(), &bad, nullptr, &name, &named, nullptr),
                1);
            const ENCODING* want = form == Form::Utf8      ? c.inUtf8
                                   : form == Form::Utf16LE ? c.inLittle
                                                           : c.inBig;
            EXPECT_EQ(named, want) << c.name << " in " << formName(form);
            EXPECT_EQ(name, e.at(30));
        }
    }
}

TEST(XmlParseXmlDecl, LongEncodingNameIsUnknown) {
    const ENCODING* enc = &utf8_encoding.enc;
    for (size_t len : {127u, 128u, 300u}) {
        std::string decl = "<?xml version='1.0' encoding='A" + std::string(len - 1, 'a') + "'?>";
        const char* bad = nullptr;
        const char* name = nullptr;
        const ENCODING* named = enc;
        ASSERT_EQ(XmlParseXmlDecl(0, enc, decl.data(), decl.data() + decl.size(), &bad, nullptr,
                                  &name, &named, nullptr),
                  1);
        EXPECT_EQ(named, nullptr);
        EXPECT_EQ(name, decl.data() + 30);
    }
}

TEST(XmlParseXmlDecl, NamespaceAwareTablesGiveNamespaceAwareRecords) {
    const ENCODING* enc = &utf8_encoding_ns.enc;
    std::string decl = "<?xml version='1.0' encoding='ISO-8859-1'?>";
    const char* bad = nullptr;
    const ENCODING* named = nullptr;
    ASSERT_EQ(XmlParseXmlDeclNS(0, enc, decl.data(), decl.data() + decl.size(), &bad, nullptr,
                                nullptr, &named, nullptr),
              1);
    EXPECT_EQ(named, &latin1_encoding_ns.enc);
}

}  // namespace
