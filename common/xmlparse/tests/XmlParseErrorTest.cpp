// Failure codes with their positions, error texts, the parser refusing
// input after a failure, and the input encodings.
#include <gtest/gtest.h>

#include <cstring>

#include "common/xmlparse/tests/ParseTestSupport.h"

using namespace xmlparsetest;

namespace {

struct ErrorCase {
    const char* doc;
    int code;
    int line;
    int column;
    long byteIndex;
};

// A hook that answers by the entity's name: "e7" fails with 7, "open" is
// parsed as a start tag left open, "close" as an end tag, "self" refers to
// itself through another hook text.
int positionHook(XML_Parser, int, const XML_Char* name, XML_Char** value, int* length) {
    const char* text = nullptr;
    if (strcmp(name, "e7") == 0) return 7;
    if (strcmp(name, "open") == 0) text = "<b>";
    if (strcmp(name, "close") == 0) text = "</a>";
    if (strcmp(name, "self") == 0) text = "x&self;";
    if (!text) return -1;
    *value = strdup(text);
    *length = static_cast<int>(strlen(text));
    return -1;
}

}  // namespace

TEST(XmlParseErrorTest, CodesAndPositionsAtTheFinalPiece) {
    const ErrorCase cases[] = {
        {"<a>", XML_ERROR_NO_ELEMENTS, 1, 3, 3},
        {"<a>\n<b>text", XML_ERROR_NO_ELEMENTS, 2, 7, 11},
        {"<?xml version='1.0'?>\n  ", XML_ERROR_NO_ELEMENTS, 2, 2, 24},
        {"<a>\n<b x='1'", XML_ERROR_UNCLOSED_TOKEN, 2, 0, 4},
        {"<a>\n\xC3", XML_ERROR_PARTIAL_CHAR, 2, 0, 4},
        {"<a>\n<![CDATA[x\ny", XML_ERROR_UNCLOSED_CDATA_SECTION, 3, 1, 16},
        {"<a x='1'\n x='2'/>", XML_ERROR_DUPLICATE_ATTRIBUTE, 2, 1, 10},
        {"<a>\n</b>", XML_ERROR_TAG_MISMATCH, 2, 2, 6},
        {"<a/>\n<b/>", XML_ERROR_JUNK_AFTER_DOC_ELEMENT, 2, 0, 5},
        {"<a>\x01</a>", XML_ERROR_INVALID_TOKEN, 1, 3, 3},
        {"<a>&#0;</a>", XML_ERROR_BAD_CHAR_REF, 1, 3, 3},
        {"<a>&u;</a>", XML_ERROR_UNDEFINED_ENTITY, 1, 3, 3},
        {"<a><?xml version='1.0'?></a>", XML_ERROR_MISPLACED_XML_PI, 1, 3, 3},
        {"<!-- c -->\n<?xml version='1.0'?><a/>", XML_ERROR_MISPLACED_XML_PI, 2, 0, 11},
        {"<!DOCTYPE a [\n%p; <!ATTLIST a %q;>]><a/>", XML_ERROR_PARAM_ENTITY_REF, 2, 16, 30},
        {"<!DOCTYPE a [<!ENTITY e '&e;'>]><a>&e;</a>", XML_ERROR_RECURSIVE_ENTITY_REF, 1, 35, 35},
        {"<!DOCTYPE a [<!ENTITY e '<b>'>]><a>&e;</a>", XML_ERROR_ASYNC_ENTITY, 1, 35, 35},
        {"<!DOCTYPE a [<!ENTITY u SYSTEM 'x' NDATA n>]><a>&u;</a>", XML_ERROR_BINARY_ENTITY_REF, 1,
         48, 48},
        {"<!DOCTYPE a [<!ENTITY x SYSTEM 'x'>]><a v='&x;'/>",
         XML_ERROR_ATTRIBUTE_EXTERNAL_ENTITY_REF, 1, 43, 43},
        {"<!DOCTYPE a [<!ELEMENT a (b,c|d)>]><a/>", XML_ERROR_SYNTAX, 1, 29, 29},
        {"\r", XML_ERROR_UNCLOSED_TOKEN, 1, 0, 0},
        {"<a/>\r\n\r", XML_ERROR_NONE, 3, 0, 7},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.doc);
        ParseResult r = parseDoc(c.doc);
        EXPECT_EQ(r.ok, c.code == XML_ERROR_NONE);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.line, c.line);
        EXPECT_EQ(r.column, c.column);
        EXPECT_EQ(r.byteIndex, c.byteIndex);
    }
}

