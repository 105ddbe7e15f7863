// Parsers for external entities: what they inherit through the context
// text, their start (byte-order mark, text declaration) and their content.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "common/xmlparse/tests/ParseTestSupport.h"

using namespace xmlparsetest;

namespace {

std::string g_entityText;  // what the handler parses as the entity
size_t g_piece = 0;        // its piece size (0: whole)
std::string g_context;     // the context text the handler received
std::vector<std::string> g_systemIds;
int g_childCode = -1;

std::vector<std::string> items(const std::string& context) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t i = 0; i <= context.size(); i++) {
        if (i == context.size() || context[i] == '\f') {
            out.push_back(context.substr(start, i - start));
            start = i + 1;
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

int parseEntity(XML_Parser parser, const XML_Char* context, const XML_Char*,
                const XML_Char* systemId, const XML_Char*) {
    g_context = context;
    g_systemIds.push_back(systemId);
    XML_Parser child = XML_ExternalEntityParserCreate(parser, context, nullptr);
    if (!child) return 0;
    bool ok = true;
    if (g_piece == 0) {
        ok = XML_Parse(child, g_entityText.data(), static_cast<int>(g_entityText.size()), 1);
    } else {
        for (size_t i = 0; ok && i < g_entityText.size(); i += g_piece) {
            std::string piece = g_entityText.substr(i, g_piece);
            ok = XML_Parse(child, piece.data(), static_cast<int>(piece.size()), 0);
        }
        ok = ok && XML_Parse(child, nullptr, 0, 1);
    }
    g_childCode = XML_GetErrorCode(child);
    XML_ParserFree(child);
    return 1;
}

int refuseEntity(XML_Parser, const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*) {
    return 0;
}

ParseResult parseWithEntity(const std::string& doc, const std::string& entity, bool ns,
                            size_t piece = 0) {
    g_entityText = entity;
    g_piece = piece;
    g_context.clear();
    g_systemIds.clear();
    g_childCode = -1;
    ParseOptions options;
    options.ns = ns;
    options.externalEntityRef = parseEntity;
    return parseDoc(doc, 0, options);
}

}  // namespace

TEST(XmlExternalEntityTest, InheritsBindingsAndOpenEntities) {
    const std::string doc =
        "<!DOCTYPE r [<!ENTITY ext SYSTEM 'ext.xml'><!ENTITY in '<c>&ext;</c>'>]>"
        "<r xmlns='urn:d'><b xmlns:p='urn:p'>&in;</b></r>";
    ParseResult r = parseWithEntity(doc, "<p:x/><y/>&in;", true);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(g_systemIds, std::vector<std::string>{"ext.xml"});
    // Both entities being expanded are open, the external one itself too.
    EXPECT_EQ(items(g_context),
              (std::vector<std::string>{"=urn:d", "ext", "in", "p=urn:p",
                                        "xml=http://www.w3.org/XML/1998/namespace"}));
    // The reference back to the open entity is recursive.
    EXPECT_EQ(g_childCode, XML_ERROR_RECURSIVE_ENTITY_REF);
    // The child reported through the same handlers and data: its inherited
    // bindings, then its elements.
    const std::string all = joinEvents(r.events);
    EXPECT_NE(all.find("S:urn:d|c\nNS:"), std::string::npos) << all;
    EXPECT_NE(all.find("S:urn:p|x\nE:urn:p|x\nS:urn:d|y\nE:urn:d|y\n"), std::string::npos) << all;
}

TEST(XmlExternalEntityTest, TextDeclarationAndByteOrderMark) {
    const std::string doc = "<!DOCTYPE r [<!ENTITY ext SYSTEM 'e'>]><r>&ext;</r>";
    for (const std::string& entity :
         {std::string("<?xml encoding='UTF-8'?>text<e/>"), std::string("\xEF\xBB\xBFtext<e/>"),
          std::string("\xEF\xBB\xBF<?xml version='1.0' encoding='utf-8'?>text<e/>"),
          "\xFF\xFE" + toUtf16("text<e/>", false)}) {
        for (size_t piece : {0u, 1u}) {
            ParseResult r = parseWithEntity(doc, entity, false, piece);
            EXPECT_TRUE(r.ok);
            EXPECT_EQ(g_childCode, XML_ERROR_NONE);
            EXPECT_EQ(joinEvents(r.events), "S:r\nT:text\nS:e\nE:e\nE:r\n");
        }
    }
    parseWithEntity(doc, "<?xml version='1.0'?>x", false);
    EXPECT_EQ(g_childCode, XML_ERROR_SYNTAX);  // a text declaration needs an encoding
}

TEST(XmlExternalEntityTest, ContentOfTheEntity) {
    const std::string doc = "<!DOCTYPE r [<!ENTITY ext SYSTEM 'e'>]><r>&ext;</r>";
    // A CDATA section cut between pieces goes back to entity content.
    for (size_t piece : {0u, 1u, 3u}) {
        ParseResult r = parseWithEntity(doc, "<![CDATA[c]]>t<e/>", false, piece);
        EXPECT_EQ(g_childCode, XML_ERROR_NONE) << piece;
        EXPECT_EQ(joinEvents(r.events), "S:r\nCS\nT:c\nCE\nT:t\nS:e\nE:e\nE:r\n");
    }
    parseWithEntity(doc, "<e>", false);
    EXPECT_EQ(g_childCode, XML_ERROR_ASYNC_ENTITY);
    parseWithEntity(doc, "</r>", false);
    EXPECT_EQ(g_childCode, XML_ERROR_ASYNC_ENTITY);
    parseWithEntity(doc, "", false);
    EXPECT_EQ(g_childCode, XML_ERROR_NONE);
}

TEST(XmlExternalEntityTest, RefusedByTheHandler) {
    ParseOptions options;
    options.externalEntityRef = refuseEntity;
    ParseResult r = parseDoc("<!DOCTYPE r [<!ENTITY ext SYSTEM 'e'>]><r>\n &ext;</r>", 0, options);
    EXPECT_EQ(r.code, XML_ERROR_EXTERNAL_ENTITY_HANDLING);
    EXPECT_EQ(r.line, 2);
    EXPECT_EQ(r.column, 1);
}

TEST(XmlExternalEntityTest, WithoutAHandlerTheReferenceIsDefaultText) {
    ParseOptions options;
    options.defaultHandler = true;
    ParseResult r = parseDoc("<!DOCTYPE r [<!ENTITY ext SYSTEM 'e'>]><r>&ext;</r>", 0, options);
    EXPECT_TRUE(r.ok);
    EXPECT_NE(joinEvents(r.events).find("S:r\nD:&ext;\nE:r\n"), std::string::npos);
}

TEST(XmlExternalEntityTest, HandlerArgumentsFollowTheParent) {
    struct Local {
        static void start(void* arg, const XML_Char*, const XML_Char**) {
            static_cast<std::vector<void*>*>(XML_GetUserData(static_cast<XML_Parser>(arg)))
                ->push_back(arg);
        }
        static int ext(XML_Parser parser, const XML_Char* context, const XML_Char*, const XML_Char*,
                       const XML_Char*) {
            XML_Parser child = XML_ExternalEntityParserCreate(parser, context, nullptr);
            EXPECT_EQ(XML_GetUserData(child), XML_GetUserData(parser));
            int ok = XML_Parse(child, "<x/>", 4, 1);
            XML_ParserFree(child);
            return ok;
        }
    };
    XML_Parser p = XML_ParserCreate(nullptr);
    std::vector<void*> args;
    XML_SetUserData(p, &args);
    XML_UseParserAsHandlerArg(p);
    XML_SetElementHandler(p, Local::start, nullptr);
    XML_SetExternalEntityRefHandler(p, Local::ext);
    const char doc[] = "<!DOCTYPE r [<!ENTITY ext SYSTEM 'e'>]><r>&ext;</r>";
    ASSERT_EQ(XML_Parse(p, doc, sizeof doc - 1, 1), 1);
    ASSERT_EQ(args.size(), 2u);
    EXPECT_EQ(args[0], p);
    // The child's handlers receive the child's own handle.
    EXPECT_NE(args[1], p);
    XML_ParserFree(p);
}
