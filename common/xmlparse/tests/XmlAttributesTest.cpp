// Start tags: attribute normalisation by declared type, defaults and the
// specified count, duplicates, and namespace processing.
#include <gtest/gtest.h>

#include <cstring>

#include "common/xmlparse/tests/ParseTestSupport.h"

using namespace xmlparsetest;

namespace {

ParseOptions namespaces(XML_Char separator = '|') {
    ParseOptions o;
    o.ns = true;
    o.separator = separator;
    return o;
}

struct Case {
    const char* doc;
    const char* events;
};

void expectEvents(const Case* begin, const Case* end, const ParseOptions& options) {
    for (const Case* c = begin; c != end; ++c) {
        SCOPED_TRACE(c->doc);
        ParseResult r = parseDoc(c->doc, 0, options);
        EXPECT_TRUE(r.ok) << r.code;
        EXPECT_EQ(joinEvents(r.events), c->events);
    }
}

}  // namespace

TEST(XmlAttributesTest, NormalisationByDeclaredType) {
    const Case cases[] = {
        // Undeclared: CDATA rules, each white-space character becomes a space.
        {"<a v=' a&#32;&#32;b '/>", "S:a v= a  b \nE:a\n"},
        {"<a v='x\ty\r\nz\rw'/>", "S:a v=x y z w\nE:a\n"},
        {"<!DOCTYPE a [<!ATTLIST a v NMTOKENS #IMPLIED>]><a v=' a&#32;&#32;b '/>",
         "S:a v=a b\nE:a\n"},
        {"<!DOCTYPE a [<!ATTLIST a v NMTOKENS #IMPLIED>]><a v='  a \t b  '/>", "S:a v=a b\nE:a\n"},
        {"<!DOCTYPE a [<!ATTLIST a v CDATA #IMPLIED>]><a v='  a  '/>", "S:a v=  a  \nE:a\n"},
        // The first declaration for the element decides the type.
        {"<!DOCTYPE a [<!ATTLIST a v ID #IMPLIED v CDATA #IMPLIED>]><a v=' x '/>",
         "S:a v=x\nE:a\n"},
        {"<!DOCTYPE a [<!ATTLIST a v CDATA #IMPLIED v ID #IMPLIED>]><a v=' x '/>",
         "S:a v= x \nE:a\n"},
        // Tokenized for another element only: CDATA here.
        {"<!DOCTYPE a [<!ATTLIST b v ID #IMPLIED>]><a v=' x '/>", "S:a v= x \nE:a\n"},
        {"<a v='&lt;&#x20AC;&quot;'/>", "S:a v=<\xE2\x82\xAC\"\nE:a\n"},
        {"<!DOCTYPE a [<!ENTITY e ' in\tner '>]><a v='[&e;]'/>", "S:a v=[ in ner ]\nE:a\n"},
    };
    expectEvents(std::begin(cases), std::end(cases), ParseOptions());
}

TEST(XmlAttributesTest, DefaultsFollowTheSpecifiedAttributes) {
    const Case cases[] = {
        {"<!DOCTYPE a [<!ATTLIST a d CDATA 'dv' e CDATA #IMPLIED f CDATA #FIXED 'fv'>]>"
         "<a x='1' f='own'/>",
         "S:a x=1 f=own d=dv\nE:a\n"},
        {"<!DOCTYPE a [<!ATTLIST a d CDATA 'first'><!ATTLIST a d CDATA 'second'>]><a/>",
         "S:a d=first\nE:a\n"},
        {"<!DOCTYPE a [<!ATTLIST a d CDATA #IMPLIED><!ATTLIST a d CDATA 'later'>]><a/>",
         "S:a d=later\nE:a\n"},
        {"<!DOCTYPE a [<!ATTLIST a t NMTOKENS '  p   q  '>]><a/>", "S:a t=p q\nE:a\n"},
        {"<!DOCTYPE a [<!ATTLIST a t CDATA '  p   q  '>]><a/>", "S:a t=  p   q  \nE:a\n"},
    };
    expectEvents(std::begin(cases), std::end(cases), ParseOptions());
}

namespace {

std::vector<int> g_specified;

void recordSpecified(void* userData, const XML_Char*, const XML_Char**) {
    g_specified.push_back(XML_GetSpecifiedAttributeCount(*static_cast<XML_Parser*>(userData)));
}

}  // namespace

TEST(XmlAttributesTest, SpecifiedCountCountsNamesAndValues) {
    XML_Parser p = XML_ParserCreateNS(nullptr, '|');
    XML_SetUserData(p, &p);
    XML_SetElementHandler(p, recordSpecified, nullptr);
    g_specified.clear();
    const char doc[] =
        "<!DOCTYPE a [<!ATTLIST a d CDATA 'dv' xmlns:q CDATA 'urn:q'>]>"
        "<a x='1' xmlns:p='urn:p' p:y='2'><b/><a d='own'/></a>";
    ASSERT_EQ(XML_Parse(p, doc, sizeof doc - 1, 1), 1);
    // The namespace declaration is not among them.
    EXPECT_EQ(g_specified, (std::vector<int>{4, 0, 2}));
    XML_ParserFree(p);
}

