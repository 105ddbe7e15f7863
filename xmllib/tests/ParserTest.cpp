// The validating parser's reading: prolog, declarations, content, tokens,
// references and attribute validation, as tables of input, tree and last
// message; the message table in both forms; the environment fallback;
// repeated loads and the error report.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "xmllib/XmlEnvironment.h"
#include "xmllib/tests/XmlTestSupport.h"

using xmltest::XmlFixture;

namespace {

struct CaseT {
    const char* what;
    std::string input;
    const char* tree;  // dump of the root
    int errors;
    const char* last;  // the last message ("" for none)
};

class ParserTest : public XmlFixture {
protected:
    void TearDown() override {
        xml_SetEnvironmentLookup(nullptr);
        xml_SetManagerFormer(nullptr);
        XmlFixture::TearDown();
    }

    void expectCases(const std::vector<CaseT>& cases) {
        for (const CaseT& c : cases) {
            Document* d = xmltest::load(c.input);
            EXPECT_EQ(c.tree, xmltest::dump(d->getRoot())) << c.what;
            EXPECT_EQ(c.errors, xmltest::errorsOf(d)) << c.what;
            EXPECT_EQ(c.last, xmltest::lastError()) << c.what;
        }
    }
};

std::string doctype(const std::string& subset) { return "<!DOCTYPE a [" + subset + "]>"; }

}  // namespace

TEST_F(ParserTest, DocumentsAndContent) {
    expectCases({
        {"empty input", "", "-", 0, ""},
        {"names fold to upper case, nothing validated", "<a><b/><b x='1'></b></a>",
         "A(B B[X=1])", 0, ""},
        {"whitespace folds and trims", "<a> x   y </a>", "A(\"x y\")", 0, ""},
        {"whitespace-only text is dropped", "<a>\n  <b/>\n  </a>", "A(B)", 0, ""},
        {"EMPTY needs no end tag; its end tag closes the parent",
         doctype("<!ELEMENT a (#PCDATA|br)*><!ELEMENT br EMPTY>") + "<a>x<br>y</br>z</a>",
         "A(\"x\" BR \"y\")", 1, "Close tag mismatch: BR instead of A"},
        {"end tag of the parent closes the child", "<a><b></a>", "A(B)", 1,
         "Close tag mismatch: A instead of B"},
        {"input ending inside open elements", "<a><b>text", "A(B(\"text\"))", 0, ""},
        // The text after it is read as a trailing item of the open element.
        {"stray ?> inside markup ends content", "<a><b =?>text</b><c/></a>", "A(B(\"text\"))", 2,
         "Bad token in element content: -7"},
        {"end tag before any start tag never pops the document's context",
         "</x><!-- c --><a/>", "<!-- c -->", 2, "Close tag mismatch: X instead of "},
        {"comment, PI and CDATA", "<a><!-- c1 --><?pi  d ?><![CDATA[ <x>&amp; ]]></a>",
         "A(<!-- c1 --> <?PI   d ?> <[ <x>&amp; ]>)", 0, ""},
        {"-- inside a comment is text", "<a><!--x--y--></a>", "A(<!--x--y-->)", 0, ""},
        {"bad comment start", "<a><!-x>", "A(!X)", 1, "Bad comment start syntax"},
        {"<![CDA and another letter is a declaration", "<a><![CDAx>", "A(!X)", 0, ""},
        {"NUL where a token begins ends content", std::string("<a>\0<b/></a>", 12), "A", 0, ""},
        {"NUL inside text is dropped", std::string("<a>x\0y</a>", 10), "A(\"xy\")", 0, ""},
        {"blank after < begins the name", "<a>< b/></a>", "A( B)", 1,
         "Bad character ' ' when scanning element tag"},
        {"start tag with a stray =", "<a x='1' =><b/></a>", "A[X=1]", 2,
         "Bad token in element content: 62"},
        {"end tag without >", "<a></a x>", "A", 1, "Expected: >"},
        {"nesting", "<a><a><a><a></a></a></a></a>", "A(A(A(A)))", 0, ""},
        {"unterminated attribute", "<a x='1>", "A[X=1>]", 2, "Expected: tag end got \xFF(-1)"},
        {"< in an attribute value", "<a x='1<2'/>", "A[X=12]", 1, "Illegal character in string <"},
        {"markup character inside a tag", "<a @/>", "A", 1, "Unknown token inside tag <A>"},
        {"name starting with a digit", "<a><1b/></a>", "A(1B)", 1,
         "Bad character '1' when scanning element tag"},
    });
}