TEST(XmlParseErrorTest, HookFailuresPointAtTheReference) {
    const ErrorCase cases[] = {
        {"<a>\n  &e7;</a>", XML_ERROR_TAG_MISMATCH, 2, 2, 6},
        {"<a>\n&open;</a>", XML_ERROR_ASYNC_ENTITY, 2, 0, 4},
        {"<a>\n&close;", XML_ERROR_ASYNC_ENTITY, 2, 0, 4},
        {"<a>\n &self;</a>", XML_ERROR_RECURSIVE_ENTITY_REF, 2, 1, 5},
    };
    ParseOptions options;
    options.hook = positionHook;
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.doc);
        ParseResult r = parseDoc(c.doc, 0, options);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.line, c.line);
        EXPECT_EQ(r.column, c.column);
        EXPECT_EQ(r.byteIndex, c.byteIndex);
    }
}

TEST(XmlParseErrorTest, ErrorTexts) {
    EXPECT_EQ(XML_ErrorString(0), nullptr);
    EXPECT_EQ(XML_ErrorString(23), nullptr);
    EXPECT_EQ(XML_ErrorString(-1), nullptr);
    EXPECT_STREQ(XML_ErrorString(1), "out of memory");
    EXPECT_STREQ(XML_ErrorString(3), "no element found");
    EXPECT_STREQ(XML_ErrorString(XML_ERROR_INVALID_TOKEN), "not well-formed");
    // Codes 5 and 6 keep their texts as the product has always given them.
    EXPECT_STREQ(XML_ErrorString(XML_ERROR_UNCLOSED_TOKEN), "invalid token");
    EXPECT_STREQ(XML_ErrorString(XML_ERROR_PARTIAL_CHAR), "unclosed token");
    EXPECT_STREQ(XML_ErrorString(22), "document is not standalone");
}

TEST(XmlParseErrorTest, FreshParserHasNoPosition) {
    XML_Parser p = XML_ParserCreate(nullptr);
    EXPECT_EQ(XML_GetErrorCode(p), XML_ERROR_NONE);
    EXPECT_EQ(XML_GetCurrentByteIndex(p), -1);
    EXPECT_EQ(XML_GetCurrentByteCount(p), 0);
    EXPECT_EQ(XML_GetCurrentLineNumber(p), 1);
    EXPECT_EQ(XML_GetCurrentColumnNumber(p), 0);
    EXPECT_EQ(XML_Parse(p, nullptr, 0, 1), 0);
    EXPECT_EQ(XML_GetErrorCode(p), XML_ERROR_NO_ELEMENTS);
    XML_ParserFree(p);
}

TEST(XmlParseErrorTest, InputIsRefusedAfterAFailure) {
    XML_Parser p = XML_ParserCreate(nullptr);
    const char bad[] = "<a></b>";
    EXPECT_EQ(XML_Parse(p, bad, sizeof bad - 1, 0), 0);
    EXPECT_EQ(XML_GetErrorCode(p), XML_ERROR_TAG_MISMATCH);
    const long index = XML_GetCurrentByteIndex(p);
    const char more[] = "</a>";
    EXPECT_EQ(XML_Parse(p, more, sizeof more - 1, 1), 0);
    EXPECT_EQ(XML_GetBuffer(p, 10), nullptr);
    EXPECT_EQ(XML_ParseBuffer(p, 0, 1), 0);
    EXPECT_EQ(XML_GetErrorCode(p), XML_ERROR_TAG_MISMATCH);
    EXPECT_EQ(XML_GetCurrentByteIndex(p), index);
    XML_ParserFree(p);
}

