// The entity-reference hook: its four kinds of answer in content and in
// attribute values, who owns its texts, and the bounds on expansion.
// Ownership faults (a text freed twice, freed when the hook keeps it, or
// never freed) are caught by the address sanitizer these tests run under.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>

#include "common/xmlparse/tests/ParseTestSupport.h"

using namespace xmlparsetest;

namespace {

// What the hook answers for one entity name.
struct Answer {
    int result;
    const char* text;  // copied with malloc; null leaves *value null
    int length;        // -1: the text's length
};

std::map<std::string, Answer> g_answers;
std::vector<std::string> g_calls;
char* g_keptText = nullptr;  // a text the hook keeps (result > 0)

int tableHook(XML_Parser, int inAttr, const XML_Char* name, XML_Char** value, int* length) {
    g_calls.push_back(std::string(inAttr ? "attr:" : "content:") + name);
    EXPECT_EQ(*value, nullptr);
    EXPECT_EQ(*length, 0);
    auto it = g_answers.find(name);
    if (it == g_answers.end()) return -1;
    const Answer& a = it->second;
    if (a.text) {
        *value = strdup(a.text);
        *length = a.length < 0 ? static_cast<int>(strlen(a.text)) : a.length;
    }
    if (a.result > 0) g_keptText = *value;
    return a.result;
}

ParseResult parseWithAnswers(const std::string& doc, std::map<std::string, Answer> answers,
                             ParseOptions options = ParseOptions()) {
    g_answers = std::move(answers);
    g_calls.clear();
    g_keptText = nullptr;
    options.hook = tableHook;
    ParseResult r = parseDoc(doc, 0, options);
    free(g_keptText);  // still the hook's: the parser must not have freed it
    g_keptText = nullptr;
    return r;
}

}  // namespace

TEST(XmlEntityHookTest, TextUsedAsItStands) {
    ParseResult r = parseWithAnswers("<a v='x&e;y'>&e;</a>", {{"e", {0, "<b>", -1}}});
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(joinEvents(r.events), "S:a v=x<b>y\nT:<b>\nE:a\n");
    EXPECT_EQ(joinEvents(g_calls), "attr:e\ncontent:e\n");
}

TEST(XmlEntityHookTest, TextParsedInPlaceOfTheReference) {
    ParseResult r = parseWithAnswers("<a>1&e;2</a>", {{"e", {-1, "<b x='&amp;'>t&amp;</b>", -1}}});
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(joinEvents(r.events), "S:a\nT:1\nS:b x=&\nT:t&\nE:b\nT:2\nE:a\n");
    // References inside the hook's text reach the hook too.
    EXPECT_EQ(joinEvents(g_calls), "content:e\nattr:amp\ncontent:amp\n");
}

TEST(XmlEntityHookTest, ParsedTextMustBeBalanced) {
    EXPECT_EQ(parseWithAnswers("<a>&e;</a>", {{"e", {-1, "<b>", -1}}}).code,
              XML_ERROR_ASYNC_ENTITY);
    EXPECT_EQ(parseWithAnswers("<a>&e;</a>", {{"e", {-1, "</a>", -1}}}).code,
              XML_ERROR_ASYNC_ENTITY);
    // A lone ampersand is a cut-off reference.
    EXPECT_EQ(parseWithAnswers("<a>&e;</a>", {{"e", {-1, "&", -1}}}).code,
              XML_ERROR_UNCLOSED_TOKEN);
}

TEST(XmlEntityHookTest, NoTextFallsBackToTheParser) {
    ParseResult r = parseWithAnswers("<a v='&amp;'>&amp;</a>", {{"amp", {-1, nullptr, 0}}});
    EXPECT_EQ(joinEvents(r.events), "S:a v=&\nT:&\nE:a\n");
    // A text with length 0 is freed and the parser's own handling follows.
    r = parseWithAnswers("<a>&amp;</a>", {{"amp", {-1, "ignored", 0}}});
    EXPECT_EQ(joinEvents(r.events), "S:a\nT:&\nE:a\n");
    r = parseWithAnswers("<a>&nowhere;</a>", {{"nowhere", {-1, nullptr, 0}}});
    EXPECT_EQ(r.code, XML_ERROR_UNDEFINED_ENTITY);
}