TEST(XmlAttributesTest, ManyAttributesGrowTheArray) {
    std::string doc = "<!DOCTYPE a [<!ATTLIST a";
    for (int i = 0; i < 20; i++) doc += " d" + std::to_string(i) + " CDATA 'v'";
    doc += ">]><a";
    std::string expected = "S:a";
    for (int i = 0; i < 40; i++) {
        doc += " s" + std::to_string(i) + "='" + std::to_string(i) + "'";
        expected += " s" + std::to_string(i) + "=" + std::to_string(i);
    }
    for (int i = 0; i < 20; i++) expected += " d" + std::to_string(i) + "=v";
    doc += "/>";
    ParseResult r = parseDoc(doc);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(joinEvents(r.events), expected + "\nE:a\n");
}

TEST(XmlAttributesTest, DuplicateAttributes) {
    ParseResult r = parseDoc("<a x='1' y='2' x='3'/>");
    EXPECT_EQ(r.code, XML_ERROR_DUPLICATE_ATTRIBUTE);
    EXPECT_EQ(r.column, 15);
    // The marks are reset after each tag: the same name in the next tag is fine.
    r = parseDoc("<a x='1'><b x='2' y='3'/><b x='4'/></a>");
    EXPECT_TRUE(r.ok);
    r = parseDoc("<a xmlns:p='u' xmlns:p='v'/>", 0, namespaces());
    EXPECT_EQ(r.code, XML_ERROR_DUPLICATE_ATTRIBUTE);
}

// Tags of one type repeat their attribute names, or change them at the same
// positions: names one character shorter or longer, duplicates after a tag
// with distinct names, namespace declarations and prefixes.
TEST(XmlAttributesTest, RepeatedTagsOfOneType) {
    const Case plain[] = {
        {"<r><e Name='1' Value='2'/><e Name='3' Value='4'/><e Nam='5' Values='6'/>"
         "<e Names='7' Valu='8'/><e Value='9' Name='10'/><e Name='11'/></r>",
         "S:r\nS:e Name=1 Value=2\nE:e\nS:e Name=3 Value=4\nE:e\nS:e Nam=5 Values=6\nE:e\n"
         "S:e Names=7 Valu=8\nE:e\nS:e Value=9 Name=10\nE:e\nS:e Name=11\nE:e\nE:r\n"},
        {"<r><e a='1' b='2' c='3' d='4' e='5' f='6' g='7' h='8' i='9' j='10'/>"
         "<e a='1' b='2' c='3' d='4' e='5' f='6' g='7' h='8' i='9' j='10'/></r>",
         "S:r\nS:e a=1 b=2 c=3 d=4 e=5 f=6 g=7 h=8 i=9 j=10\nE:e\n"
         "S:e a=1 b=2 c=3 d=4 e=5 f=6 g=7 h=8 i=9 j=10\nE:e\nE:r\n"},
        {"<r><\xC3\xA9 \xC3\xA9='1'/><\xC3\xA9 \xC3\xA9='2' \xC3\xA9\xC3\xA9='3'/></r>",
         "S:r\nS:\xC3\xA9 \xC3\xA9=1\nE:\xC3\xA9\nS:\xC3\xA9 \xC3\xA9=2 \xC3\xA9\xC3\xA9=3\n"
         "E:\xC3\xA9\nE:r\n"},
    };
    expectEvents(std::begin(plain), std::end(plain), ParseOptions());
    const Case ns[] = {
        {"<r xmlns:p='urn:x' xmlns:q='urn:y'><e p:a='1' b='2'/><e q:a='3' b='4'/>"
         "<e p:a='5' xmlns:p='urn:z'/></r>",
         "NS:p=urn:x\nNS:q=urn:y\nS:r\nS:e urn:x|a=1 b=2\nE:e\nS:e urn:y|a=3 b=4\nE:e\n"
         "NS:p=urn:z\nS:e urn:z|a=5\nE:e\nNE:p\nE:r\nNE:q\nNE:p\n"},
    };
    expectEvents(std::begin(ns), std::end(ns), namespaces());
    for (const char* doc :
         {"<r><e x='1' y='2'/><e x='1' x='2'/></r>", "<r><e x='1' y='2'/><e y='1' y='2'/></r>"}) {
        ParseResult r = parseDoc(doc);
        EXPECT_EQ(r.code, XML_ERROR_DUPLICATE_ATTRIBUTE) << doc;
        EXPECT_EQ(r.column, 28) << doc;
    }
}