TEST(XmlParseErrorTest, NegativeLengthsAreRefused) {
    XML_Parser p = XML_ParserCreate(nullptr);
    EXPECT_EQ(XML_GetBuffer(p, -1), nullptr);
    EXPECT_EQ(XML_GetErrorCode(p), XML_ERROR_NO_MEMORY);
    XML_ParserFree(p);
    p = XML_ParserCreate(nullptr);
    EXPECT_EQ(XML_Parse(p, "<a/>", -4, 1), 0);
    EXPECT_EQ(XML_GetErrorCode(p), XML_ERROR_NO_MEMORY);
    XML_ParserFree(p);
    p = XML_ParserCreate(nullptr);
    ASSERT_NE(XML_GetBuffer(p, 8), nullptr);
    EXPECT_EQ(XML_ParseBuffer(p, 1 << 30, 1), 0);
    EXPECT_EQ(XML_GetErrorCode(p), XML_ERROR_NO_MEMORY);
    XML_ParserFree(p);
}

TEST(XmlParseErrorTest, BufferGrowsByDoublingFromTwoKilobytes) {
    XML_Parser p = XML_ParserCreate(nullptr);
    char* first = static_cast<char*>(XML_GetBuffer(p, 1));
    ASSERT_NE(first, nullptr);
    // The first buffer has room for 2048 bytes.
    EXPECT_EQ(XML_GetBuffer(p, 2048), first);
    memcpy(first, "<a>", 3);
    ASSERT_EQ(XML_ParseBuffer(p, 3, 0), 1);
    char* more = static_cast<char*>(XML_GetBuffer(p, 5000));
    ASSERT_NE(more, nullptr);
    memcpy(more, "</a>", 4);
    EXPECT_EQ(XML_ParseBuffer(p, 4, 1), 1);
    XML_ParserFree(p);
}

namespace {

void lineOfElement(void* userData, const XML_Char* name, const XML_Char**) {
    XML_Parser p = *static_cast<XML_Parser*>(userData);
    if (strcmp(name, "c") != 0) return;
    EXPECT_EQ(XML_GetCurrentLineNumber(p), 3);
    EXPECT_EQ(XML_GetCurrentColumnNumber(p), 2);
    EXPECT_EQ(XML_GetCurrentByteIndex(p), 13);
    EXPECT_EQ(XML_GetCurrentByteCount(p), 4);
}

}  // namespace

TEST(XmlParseErrorTest, PositionInsideAHandler) {
    for (size_t chunk : {0u, 1u, 5u}) {
        XML_Parser p = XML_ParserCreate(nullptr);
        XML_SetUserData(p, &p);
        XML_SetElementHandler(p, lineOfElement, nullptr);
        const std::string doc = "<a>\n <b/>\r\n  <c/></a>";
        bool ok = true;
        if (chunk == 0) {
            ok = XML_Parse(p, doc.data(), static_cast<int>(doc.size()), 1);
        } else {
            for (size_t i = 0; ok && i < doc.size(); i += chunk) {
                std::string piece = doc.substr(i, chunk);
                ok = XML_Parse(p, piece.data(), static_cast<int>(piece.size()), 0);
            }
            ok = ok && XML_Parse(p, nullptr, 0, 1);
        }
        EXPECT_TRUE(ok);
        XML_ParserFree(p);
    }
}

