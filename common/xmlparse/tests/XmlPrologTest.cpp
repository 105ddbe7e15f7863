// The prolog and epilog: declarations of the internal subset, what the
// parser does instead of reading external subsets and parameter entities,
// and the default handler's view of the document.
#include <gtest/gtest.h>

#include <cstring>

#include "common/xmlparse/tests/ParseTestSupport.h"

using namespace xmlparsetest;

namespace {

ParseOptions defaultOnly() {
    ParseOptions o;
    o.defaultHandler = true;
    o.characterData = false;
    return o;
}

int g_notStandaloneCalls = 0;

int refuseNotStandalone(void*) {
    g_notStandaloneCalls++;
    return 0;
}

ParseOptions refusing() {
    ParseOptions o;
    o.notStandalone = refuseNotStandalone;
    return o;
}

}  // namespace

TEST(XmlPrologTest, FirstDeclarationOfAnEntityCounts) {
    ParseResult r = parseDoc("<!DOCTYPE a [<!ENTITY e 'one'><!ENTITY e 'two'>]><a>&e;</a>");
    EXPECT_EQ(joinEvents(r.events), "S:a\nT:one\nE:a\n");
}

TEST(XmlPrologTest, PredefinedEntitiesCannotBeRedeclared) {
    ParseResult r = parseDoc("<!DOCTYPE a [<!ENTITY amp 'no'>]><a>&amp;</a>");
    EXPECT_EQ(joinEvents(r.events), "S:a\nT:&\nE:a\n");
}

TEST(XmlPrologTest, DeclarationsAfterAParameterEntityReferenceAreSkipped) {
    const std::string doc = "<!DOCTYPE a [%p;<!ENTITY e 'x'><!ATTLIST a d CDATA 'v'>]><a>&e;</a>";
    ParseResult r = parseDoc(doc);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(joinEvents(r.events), "S:a\nE:a\n");
    r = parseDoc(doc, 0, defaultOnly());
    EXPECT_TRUE(r.ok);
    EXPECT_NE(joinEvents(r.events).find("D:&e;"), std::string::npos);
}

TEST(XmlPrologTest, UndefinedEntitiesUnderAnExternalSubset) {
    EXPECT_TRUE(parseDoc("<!DOCTYPE a SYSTEM 'a.dtd'><a>&nowhere;</a>").ok);
    EXPECT_EQ(parseDoc("<?xml version='1.0' standalone='yes'?><!DOCTYPE a SYSTEM 'a.dtd'>"
                       "<a>&nowhere;</a>")
                  .code,
              XML_ERROR_UNDEFINED_ENTITY);
    // In attribute values only the completeness of the declarations counts.
    EXPECT_TRUE(parseDoc("<?xml version='1.0' standalone='yes'?><!DOCTYPE a SYSTEM 'a.dtd'>"
                         "<a v='&nowhere;'/>")
                    .ok);
    EXPECT_EQ(parseDoc("<a v='&nowhere;'/>").code, XML_ERROR_UNDEFINED_ENTITY);
}

TEST(XmlPrologTest, NotStandaloneHandlerMayRefuse) {
    g_notStandaloneCalls = 0;
    ParseResult r = parseDoc("<!DOCTYPE a SYSTEM 'a.dtd'><a/>", 0, refusing());
    EXPECT_EQ(r.code, XML_ERROR_NOT_STANDALONE);
    EXPECT_EQ(g_notStandaloneCalls, 1);
    r = parseDoc("<!DOCTYPE a [%p;]><a/>", 0, refusing());
    EXPECT_EQ(r.code, XML_ERROR_NOT_STANDALONE);
    g_notStandaloneCalls = 0;
    r = parseDoc("<?xml version='1.0' standalone='yes'?><!DOCTYPE a SYSTEM 'a.dtd'><a/>", 0,
                 refusing());
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(g_notStandaloneCalls, 0);
}