TEST(XmlAttributesTest, Namespaces) {
    const Case cases[] = {
        {"<r xmlns:p='urn:x'><p:e p:a='1' b='2'/></r>",
         "NS:p=urn:x\nS:r\nS:urn:x|e urn:x|a=1 b=2\nE:urn:x|e\nE:r\nNE:p\n"},
        // A prefix without a declaration stays as written.
        {"<q:e q:a='1'/>", "S:q:e q:a=1\nE:q:e\n"},
        // The default namespace applies to elements, not attributes; '' resets it.
        {"<a xmlns='urn:d' x='1'><b xmlns=''><c/></b><d/></a>",
         "NS:(null)=urn:d\nS:urn:d|a x=1\nNS:(null)=(null)\nS:b\nS:c\nE:c\nE:b\nNE:(null)\n"
         "S:urn:d|d\nE:urn:d|d\nE:urn:d|a\nNE:(null)\n"},
        // An inner declaration hides the outer one for its scope.
        {"<a xmlns:p='urn:1'><b xmlns:p='urn:2'><p:c/></b><p:d/></a>",
         "NS:p=urn:1\nS:a\nNS:p=urn:2\nS:b\nS:urn:2|c\nE:urn:2|c\nE:b\nNE:p\nS:urn:1|d\n"
         "E:urn:1|d\nE:a\nNE:p\n"},
        // The prefix xml is bound from the start.
        {"<a xml:lang='en'/>", "S:a http://www.w3.org/XML/1998/namespace|lang=en\nE:a\n"},
        // Declarations from attribute-list defaults.
        {"<!DOCTYPE a [<!ATTLIST a xmlns CDATA 'urn:d' xmlns:z CDATA 'urn:z' z:k CDATA 'v'>]>"
         "<a><z:b/></a>",
         "NS:(null)=urn:d\nNS:z=urn:z\nS:urn:d|a urn:z|k=v\nS:urn:z|b\nE:urn:z|b\nE:urn:d|a\n"
         "NE:z\nNE:(null)\n"},
        // Names from an entity's replacement text are qualified too.
        {"<!DOCTYPE a [<!ENTITY e '<p:b xmlns:p=\"urn:e\"/>'>]><a>&e;</a>",
         "S:a\nNS:p=urn:e\nS:urn:e|b\nE:urn:e|b\nNE:p\nE:a\n"},
    };
    expectEvents(std::begin(cases), std::end(cases), namespaces());
}

TEST(XmlAttributesTest, SeparatorZeroJoinsNamespaceAndLocalPart) {
    ParseResult r = parseDoc("<p:a xmlns:p='urn:x/' p:b='1'/>", 0, namespaces(0));
    EXPECT_EQ(joinEvents(r.events), "NS:p=urn:x/\nS:urn:x/a urn:x/b=1\nE:urn:x/a\nNE:p\n");
}

TEST(XmlAttributesTest, NamesOutgrowingTheirBindingsBuffer) {
    // Local parts of very different lengths share one binding's buffer; the
    // outer element's name must survive the inner ones.
    const std::string longName(300, 'n');
    const std::string doc =
        "<a xmlns='urn:d'><b><" + longName + "><c/></" + longName + "></b><" + longName + "x/></a>";
    for (size_t chunk : {0u, 1u, 7u}) {
        ParseResult r = parseDoc(doc, chunk, namespaces());
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(joinEvents(r.events), "NS:(null)=urn:d\nS:urn:d|a\nS:urn:d|b\nS:urn:d|" +
                                            longName +
                                            "\nS:urn:d|c\n"
                                            "E:urn:d|c\nE:urn:d|" +
                                            longName + "\nE:urn:d|b\nS:urn:d|" + longName +
                                            "x\nE:urn:d|" + longName + "x\nE:urn:d|a\nNE:(null)\n");
    }
}

TEST(XmlAttributesTest, PlainParserKeepsColonsAndXmlns) {
    ParseResult r = parseDoc("<p:a xmlns:p='urn:x' p:b='1'/>");
    EXPECT_EQ(joinEvents(r.events), "S:p:a xmlns:p=urn:x p:b=1\nE:p:a\n");
}

TEST(XmlAttributesTest, AttributesWithoutStartHandlerAreStillChecked) {
    ParseOptions noElements;
    noElements.elements = false;
    EXPECT_EQ(parseDoc("<a x='1' x='2'>t</a>", 0, noElements).code, XML_ERROR_DUPLICATE_ATTRIBUTE);
    EXPECT_EQ(parseDoc("<a x='&nope;'/>", 0, noElements).code, XML_ERROR_UNDEFINED_ENTITY);
    ParseResult r = parseDoc("<a x='1'>t</a>", 0, noElements);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(joinEvents(r.events), "T:t\n");
}