TEST(XmlParseErrorTest, ForcedAndDeclaredEncodings) {
    const std::string latin1Declared = "<?xml version='1.0' encoding='ISO-8859-1'?><a>\xE9</a>";
    EXPECT_EQ(joinEvents(parseDoc(latin1Declared).events), "S:a\nT:\xC3\xA9\nE:a\n");
    const std::string utf8Declared = "<?xml version='1.0' encoding='UTF-8'?><a>\xC3\xA9</a>";
    ParseOptions forced;
    forced.encoding = "ISO-8859-1";
    EXPECT_EQ(joinEvents(parseDoc(utf8Declared, 0, forced).events),
              "S:a\nT:\xC3\x83\xC2\xA9\nE:a\n");
    EXPECT_EQ(joinEvents(parseDoc(utf8Declared).events), "S:a\nT:\xC3\xA9\nE:a\n");
    ParseResult r = parseDoc("<?xml version='1.0' encoding='UTF-16'?><a/>");
    EXPECT_EQ(r.code, XML_ERROR_INCORRECT_ENCODING);
    EXPECT_EQ(r.column, 30);
    r = parseDoc("<?xml version='1.0' encoding='klingon'?><a/>");
    EXPECT_EQ(r.code, XML_ERROR_UNKNOWN_ENCODING);
    EXPECT_EQ(r.column, 30);
    ParseOptions unknown;
    unknown.encoding = "klingon";
    EXPECT_EQ(parseDoc("<a/>", 0, unknown).code, XML_ERROR_UNKNOWN_ENCODING);
}

TEST(XmlParseErrorTest, SetEncodingBeforeInput) {
    XML_Parser p = XML_ParserCreate("UTF-8");
    ASSERT_EQ(XML_SetEncoding(p, "ISO-8859-1"), 1);
    std::vector<std::string> events;
    XML_SetUserData(p, &events);
    installRecorder(p, ParseOptions());
    const char doc[] = "<a>\xE9</a>";
    EXPECT_EQ(XML_Parse(p, doc, sizeof doc - 1, 1), 1);
    EXPECT_EQ(joinEvents(events), "S:a\nT:\xC3\xA9\nE:a\n");
    XML_ParserFree(p);
}

namespace {

int releases = 0;

void countRelease(void*) { releases++; }

// Describes "x-upper": the bytes 0x80..0xFF stand for U+0100..U+017F.
int upperEncoding(void* data, const XML_Char* name, XML_Encoding* info) {
    EXPECT_EQ(data, &releases);
    if (strcmp(name, "x-upper") != 0) return 0;
    for (int i = 0; i < 0x80; i++) info->map[i] = i;
    for (int i = 0x80; i < 0x100; i++) info->map[i] = 0x100 + (i - 0x80);
    info->release = countRelease;
    info->data = nullptr;
    return 1;
}

}  // namespace

TEST(XmlParseErrorTest, UnknownEncodingHandlerDescribesTheBytes) {
    releases = 0;
    XML_Parser p = XML_ParserCreate(nullptr);
    std::vector<std::string> events;
    XML_SetUserData(p, &events);
    installRecorder(p, ParseOptions());
    XML_SetUnknownEncodingHandler(p, upperEncoding, &releases);
    const char doc[] = "<?xml version='1.0' encoding='x-upper'?><a>\x80\x81</a>";
    EXPECT_EQ(XML_Parse(p, doc, sizeof doc - 1, 1), 1);
    EXPECT_EQ(joinEvents(events), "S:a\nT:\xC4\x80\xC4\x81\nE:a\n");
    EXPECT_EQ(releases, 0);
    XML_ParserFree(p);
    EXPECT_EQ(releases, 1);
}

TEST(XmlParseErrorTest, NestingDepthIsBounded) {
    for (int depth : {10000, 10001}) {
        std::string doc;
        for (int i = 0; i < depth; i++) doc += "<e>";
        for (int i = 0; i < depth; i++) doc += "</e>";
        ParseOptions quiet;
        quiet.elements = false;
        ParseResult r = parseDoc(doc, 0, quiet);
        EXPECT_EQ(r.ok, depth == 10000);
        if (depth > 10000) {
            EXPECT_EQ(r.code, XML_ERROR_NO_MEMORY);
            EXPECT_EQ(r.byteIndex, 3 * 10000);
        }
    }
}
