// Split invariance: every document gives the same events, verdict and
// failure position whether it is fed whole or in pieces of 1, 2, 3 ...
// bytes, through XML_Parse or through the parser's own buffer.
#include <gtest/gtest.h>

#include <cstring>

#include "common/xmlparse/tests/ParseTestSupport.h"

using namespace xmlparsetest;

namespace {

struct SplitCase {
    const char* label;
    std::string doc;
    ParseOptions options;
};

ParseOptions withNamespaces() {
    ParseOptions o;
    o.ns = true;
    return o;
}

ParseOptions withDefault() {
    ParseOptions o;
    o.defaultHandler = true;
    o.characterData = false;
    return o;
}

// A hook that supplies text for "hook" (parsed) and "lit" (as it stands).
int splitHook(XML_Parser, int, const XML_Char* name, XML_Char** value, int* length) {
    const char* text = strcmp(name, "hook") == 0  ? "<h>in</h>"
                       : strcmp(name, "lit") == 0 ? "<x>"
                                                  : nullptr;
    if (!text) return -1;
    *value = strdup(text);
    *length = static_cast<int>(strlen(text));
    return strcmp(name, "hook") == 0 ? -1 : 0;
}

ParseOptions withHook() {
    ParseOptions o;
    o.hook = splitHook;
    return o;
}

std::vector<SplitCase> splitCases() {
    const std::string utf8Doc =
        "<?xml version='1.0' encoding='UTF-8'?>\n<\xC3\xA9l a='\xE2\x82\xAC\xF0\x9F\x98\x80'>"
        "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80<!-- \xC3\xA9 --><?p \xC3\xA9?>"
        "<![CDATA[\xE2\x82\xAC]]></\xC3\xA9l>";
    const std::string utf16Body =
        "<?xml version='1.0' encoding='UTF-16'?>\r\n<a "
        "b='\xC3\xA9\r\nx'>t\xE2\x82\xAC\xF0\x9F\x98\x80"
        "\r\n<![CDATA[c]]x]]]>&#65;</a>\r\n";
    return {
        {"utf-8 characters", utf8Doc, ParseOptions()},
        {"utf-16le", "\xFF\xFE" + toUtf16(utf16Body, false), ParseOptions()},
        {"utf-16be", "\xFE\xFF" + toUtf16(utf16Body, true), ParseOptions()},
        {"utf-16le without mark", toUtf16(utf16Body, false), ParseOptions()},
        {"cr lf everywhere",
         "<?xml version='1.0'?>\r\n<!DOCTYPE a [\r\n<!ENTITY e 'x\r\ny'>\r\n]>\r\n"
         "<a b='1\r\n2' c='\r'>x\r\ny\rz\r\n<?p a\r\nb?><!--c\r\nd-->&e;</a>\r\n<!--e-->\r\n",
         ParseOptions()},
        {"cr lf with default handler", "<a>x\r\ny\r</a>\r\n\r", withDefault()},
        {"cdata close split", "<a><![CDATA[x]]y]]]z]]]]></a>", ParseOptions()},
        {"brackets in text", "<a>a]b]]c]</a>", ParseOptions()},
        {"entities and defaults",
         "<!DOCTYPE a [<!ENTITY e '<b v=\"&f;\">&f;</b>'><!ENTITY f 'ff'>"
         "<!ATTLIST b d CDATA 'dd' t NMTOKENS ' p  q '>]><a>&e;&amp;&#x41;&#66;</a>",
         ParseOptions()},
        {"declarations with default handler",
         "<?xml version='1.0'?><!DOCTYPE a SYSTEM 's' [<!ELEMENT a (#PCDATA)*><!NOTATION n "
         "PUBLIC 'p'><!-- c --><?pi?>]><a>&amp;</a>",
         withDefault()},
        {"namespaces",
         "<r xmlns='urn:d' xmlns:p='urn:p'><p:a p:x='1' y='2'><b xmlns=''/></p:a></r>",
         withNamespaces()},
        {"hook texts", "<a v='&lit;'>&hook;&lit;</a>", withHook()},
        {"epilog", "<a/> <!--x--> <?p?>\r\n", ParseOptions()},
        {"failure: mismatched tag", "<a>\n<b>\n</a>", ParseOptions()},
        {"failure: invalid character", "<a>x\n\xC3\x28</a>", ParseOptions()},
        {"failure: cut in a tag", "<a>\n<b x='1'", ParseOptions()},
        {"failure: cut in a character", "<a>\n\xE2\x82", ParseOptions()},
        {"failure: cut in cdata", "<a><![CDATA[x\n", ParseOptions()},
        {"failure: no element", "<?xml version='1.0'?>\n", ParseOptions()},
        {"failure: duplicate attribute", "<a\nx='1'\nx='2'/>", ParseOptions()},
        {"failure: junk after", "<a/>\n<b/>", ParseOptions()},
        {"failure: undefined entity", "<a>\n&nope;</a>", ParseOptions()},
    };
}

void expectSame(const ParseResult& whole, const ParseResult& split, const std::string& how) {
    SCOPED_TRACE(how);
    EXPECT_EQ(joinEvents(split.events), joinEvents(whole.events));
    EXPECT_EQ(split.ok, whole.ok);
    EXPECT_EQ(split.code, whole.code);
    if (!whole.ok) {
        EXPECT_EQ(split.line, whole.line);
        EXPECT_EQ(split.column, whole.column);
        EXPECT_EQ(split.byteIndex, whole.byteIndex);
    }
}

}  // namespace