TEST_F(ParserTest, PrologAndDocumentType) {
    Document* d = xmltest::load("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a/>");
    ASSERT_NE(nullptr, d->getXML());
    EXPECT_STREQ("XML", d->getXML()->getTagName());
    EXPECT_STREQ("1.0", d->getXML()->getAttribute("VERSION"));
    EXPECT_STREQ("UTF-8", d->getXML()->getAttribute("ENCODING"));
    EXPECT_EQ("A", xmltest::dump(d->getRoot()));
    EXPECT_EQ(0, xmltest::errorsOf(d));

    d = xmltest::load("<?xml version='1.0' rmd='all'?><a/>");
    EXPECT_STREQ("ALL", d->getXML()->getAttribute("RMD"));
    EXPECT_EQ(0, xmltest::errorsOf(d));
    d = xmltest::load("<?xml version='1.0' rmd='some'?><a/>");
    EXPECT_EQ("Attribute value mismatch SOME", xmltest::lastError());
    d = xmltest::load("<?xml version='1.0' standalone='yes'?><a/>");
    EXPECT_LE(1, xmltest::errorsOf(d));

    // Another first instruction is taken as the declaration; its attribute
    // is not defined there and its value is left unread.
    d = xmltest::load("<?xml-stylesheet href='s.css'?><a/>");
    ASSERT_NE(nullptr, d->getXML());
    EXPECT_STREQ("XML-STYLESHEET", d->getXML()->getTagName());
    EXPECT_EQ(3, xmltest::errorsOf(d));
    EXPECT_EQ(nullptr, d->getRoot());

    d = xmltest::load("<!DOCTYPE a SYSTEM \"a.dtd\"><a><b/></a>");
    EXPECT_STREQ("A", d->getName());
    EXPECT_STREQ("a.dtd", d->getURL());
    ASSERT_NE(nullptr, d->DTD);
    EXPECT_STREQ("", d->DTD->getTagName());
    EXPECT_EQ(Element::ELT_META, d->DTD->getType());
    EXPECT_EQ("A(B)", xmltest::dump(d->getRoot()));
    EXPECT_EQ(0, xmltest::errorsOf(d));

    d = xmltest::load("<!DOCTYPE a PUBLIC \"-//x//y\"><a/>");
    EXPECT_STREQ("-//x//y", d->getId());
    EXPECT_EQ(nullptr, d->getURL());
    EXPECT_EQ(0, xmltest::errorsOf(d));

    // PUBLIC takes one literal: the second is read as tokens, no content.
    d = xmltest::load("<!DOCTYPE a PUBLIC \"-//x//y\" \"a.dtd\"><a/>");
    EXPECT_EQ(nullptr, d->getRoot());
    EXPECT_EQ(2, xmltest::errorsOf(d));

    // Items after the root are read; the document keeps only the root.
    d = xmltest::load("<a/><!-- after --><?pi x?> text");
    EXPECT_EQ("A", xmltest::dump(d->getRoot()));
    EXPECT_EQ(0, xmltest::errorsOf(d));

    d = xmltest::load(doctype("<!ELEMENT a EMPTY><!-- c --><?pi x?>") + "<a/>");
    EXPECT_EQ("A", xmltest::dump(d->getRoot()));
    EXPECT_EQ(0, xmltest::errorsOf(d));
    EXPECT_NE(nullptr, d->findElementDecl(Name::view("A")));

    d = xmltest::load("<!DOCTYPE a [<!ELEMENT a EMPTY><a/>");
    EXPECT_EQ(3, xmltest::errorsOf(d));
    // What follows an unknown keyword is read on as the subset's tokens.
    d = xmltest::load("<!DOCTYPE a [<!FOO a>]><a/>");
    EXPECT_EQ(2, xmltest::errorsOf(d));
}