TEST(XmlPrologTest, ContentModelGroupsUseOneConnector) {
    EXPECT_EQ(parseDoc("<!DOCTYPE a [<!ELEMENT a (b, c | d)>]><a/>").code, XML_ERROR_SYNTAX);
    EXPECT_EQ(parseDoc("<!DOCTYPE a [<!ELEMENT a (b | c, d)>]><a/>").code, XML_ERROR_SYNTAX);
    EXPECT_TRUE(parseDoc("<!DOCTYPE a [<!ELEMENT a ((a | b), (c, d))>]><a/>").ok);
    // Deep nesting grows the connector array.
    std::string deep = "<!DOCTYPE a [<!ELEMENT a " + std::string(100, '(') + "b" +
                       std::string(100, ')') + ">]><a/>";
    EXPECT_TRUE(parseDoc(deep).ok);
}

TEST(XmlPrologTest, PublicIdentifiersAreNormalised) {
    ParseResult r = parseDoc(
        "<!DOCTYPE a [<!NOTATION n PUBLIC '  -//A\r\n//B  C//EN '>"
        "<!NOTATION m PUBLIC 'p' 'sys'><!NOTATION s SYSTEM 'only'>"
        "<!ENTITY u PUBLIC ' x \n y ' 'u.bin' NDATA n>]><a/>");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(joinEvents(r.events),
              "N:n|(null)|(null)|-//A //B C//EN\nN:m|(null)|sys|p\nN:s|(null)|only|(null)\n"
              "U:u|(null)|u.bin|x y|n\nS:a\nE:a\n");
    EXPECT_EQ(parseDoc("<!DOCTYPE a PUBLIC 'a\tb' 's'><a/>").code, XML_ERROR_SYNTAX);
}

TEST(XmlPrologTest, BaseIsPassedToDeclarationHandlers) {
    XML_Parser p = XML_ParserCreate(nullptr);
    std::vector<std::string> events;
    XML_SetUserData(p, &events);
    installRecorder(p, ParseOptions());
    ASSERT_EQ(XML_SetBase(p, "file:///base/"), 1);
    EXPECT_STREQ(XML_GetBase(p), "file:///base/");
    const char doc[] = "<!DOCTYPE a [<!NOTATION n SYSTEM 'n'><!ENTITY u SYSTEM 'u' NDATA n>]><a/>";
    ASSERT_EQ(XML_Parse(p, doc, sizeof doc - 1, 1), 1);
    EXPECT_EQ(joinEvents(events),
              "N:n|file:///base/|n|(null)\nU:u|file:///base/|u|(null)|n\nS:a\nE:a\n");
    EXPECT_EQ(XML_SetBase(p, nullptr), 1);
    EXPECT_EQ(XML_GetBase(p), nullptr);
    XML_ParserFree(p);
}

TEST(XmlPrologTest, EpilogAndDefaultHandler) {
    ParseResult r = parseDoc("<a/> <!--x-->\n<?p d?>\r", 0, defaultOnly());
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(joinEvents(r.events), "S:a\nE:a\nD: \nC:x\nD:\n\nPI:p|d\nD:\r\n");
    r = parseDoc("<a/>\n<b/>");
    EXPECT_EQ(r.code, XML_ERROR_JUNK_AFTER_DOC_ELEMENT);
    EXPECT_EQ(r.byteIndex, 5);
    EXPECT_EQ(parseDoc("<a/>x").code, XML_ERROR_UNCLOSED_TOKEN);
    EXPECT_EQ(parseDoc("<a/>x ").code, XML_ERROR_JUNK_AFTER_DOC_ELEMENT);
}

TEST(XmlPrologTest, DefaultHandlerSeesTheDocumentTypeDeclaration) {
    const std::string doctype =
        "<!DOCTYPE a SYSTEM 's' [\n<!ENTITY e 'v'>\n<!ATTLIST a d CDATA 'x'>\n]>";
    ParseResult r =
        parseDoc("<?xml version='1.0'?>\n" + doctype + "\n<a>&e;</a>", 0, defaultOnly());
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(joinEvents(r.events),
              "D:<?xml version='1.0'?>\n" + doctype + "\n\nS:a d=x\nD:&e;\nE:a\n");
}