TEST(XmlSplitTest, EveryPieceSizeGivesTheSameEvents) {
    for (const SplitCase& c : splitCases()) {
        SCOPED_TRACE(c.label);
        ParseResult whole = parseDoc(c.doc, 0, c.options);
        for (size_t chunk = 1; chunk <= c.doc.size(); chunk++) {
            expectSame(whole, parseDoc(c.doc, chunk, c.options), "chunk " + std::to_string(chunk));
            ParseOptions own = c.options;
            own.ownBuffer = true;
            expectSame(whole, parseDoc(c.doc, chunk, own),
                       "own buffer, chunk " + std::to_string(chunk));
        }
    }
}

TEST(XmlSplitTest, TagsAcrossBlockBoundaries) {
    for (size_t block : {1024u, 4096u}) {
        for (size_t before : {block - 5, block - 1, block, block + 1}) {
            std::string doc = "<root>" + std::string(before - 6, 'x') +
                              "<element-with-a-long-name attribute='value &amp; more'>t"
                              "</element-with-a-long-name></root>";
            ParseResult whole = parseDoc(doc);
            ASSERT_TRUE(whole.ok);
            for (size_t chunk : {block, block - 1, block + 1, size_t(7), size_t(1000)}) {
                expectSame(whole, parseDoc(doc, chunk), "chunk " + std::to_string(chunk));
                ParseOptions own;
                own.ownBuffer = true;
                expectSame(whole, parseDoc(doc, chunk, own), "own, chunk " + std::to_string(chunk));
            }
        }
    }
}

TEST(XmlSplitTest, UnevenPiecesGiveTheSameEvents) {
    const std::string doc =
        "<?xml version='1.0'?><!DOCTYPE a [<!ENTITY e 'v'>]><a x='&e;'>t\r\n&e;"
        "<![CDATA[c]]]]><b/>\xC3\xA9</a>\r\n";
    ParseResult whole = parseDoc(doc);
    for (size_t cut1 = 0; cut1 <= doc.size(); cut1++) {
        for (size_t cut2 = cut1; cut2 <= doc.size(); cut2 += 3) {
            std::vector<std::string> pieces = {doc.substr(0, cut1), doc.substr(cut1, cut2 - cut1),
                                               doc.substr(cut2), ""};
            expectSame(whole, parsePieces(pieces),
                       "cuts " + std::to_string(cut1) + "," + std::to_string(cut2));
        }
    }
}