TEST_F(ParserTest, TokensAndReferences) {
    expectCases({
        {"built-in entity; names keep their case", "<a>&amp;&AMP;x</a>", "A(\"&x\")", 1,
         "Missing entity AMP"},
        {"built-ins", "<a>&lt;b&gt;&quot;&apos;&nbsp;</a>", "A(\"<b>\"'\xC2\xA0\")", 0, ""},
        {"character references to ; with any number of digits",
         "<a>&#65;&#x0041;&#x41;B&#256;&#xe9;&#x10FFFF;</a>",
         "A(\"AAAB\xC4\x80\xC3\xA9\xF4\x8F\xBF\xBF\")", 0, ""},
        {"zero, a surrogate, beyond U+10FFFF, overflow: nothing",
         "<a>&#0;x&#xD800;y&#x110000;z&#99999999999999999999;w</a>", "A(\"xyzw\")", 4,
         "Bad character reference syntax"},
        {"char ref without ; keeps the next character", "<a>&#65 b&#x;c</a>", "A(\" bc\")", 2,
         "Bad character reference syntax"},
        {"entity ref without ;", "<a>&amp b</a>", "A(\"& b\")", 1, "Entity reference syntax error amp"},
        {"missing entity is empty, then silent", "<a>&e;x&e;</a>", "A(\"x\")", 1, "Missing entity e"},
        {"entity text is read as input", doctype("<!ENTITY e 'a<b/>c'>") + "<a>&e;</a>",
         "A(\"a\" B \"c\")", 0, ""},
        {"entity text folds like text", doctype("<!ENTITY e ' p   q '>") + "<a>x&e;y</a>",
         "A(\"x p q y\")", 0, ""},
        {"a quote inside an entity does not end the value",
         doctype("<!ENTITY q 'x\"y'>") + "<a v=\"&q;z\"/>", "A[V=x\"yz]", 0, ""},
        {"parameter entity between declarations",
         doctype("<!ENTITY % d '<!ELEMENT a (b)><!ELEMENT b EMPTY>'>%d;") + "<a><b/></a>",
         "A(B)", 0, ""},
        {"one-character parameter entity before )",
         doctype("<!ENTITY % x 'b'><!ELEMENT a (%x;)><!ELEMENT b EMPTY>") + "<a><b/></a>", "A(B)",
         0, ""},
        {"one-character parameter entity as )",
         doctype("<!ENTITY % x ')'><!ELEMENT a (b%x;><!ELEMENT b EMPTY>") + "<a><b/></a>", "A(B)",
         0, ""},
        {"general reference in an entity value is kept, replaced on use",
         doctype("<!ENTITY a 'x&b;y'><!ENTITY b 'B'>") + "<a>&a;</a>", "A(\"xBy\")", 0, ""},
        {"parameter reference in an entity value is replaced",
         doctype("<!ENTITY % p 'q'><!ENTITY a 'x%p;y'>") + "<a>&a;</a>", "A(\"xqy\")", 0, ""},
        {"entity declared twice: the first stays in force",
         doctype("<!ENTITY a 'x'><!ENTITY a 'y'>") + "<a>&a;</a>", "A(\"x\")", 1,
         "Entity <a> already defined, using new definition."},
        {"parameter entity used with &", doctype("<!ENTITY % p 'xy'>") + "<a>&p;</a>",
         "A(\"xy\")", 1, "Bad usage for entity p"},
        {"external entity with NDATA of an undeclared notation",
         doctype("<!ENTITY e SYSTEM 'e.gif' NDATA gif>") + "<a/>", "A", 0, ""},
    });
    // The long name and value are whole.
    Document* d = xmltest::load("<" + std::string(9000, 'n') + " " + std::string(9000, 'x') +
                                "='" + std::string(20000, 'v') + "'>" + std::string(20000, 't') +
                                "</" + std::string(9000, 'n') + ">");
    ASSERT_NE(nullptr, d->getRoot());
    EXPECT_EQ(std::string(9000, 'N'), d->getRoot()->getTagName());
    EXPECT_EQ(std::string(20000, 'v'), d->getRoot()->getAttribute(std::string(9000, 'x').c_str()));
    EXPECT_EQ(0, xmltest::errorsOf(d));
    // Text comes in chunks of 8192.
    EXPECT_EQ(3, d->getRoot()->numElements());
}