TEST(XmlPrologTest, DefaultHandlerAndInternalEntities) {
    const std::string doc = "<!DOCTYPE a [<!ENTITY e 'val'>]><a v='&e;'>&e;</a>";
    ParseOptions plain = defaultOnly();
    plain.characterData = true;
    ParseResult r = parseDoc(doc, 0, plain);
    // Not expanded in content; always expanded in values.
    EXPECT_NE(joinEvents(r.events).find("S:a v=val\nD:&e;\nE:a\n"), std::string::npos);
    ParseOptions expanding = plain;
    expanding.defaultExpand = true;
    r = parseDoc(doc, 0, expanding);
    EXPECT_NE(joinEvents(r.events).find("S:a v=val\nT:val\nE:a\n"), std::string::npos);
}

TEST(XmlPrologTest, EntityValues) {
    ParseResult r = parseDoc(
        "<!DOCTYPE a [<!ENTITY e 'a&#38;#60;b&#x20AC;\r\nc'><!ENTITY f \"'&g;'\"><!ENTITY g 'G'>]>"
        "<a>&e;|&f;</a>");
    EXPECT_TRUE(r.ok);
    // The stored "&#60;" is a reference again when the text is parsed.
    EXPECT_EQ(joinEvents(r.events), "S:a\nT:a<b\xE2\x82\xAC\nc|'G'\nE:a\n");
    EXPECT_EQ(parseDoc("<!DOCTYPE a [<!ENTITY e '%p;'>]><a/>").code, XML_ERROR_SYNTAX);
    EXPECT_EQ(parseDoc("<!DOCTYPE a [<!ENTITY e '&#xD800;'>]><a/>").code, XML_ERROR_BAD_CHAR_REF);
    // An empty replacement text is an internal entity all the same.
    r = parseDoc("<!DOCTYPE a [<!ENTITY e ''>]><a>[&e;]</a>");
    EXPECT_EQ(joinEvents(r.events), "S:a\nT:[]\nE:a\n");
}

TEST(XmlPrologTest, MisplacedDeclarations) {
    EXPECT_EQ(parseDoc("<!DOCTYPE a><!DOCTYPE a><a/>").code, XML_ERROR_SYNTAX);
    EXPECT_EQ(parseDoc("<!ENTITY e 'x'><a/>").code, XML_ERROR_SYNTAX);
    EXPECT_EQ(parseDoc("<!DOCTYPE a [<![INCLUDE[ ]]>]><a/>").code, XML_ERROR_SYNTAX);
    EXPECT_EQ(parseDoc("<!DOCTYPE a [<!ENTITY % p SYSTEM 'x' NDATA n>]><a/>").code,
              XML_ERROR_SYNTAX);
    EXPECT_EQ(parseDoc("<!DOCTYPE a [<!ATTLIST a b CDATA %p;>]><a/>").code,
              XML_ERROR_PARAM_ENTITY_REF);
}

namespace {

XML_Parser g_current = nullptr;

void passStartOn(void*, const XML_Char*, const XML_Char**) { XML_DefaultCurrent(g_current); }

}  // namespace

TEST(XmlPrologTest, DefaultCurrentPassesTheEventText) {
    for (const char* doc :
         {"<a x='1'><b/></a>", "<!DOCTYPE a [<!ENTITY e '<b  y=\"2\"/>'>]><a x='1'>&e;</a>"}) {
        SCOPED_TRACE(doc);
        XML_Parser p = XML_ParserCreate(nullptr);
        g_current = p;
        std::vector<std::string> events;
        XML_SetUserData(p, &events);
        XML_SetDefaultHandlerExpand(p, lines::onDefault);
        XML_SetElementHandler(p, passStartOn, nullptr);
        ASSERT_EQ(XML_Parse(p, doc, static_cast<int>(strlen(doc)), 1), 1);
        const std::string all = joinEvents(events);
        // The start tags as they stand, also inside the replacement text
        // (whose declaration the default handler has seen once already).
        EXPECT_NE(all.find("<a x='1'>"), std::string::npos) << all;
        const bool inEntity = strchr(doc, '!') != nullptr;
        const std::string inner = inEntity ? "<b  y=\"2\"/>" : "<b/>";
        const size_t first = all.find(inner);
        ASSERT_NE(first, std::string::npos) << all;
        if (inEntity) {
            EXPECT_NE(all.find(inner, first + 1), std::string::npos) << all;
        }
        XML_ParserFree(p);
    }
}