TEST(XmlEntityHookTest, PositiveAnswerFailsTheParse) {
    ParseResult r = parseWithAnswers("<a>\n\n x&e;</a>", {{"e", {7, "kept by the hook", -1}}});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.code, 7);
    EXPECT_EQ(r.line, 3);
    EXPECT_EQ(r.column, 2);
    // Any positive value is a code, also one beyond the parser's own.
    r = parseWithAnswers("<a x='&e;'/>", {{"e", {1000, nullptr, 0}}});
    EXPECT_EQ(r.code, 1000);
    EXPECT_EQ(r.column, 0);  // a value in a start tag reports the tag
}

TEST(XmlEntityHookTest, NameReturnedAsTheTextIsNotReleased) {
    struct Local {
        static int hook(XML_Parser, int, const XML_Char* name, XML_Char** value, int* length) {
            *value = const_cast<XML_Char*>(name);
            *length = static_cast<int>(strlen(name));
            return 0;
        }
    };
    ParseOptions options;
    options.hook = Local::hook;
    ParseResult r = parseDoc("<a v='[&name;]'>&name;</a>", 0, options);
    EXPECT_EQ(joinEvents(r.events), "S:a v=[name]\nT:name\nE:a\n");
}

TEST(XmlEntityHookTest, CalledForPredefinedAndDeclaredEntities) {
    ParseResult r = parseWithAnswers(
        "<!DOCTYPE a [<!ENTITY d 'in &lt; d &x;'><!ATTLIST a t CDATA '&x;'>]><a>&d;</a>",
        {{"x", {0, "X", -1}}});
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(joinEvents(r.events), "S:a t=X\nT:in < d X\nE:a\n");
    // The default value is read in the prolog, as an attribute value.
    EXPECT_EQ(joinEvents(g_calls), "attr:x\ncontent:d\ncontent:lt\ncontent:x\n");
}

TEST(XmlEntityHookTest, ParsedTextInAValueKeepsEverySpace) {
    ParseResult r =
        parseWithAnswers("<!DOCTYPE a [<!ATTLIST a t NMTOKENS #IMPLIED>]><a t='p &e; q'/>",
                         {{"e", {-1, " x\t\ny  ", -1}}});
    // The outer value still collapses its own space after the text.
    EXPECT_EQ(joinEvents(r.events), "S:a t=p  x  y  q\nE:a\n");
}

TEST(XmlEntityHookTest, TextWithoutDataHandlerGoesToTheDefaultHandler) {
    ParseOptions options;
    options.characterData = false;
    options.defaultHandler = true;
    ParseResult r = parseWithAnswers("<a>&e;</a>", {{"e", {0, "text", -1}}}, options);
    EXPECT_EQ(joinEvents(r.events), "S:a\nD:text\nE:a\n");
}

TEST(XmlEntityHookTest, TextThatIsNotUtf8FailsWithoutBeingReadPastItsLength) {
    EXPECT_EQ(parseWithAnswers("<a>&e;</a>", {{"e", {0, "a\xC3(", -1}}}).code,
              XML_ERROR_INVALID_TOKEN);
    EXPECT_EQ(parseWithAnswers("<a v='&e;'/>", {{"e", {-1, "\xED\xA0\x80", -1}}}).code,
              XML_ERROR_INVALID_TOKEN);
    // Only length bytes count: the cut-off lead byte is outside them.
    ParseResult r = parseWithAnswers("<a>&e;</a>", {{"e", {0, "ok\xC3", 2}}});
    EXPECT_EQ(joinEvents(r.events), "S:a\nT:ok\nE:a\n");
}