TEST_F(ParserTest, DeclarationsAndAttributes) {
    const std::string ids =
        "<!ELEMENT a (b*)><!ELEMENT b EMPTY>"
        "<!ATTLIST b id ID #IMPLIED r IDREF #IMPLIED rs IDREFS #IMPLIED>";
    expectCases({
        {"ATTLIST before ELEMENT",
         doctype("<!ATTLIST a x CDATA #IMPLIED><!ELEMENT a EMPTY>") + "<a x='1'/>", "A", 4,
         "Bad character '1' when scanning name"},
        {"the later of two definitions validates",
         doctype("<!ELEMENT a EMPTY><!ATTLIST a x (p|q) #IMPLIED x CDATA #IMPLIED>") +
             "<a x='zz'/>",
         "A[X=zz]", 0, ""},
        {"enumeration values fold",
         doctype("<!ELEMENT a EMPTY><!ATTLIST a x (yes|no) 'yes'>") + "<a x='no'/>", "A[X=NO]", 0,
         ""},
        {"enumeration mismatch is stored",
         doctype("<!ELEMENT a EMPTY><!ATTLIST a x (yes|no) 'yes'>") + "<a x='maybe'/>",
         "A[X=MAYBE]", 1, "Attribute value mismatch MAYBE"},
        {"enumeration values beginning with digits",
         doctype("<!ELEMENT a EMPTY><!ATTLIST a x (1|2b) #IMPLIED>") + "<a x='2b'/>", "A[X=2B]",
         0, ""},
        {"ID, forward IDREF, IDREFS with blanks",
         doctype(ids) + "<a><b r='y' id='x'/><b id='y' rs='x   y'/></a>",
         "A(B[ID=x,R=y] B[ID=y,RS=x y])", 0, ""},
        {"long name lists and references keep every attribute its own name",
         doctype(ids) + "<a><b id='x' rs='x x x x x x x x x x x'/><b id='y' r='x' rs='y x'/></a>",
         "A(B[ID=x,RS=x x x x x x x x x x x] B[ID=y,R=x,RS=y x])", 0, ""},
        {"many references inside values",
         doctype("<!ELEMENT a EMPTY><!ENTITY e 'E'>"
                 "<!ATTLIST a p CDATA #IMPLIED q NMTOKENS #IMPLIED z CDATA #IMPLIED>") +
             "<a p='&e;&e;&amp;&e;&e;&e;&lt;' q='t1 t2 t3 t4 t5 t6 t7 t8 t9' z='&e;'/>",
         "A[P=EE&EEE<,Q=T1 T2 T3 T4 T5 T6 T7 T8 T9,Z=E]", 0, ""},
        {"ID used twice", doctype(ids) + "<a><b id='x'/><b id='x'/></a>",
         "A(B[ID=x] B[ID=x])", 1, "ID ID is already used on element B"},
        {"IDREF never found", doctype(ids) + "<a><b r='nope'/><b id='x'/></a>",
         "A(B[R=nope] B[ID=x])", 1, "Couldn't find element with ID "},
        {"ENTITIES naming an undeclared entity",
         doctype("<!ELEMENT a EMPTY><!ATTLIST a e ENTITIES #IMPLIED>"
                 "<!NOTATION gif SYSTEM 'gif'><!ENTITY k SYSTEM 'k.gif' NDATA gif>") +
             "<a e='k zz'/>",
         "A[E=k zz]", 1, "Couldn't find entity zz"},
        {"missing #REQUIRED, #FIXED and defaults are not applied",
         doctype("<!ELEMENT a EMPTY><!ATTLIST a x CDATA #REQUIRED y CDATA #FIXED 'f' z CDATA "
                 "'d'>") +
             "<a y='g'/>",
         "A[Y=g]", 0, ""},
        {"NMTOKEN(S) fold and join",
         doctype("<!ELEMENT a EMPTY><!ATTLIST a n NMTOKENS #IMPLIED m NMTOKEN #IMPLIED>") +
             "<a n=' 1a  b-c ' m='x.y'/>",
         "A[M=X.Y,N=1A B-C]", 0, ""},
        {"NOTATION type",
         doctype("<!NOTATION gif SYSTEM 'gif'><!ELEMENT a EMPTY>"
                 "<!ATTLIST a n NOTATION (gif|png) #IMPLIED>") +
             "<a n='gif'/>",
         "A[N=GIF]", 1, "Notation not declared PNG"},
        {"undeclared attribute of a declared element",
         doctype("<!ELEMENT a EMPTY>") + "<a x='1'/>", "A", 3,
         "Bad character '1' when scanning name"},
        {"default missing", doctype("<!ELEMENT a EMPTY><!ATTLIST a y CDATA>") + "<a/>", "A", 1,
         "Expected default for attdef Y"},
        {"unknown attribute type", doctype("<!ELEMENT a EMPTY><!ATTLIST a x FOO #IMPLIED>") + "<a/>",
         "A", 1, "Unknown token in attlist declaration -4"},
        {"element declared twice: the first stays",
         doctype("<!ELEMENT a EMPTY><!ELEMENT a (b)>") + "<a/>", "A", 1,
         "Element already declared A"},
        {"notation declared twice, notation without SYSTEM",
         doctype("<!NOTATION n SYSTEM 'x'><!NOTATION n PUBLIC 'y'><!NOTATION m FOO 'z'>") + "<a/>",
         "A", 2, "SYSTEM or PUBLIC"},
        {"entity without value", doctype("<!ENTITY e>") + "<a/>", "A", 1,
         "Expected String or SYSTEM"},
        {"ELEMENT without name", doctype("<!ELEMENT>") + "<a/>", "A", 1, "Expected element name"},
        {"ENTITY without name", doctype("<!ENTITY>") + "<a/>", "A", 1, "Expected: Entity name"},
        {"content validated", doctype("<!ELEMENT a (b,c)><!ELEMENT b EMPTY><!ELEMENT c EMPTY>") +
                                  "<a><b/></a>",
         "A(B)", 1, "Content mismatch, stopped at state 1"},
        {"text where no text is allowed",
         doctype("<!ELEMENT a (b)><!ELEMENT b EMPTY>") + "<a>x<b/></a>", "A(\"x\" B)", 1,
         "Unknown element <PCDATA> in content <A>"},
    });
}

