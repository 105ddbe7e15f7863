// The wrapper: handler installation, conversion to StringC, the
// entity-reference adapter and the forwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "common/xmlparse/wrapper/tests/RecordingParserC.h"

using namespace wraptest;

namespace {

std::string parseWhole(RecordingParserC& parser, const std::string& doc) {
    EXPECT_TRUE(parser.Parse(doc.data(), static_cast<int>(doc.size()), 1))
        << "code " << parser.GetErrorCode() << " line " << parser.GetCurrentLineNumber();
    return parser.events();
}

TEST(XmlParserTest, EventsArriveAsStrings) {
    RecordingParserC parser;
    const std::string doc =
        "<?xml version=\"1.0\"?>\n<!-- c -->\n<a x=\"1\" y=\"&lt;\xc3\xa9\">t&amp;u<?p d?>"
        "<![CDATA[<raw>]]><b/></a>";
    EXPECT_EQ(
        "comment  c \nstart a x=1 y=<\xc3\xa9\ntext t&u\npi p d\ntext <raw>\nstart b\nend "
        "b\nend a\n",
        parseWhole(parser, doc));
}

TEST(XmlParserTest, DefaultReceivesWhatNoOtherHandlerTakes) {
    class DefaultParserC : public RecordingParserC {
    public:
        void Default(StringC text) override { m_default += str(text); }
        std::string m_default;
    } parser;
    parseWhole(parser, "<?xml version=\"1.0\"?>\n<!DOCTYPE a [<!ENTITY e \"v\">]>\n<a>&e;</a>\n");
    EXPECT_NE(std::string::npos, parser.m_default.find("<?xml version=\"1.0\"?>"));
    EXPECT_NE(std::string::npos, parser.m_default.find("DOCTYPE"));
    // The internal entity is not expanded in content: its reference arrives here.
    EXPECT_NE(std::string::npos, parser.m_default.find("&e;"));
    EXPECT_EQ("start a\nend a\n", parser.events());
}

TEST(XmlParserTest, InternalEntityInContentIsDroppedInAttributesExpanded) {
    RecordingParserC parser;
    EXPECT_EQ("start a v=[x]\ntext 12\nend a\n",
              parseWhole(parser, "<!DOCTYPE a [<!ENTITY e \"x\">]><a v=\"[&e;]\">1&e;2</a>"));
}

TEST(XmlParserTest, DeclaredDefaultsDoNotReachStartElement) {
    RecordingParserC parser;
    EXPECT_EQ("start a x=1\nend a\n",
              parseWhole(parser, "<!DOCTYPE a [<!ATTLIST a d CDATA \"dv\">]><a x=\"1\"/>"));
}

TEST(XmlParserTest, CharacterLevelOverrideSeesTheSpecifiedCount) {
    class RawParserC : public XmlParserC {
    public:
        RawParserC() : XmlParserC(StringC()) {}
        void StartElement(const XML_Char* name, const XML_Char** atts, int num_atts) override {
            m_seen += std::string(name) + ":" + std::to_string(num_atts) + ":";
            for (int i = 0; atts[i] != nullptr; ++i) {
                m_seen += std::string(atts[i]) + ",";
            }
        }
        std::string m_seen;
    } parser;
    const std::string doc = "<!DOCTYPE a [<!ATTLIST a d CDATA \"dv\">]><a x=\"1\"/>";
    ASSERT_TRUE(parser.Parse(doc.data(), static_cast<int>(doc.size()), 1));
    EXPECT_EQ("a:2:x,1,d,dv,", parser.m_seen);
}

class HookParserC : public RecordingParserC {
public:
    HookParserC(int result, const std::string& text) : m_result(result), m_text(text) {}
    int EntityRef(int inAttr, StringC name, StringC* value) override {
        m_asked += (inAttr ? "attr:" : "content:") + str(name) + ";";
        *value = s(m_text);
        return m_result;
    }
    int m_result;
    std::string m_text;
    std::string m_asked;
};

TEST(XmlParserTest, EntityRefResults) {
    struct {
        const char* m_what;
        int m_result;
        const char* m_text;
        const char* m_doc;
        bool m_ok;
        int m_code;
        const char* m_events;
    } const cases[] = {
        {"text used as it stands", 0, "&", "<a>x&amp;y</a>", true, 0, "start a\ntext x&y\nend a\n"},
        {"markup used as it stands", 0, "<b>", "<a>&e;</a>", true, 0, "start a\ntext <b>\nend a\n"},
        {"text parsed in place", -1, "<b>t</b>", "<a>&e;</a>", true, 0,
         "start a\nstart b\ntext t\nend b\nend a\n"},
        {"a lone ampersand parsed", -1, "&", "<a>&amp;</a>", false, 5, "start a\n"},
        {"empty text: the parser's own", -1, "", "<a>&lt;</a>", true, 0,
         "start a\ntext <\nend a\n"},
        {"a failure code", 7, "ignored", "<a>&amp;</a>", false, 7, "start a\n"},
        {"in an attribute value", 0, "<v>", "<a x=\"[&e;]\"/>", true, 0,
         "start a x=[<v>]\nend a\n"},
    };
    for (const auto& c : cases) {
        HookParserC parser(c.m_result, c.m_text);
        const std::string doc = c.m_doc;
        EXPECT_EQ(c.m_ok, parser.Parse(doc.data(), static_cast<int>(doc.size()), 1) != 0)
            << c.m_what;
        if (!c.m_ok) {
            EXPECT_EQ(c.m_code, parser.GetErrorCode()) << c.m_what;
        }
        EXPECT_EQ(c.m_events, parser.events()) << c.m_what;
    }
    HookParserC attr(0, "v");
    parseWhole(attr, "<a x=\"&e;\">&f;</a>");
    EXPECT_EQ("attr:e;content:f;", attr.m_asked);
}

TEST(XmlParserTest, UnknownEncodingFailsUnlessDescribed) {
    RecordingParserC plain;
    const std::string doc = "<?xml version=\"1.0\" encoding=\"x-rot\"?><a>b</a>";
    EXPECT_FALSE(plain.Parse(doc.data(), static_cast<int>(doc.size()), 1));
    EXPECT_EQ(XML_ERROR_UNKNOWN_ENCODING, plain.GetErrorCode());

    class DescribingParserC : public RecordingParserC {
    public:
        int UnknownEncoding(StringC name, Encoding* info) override {
            m_name = str(name);
            for (int i = 0; i < 256; ++i) {
                info->map[i] = i < 128 ? i : -1;
            }
            info->data = nullptr;
            info->convert = nullptr;
            info->release = nullptr;
            return 1;
        }
        std::string m_name;
    } described;
    EXPECT_EQ("start a\ntext b\nend a\n", parseWhole(described, doc));
    EXPECT_EQ("x-rot", described.m_name);
}

TEST(XmlParserTest, ForcedEncoding) {
    RecordingParserC parser("ISO-8859-1");
    EXPECT_EQ("start a\ntext \xc3\xa9\nend a\n", parseWhole(parser, "<a>\xe9</a>"));
}

TEST(XmlParserTest, NamespaceProcessing) {
    RecordingParserC parser("", '|');
    EXPECT_EQ("ns p=urn:x\nstart urn:x|a urn:x|b=1\nend urn:x|a\nendns p\n",
              parseWhole(parser, "<p:a xmlns:p=\"urn:x\" p:b=\"1\"/>"));
}

TEST(XmlParserTest, ExternalEntityParser) {
    class OuterC : public RecordingParserC {
    public:
        int ExternalEntityRef(StringC context, StringC, StringC systemId, StringC) override {
            m_system = str(systemId);
            RecordingParserC inner(this, str(context));
            const std::string text = "<b>in</b>";
            m_inner = inner.Parse(text.data(), static_cast<int>(text.size()), 1) != 0
                          ? inner.events()
                          : "failed";
            return 1;
        }
        std::string m_system;
        std::string m_inner;
    } outer;
    EXPECT_EQ("start a\nend a\n",
              parseWhole(outer, "<!DOCTYPE a [<!ENTITY e SYSTEM \"e.xml\">]><a>&e;</a>"));
    EXPECT_EQ("e.xml", outer.m_system);
    EXPECT_EQ("start b\ntext in\nend b\n", outer.m_inner);
}

TEST(XmlParserTest, ForwardsAndTexts) {
    RecordingParserC parser;
    EXPECT_EQ("", str(parser.Base()));
    EXPECT_EQ(1, parser.SetBase(s("http://h/d/")));
    EXPECT_EQ("http://h/d/", str(parser.Base()));
    EXPECT_EQ("mismatched tag", str(XmlParserC::ErrorString(7)));
    EXPECT_EQ("", str(XmlParserC::ErrorString(0)));
    EXPECT_EQ("", str(XmlParserC::ErrorString(99)));

    const std::string doc = "<a>\n<b>\n</c>";
    EXPECT_FALSE(parser.Parse(doc.data(), static_cast<int>(doc.size()), 0));
    EXPECT_EQ(XML_ERROR_TAG_MISMATCH, parser.GetErrorCode());
    EXPECT_EQ(3, parser.GetCurrentLineNumber());
    EXPECT_EQ(2, parser.GetCurrentColumnNumber());
    EXPECT_EQ(10, parser.GetCurrentByteIndex());  // at the end tag's name

    RecordingParserC buffered;
    void* room = buffered.GetBuffer(16);
    ASSERT_NE(nullptr, room);
    std::memcpy(room, "<a>x</a>", 8);
    EXPECT_TRUE(buffered.ParseBuffer(8, 1));
    EXPECT_EQ("start a\ntext x\nend a\n", buffered.events());
}

}  // namespace