TEST(XmlEntityHookTest, HookTextsReferringToThemselvesAreBounded) {
    ParseResult r = parseWithAnswers("<a>&e;</a>", {{"e", {-1, "x&e;", -1}}});
    EXPECT_EQ(r.code, XML_ERROR_RECURSIVE_ENTITY_REF);
    r = parseWithAnswers("<a v='&e;'/>", {{"e", {-1, "x&e;", -1}}});
    EXPECT_EQ(r.code, XML_ERROR_RECURSIVE_ENTITY_REF);
}

namespace {

std::string billionLaughs(const std::string& use) {
    std::string doc = "<!DOCTYPE lolz [<!ENTITY lol 'lol'>";
    for (int i = 1; i <= 9; i++) {
        doc += "<!ENTITY lol" + std::to_string(i) + " '";
        for (int k = 0; k < 10; k++)
            doc += "&lol" + (i == 1 ? std::string() : std::to_string(i - 1)) + ";";
        doc += "'>";
    }
    return doc + "]>" + use;
}

size_t g_textBytes = 0;

void countText(void*, const XML_Char*, int len) { g_textBytes += static_cast<size_t>(len); }

}  // namespace

TEST(XmlEntityHookTest, BillionLaughsFailsInBoundedWork) {
    for (const char* use : {"<lolz>&lol9;</lolz>", "<lolz a='&lol9;'/>",
                            "<!DOCTYPE x [<!ATTLIST lolz a CDATA '&lol9;'>]><lolz/>"}) {
        SCOPED_TRACE(use);
        std::string doc = billionLaughs(use);
        if (doc.find("<!DOCTYPE x") != std::string::npos) {
            // The default value sits in the same internal subset.
            doc = billionLaughs("");
            doc.insert(doc.size() - 2, "<!ATTLIST lolz a CDATA '&lol9;'>");
            doc += "<lolz/>";
        }
        XML_Parser p = XML_ParserCreate(nullptr);
        g_textBytes = 0;
        XML_SetCharacterDataHandler(p, countText);
        EXPECT_EQ(XML_Parse(p, doc.data(), static_cast<int>(doc.size()), 1), 0);
        EXPECT_EQ(XML_GetErrorCode(p), XML_ERROR_RECURSIVE_ENTITY_REF);
        EXPECT_LT(g_textBytes, size_t(16) << 20);
        XML_ParserFree(p);
    }
}

TEST(XmlEntityHookTest, NestingOfEntitiesIsBounded) {
    for (int depth : {60, 70}) {
        std::string doc = "<!DOCTYPE a [<!ENTITY e0 'leaf'>";
        for (int i = 1; i <= depth; i++)
            doc += "<!ENTITY e" + std::to_string(i) + " '&e" + std::to_string(i - 1) + ";'>";
        doc += "]><a>&e" + std::to_string(depth) + ";</a>";
        ParseResult r = parseDoc(doc);
        if (depth < 64) {
            EXPECT_TRUE(r.ok);
            EXPECT_EQ(joinEvents(r.events), "S:a\nT:leaf\nE:a\n");
        } else {
            EXPECT_EQ(r.code, XML_ERROR_RECURSIVE_ENTITY_REF);
        }
    }
}

TEST(XmlEntityHookTest, LargeLegitimateExpansionIsAllowed) {
    // 2000 references to a 1000-byte entity: 2 MB of expansion.
    std::string doc = "<!DOCTYPE a [<!ENTITY k '" + std::string(1000, 'k') + "'>]><a>";
    for (int i = 0; i < 2000; i++) doc += "&k;";
    doc += "</a>";
    XML_Parser p = XML_ParserCreate(nullptr);
    g_textBytes = 0;
    XML_SetCharacterDataHandler(p, countText);
    EXPECT_EQ(XML_Parse(p, doc.data(), static_cast<int>(doc.size()), 1), 1);
    EXPECT_EQ(g_textBytes, size_t(2000) * 1000);
    XML_ParserFree(p);
}