namespace {

// Collects every message formed through a manager as "CODE|default text|first argument".
std::vector<std::string> g_formed;

std::string formForTest(ngi_InteractionManagerI*, unsigned long code, const char* record,
                        const XmlArgT* args, size_t n) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%lX", code);
    std::string first;
    if (n > 0) first = args[0].kind == 's' ? args[0].s : std::to_string(args[0].i);
    g_formed.push_back(std::string(hex) + "|" + MessageText(record) + "|" + first);
    return g_formed.back();
}

}  // namespace

// Each message in the form without an interaction manager (when it is the
// last message of the load) and as formed through the manager's string
// manager from its code, default text and arguments.
TEST_F(ParserTest, MessagesInBothForms) {
    struct MsgCaseT {
        std::string input;
        const char* plain;  // null: not the last message
        const char* managed;
    };
    const MsgCaseT cases[] = {
        {"<a x='<'/>", "Illegal character in string <",
         "E0770002|Illegal character in string %1$c|60"},
        {doctype("<!NOTATION n SYSTEM 'x'><!NOTATION n SYSTEM 'x'>") + "<a/>",
         "Notation already declared N", "E0770003|Notation already declared %1$s|N"},
        {doctype("<!FOO>") + "<a/>", nullptr, "E0770004|Unknown DTD keyword %1$s|FOO"},
        {"<a @/>", "Unknown token inside tag <A>", "E0770005|Unknown token inside tag <%1$s>|A"},
        {"<a><!-x>", "Bad comment start syntax", "E0770006|Incorrect comment start syntax|"},
        {doctype("<!ENTITY % p 'xy'>") + "<a>&p;</a>", "Bad usage for entity p",
         "E0770007|Incorrect usage for entity %1$s|p"},
        {"<a><1/></a>", "Bad character '1' when scanning element tag",
         "E0770008|Incorrect character '%1$c' when scanning %2$s|49"},
        {"<a>&amp b</a>", "Entity reference syntax error amp",
         "E0770009|Entity reference syntax error %1$s|amp"},
        {doctype("<!ENTITY a 'x'><!ENTITY a 'y'>") + "<a/>",
         "Entity <a> already defined, using new definition.",
         "E077000A|Entity <%1$s> already defined, using new definition.|a"},
        {"<a>&e;</a>", "Missing entity e", "E077000B|Missing entity %1$s|e"},
        {"<a></a x>", "Expected: >", "E077000C|Expected: %1$s|>"},
        {"<!DOCTYPE a [] x><a/>", nullptr, "E077000E|Expected >|"},
        {"<!DOCTYPE a [<!ELEMENT a EMPTY", nullptr, "E077000E|Expected >|"},
        {doctype("<!ENTITY e 'x' y>") + "<a/>", nullptr, "E077000F|Expected > got %1$c|-4"},
        {"<a x='1' =>", nullptr, "E0770010|Expected: tag end got %1$c(%2$d)|61"},
        {doctype("<!ENTITY>") + "<a/>", "Expected: Entity name", "E0770011|Expected: Entity name|"},
        {doctype("<!ELEMENT a EMPTY><!ELEMENT a ANY>") + "<a/>", "Element already declared A",
         "E0770012|Element already declared %1$s|A"},
        {doctype("<!ATTLIST a x CDATA #IMPLIED>") + "<a/>", "Element not declared yet A",
         "E0770013|Element not declared yet %1$s|A"},
        {doctype("<!ELEMENT a (b)>") + "<a></a>", "Content mismatch, stopped at state 0",
         "E0770014|Content mismatch, stopped at state %1$d|0"},
        {"<a><b></a>", "Close tag mismatch: A instead of B",
         "E0770015|Close tag mismatch: %1$s instead of %2$s|A"},
        {"<a =>", "Bad token in element content: 62",
         "E0770016|Incorrect token in element content: %1$d|62"},
        {"<a>&#65</a>", "Bad character reference syntax",
         "E0770017|Incorrect character reference syntax|"},
        {"<a x='1", nullptr, "E0770018|Unterminated string|"},
        {"<?xml version='1.0' ?? ><a/>", nullptr, "E0770019|Expected: PI end|"},
        {doctype("<!ENTITY e>") + "<a/>", "Expected String or SYSTEM",
         "E077001A|Expected String or SYSTEM|"},
        {doctype("<!NOTATION m FOO 'z'>") + "<a/>", "SYSTEM or PUBLIC", "E077001B|SYSTEM or PUBLIC|"},
        {doctype("<!ELEMENT>") + "<a/>", "Expected element name", "E077001C|Expected element name|"},
        {doctype("<!ELEMENT a EMPTY><!ATTLIST a e ENTITY #IMPLIED>") + "<a e='z'/>",
         "Couldn't find entity z", "E0770032|Couldn't find entity %1$s|z"},
        {doctype("<!ELEMENT a (b*)><!ELEMENT b EMPTY><!ATTLIST b i ID #IMPLIED>") +
             "<a><b i='x'/><b i='x'/></a>",
         "ID I is already used on element B", "E0770033|ID %S is already used on element %1$S|I"},
        {doctype("<!ELEMENT a EMPTY><!ATTLIST a x (p|q) #IMPLIED>") + "<a x='r'/>",
         "Attribute value mismatch R", "E0770034|Attribute value mismatch %1$s|R"},
        {doctype("<!ELEMENT a EMPTY><!ATTLIST a r IDREF #IMPLIED>") + "<a r='x'/>",
         "Couldn't find element with ID ", "E0770035|Couldn't find element with ID |"},
        {doctype("<!ELEMENT a FOO>") + "<a/>", "Unknown token in element decl -4\xFC",
         "E0770064|Unknown token in element decl %1$d%2$c|-4"},
        {doctype("<!ELEMENT a EMPTY><!ATTLIST a n NOTATION (png) #IMPLIED>") + "<a/>",
         "Notation not declared PNG", "E0770065|Notation not declared %1$s|PNG"},
        {doctype("<!ELEMENT a EMPTY><!ATTLIST a x FOO #IMPLIED>") + "<a/>",
         "Unknown token in attlist declaration -4",
         "E0770066|Unknown token in attlist declaration %1$d|-4"},
        {doctype("<!ELEMENT a EMPTY><!ATTLIST a y CDATA>") + "<a/>", "Expected default for attdef Y",
         "E0770067|Expected default for attdef %1$s|Y"},
        {doctype("<!ELEMENT a EMPTY>") + "<a x='1'/>", nullptr,
         "E0770068|Illegal attribute name %1$s|X"},
    };
    int manager = 0;
    for (const MsgCaseT& c : cases) {
        xml_SetManagerFormer(nullptr);
        xmltest::load(c.input);
        if (c.plain != nullptr) {
            EXPECT_EQ(c.plain, xmltest::lastError()) << c.input;
        }
        g_formed.clear();
        xml_SetManagerFormer(&formForTest);
        xmltest::load(c.input, reinterpret_cast<ngi_InteractionManagerI*>(&manager));
        EXPECT_NE(g_formed.end(), std::find(g_formed.begin(), g_formed.end(), c.managed))
            << c.input << "\n"
            << ::testing::PrintToString(g_formed);
    }
    // The messages without a code are passed unchanged in both forms; after a
    // document type declaration a missing ">" has its own text.
    xml_SetManagerFormer(&formForTest);
    xmltest::load("<!DOCTYPE a [<!ELEMENT a EMPTY>", reinterpret_cast<ngi_InteractionManagerI*>(&manager));
    EXPECT_EQ("E077000E|Expected >|", xmltest::lastError());
    xml_SetManagerFormer(nullptr);
    xmltest::load("<!DOCTYPE a [<!ELEMENT a EMPTY>");
    EXPECT_EQ("Expected: >", xmltest::lastError());
    // Without a former installed, a manager's message is its default text
    // with the arguments filled in.
    xmltest::load("<a>&e;</a>", reinterpret_cast<ngi_InteractionManagerI*>(&manager));
    EXPECT_EQ("Missing entity e", xmltest::lastError());
}

TEST_F(ParserTest, UndeclaredEntitiesComeOnlyFromTheAllowList) {
    struct EnvT {
        static bool lookup(const char* name, std::string& value) {
            static int calls = 0;
            ++calls;
            if (strcasecmp(name, "ComputerName") == 0) {
                value = "host-" + std::to_string(calls);
                return true;
            }
            if (strcasecmp(name, "UploadPassword") == 0) {
                value = "secret";
                return true;
            }
            return false;
        }
    };
    xml_SetEnvironmentLookup(&EnvT::lookup);
    // The second reference finds the entity made by the first.
    Document* d = xmltest::load("<a>&ComputerName; &ComputerName;</a>");
    const std::string host = d->getRoot()->getText();
    EXPECT_EQ(0, xmltest::errorsOf(d));
    ASSERT_EQ(0u, host.find("host-"));
    EXPECT_EQ(host.substr(0, host.size() / 2), host.substr(host.size() / 2 + 1));
    // Any case, as the environment compares names.
    d = xmltest::load("<a>&computername;</a>");
    EXPECT_EQ(0, xmltest::errorsOf(d));
    // A secret never reaches the tree.
    d = xmltest::load("<a v='&UploadPassword;'>&UploadPassword;x</a>");
    EXPECT_EQ("A[V=](\"x\")", xmltest::dump(d->getRoot()));
    EXPECT_EQ("Missing entity UploadPassword", xmltest::lastError());
    EXPECT_EQ(1, xmltest::errorsOf(d));
    // Without a lookup nothing comes from the environment.
    xml_SetEnvironmentLookup(nullptr);
    d = xmltest::load("<a>&ComputerName;</a>");
    EXPECT_EQ("A", xmltest::dump(d->getRoot()));
    EXPECT_EQ("Missing entity ComputerName", xmltest::lastError());
}

TEST_F(ParserTest, ASecondLoadShowsNoErrorOfTheFirst) {
    Document* d = xmltest::load("<a><b></a>");
    EXPECT_NE("", xmltest::lastError());
    std::istringstream clean("<a><b/></a>");
    d->load(clean, nullptr);
    EXPECT_EQ("", xmltest::lastError());
    EXPECT_EQ(nullptr, Parser::ee);
    EXPECT_EQ(0, xmltest::errorsOf(d));
    EXPECT_EQ("A(B)", xmltest::dump(d->getRoot()));
    // And a load from a URL reads nothing.
    d->load(URL(), nullptr);
    EXPECT_EQ(nullptr, d->getRoot());
    EXPECT_EQ(0, xmltest::errorsOf(d));
}

TEST_F(ParserTest, TheReportNamesThePlaceAndTheOpenElements) {
    Document* d = xmltest::load("<a>\n<b>\n<c></x>");
    ASSERT_NE(nullptr, Parser::ee);
    std::ostringstream out;
    d->reportError(Parser::ee, out);
    EXPECT_EQ("Error: Parsing(3,7)\nContext:  - <A> - <> - <B>\n"
              "Close tag mismatch: X instead of C\n",
              out.str());
}
