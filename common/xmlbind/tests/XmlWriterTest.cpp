// The XML writer: layout, escaping, refused names and the sticky failure.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "common/cmnlib/tests/ExpectAssert.h"
#include "common/xmlbind/XmlBindCodes.h"
#include "common/xmlbind/XmlStdioOutputStreamC.h"
#include "common/xmlbind/tests/XmlBindTestUtil.h"

using namespace xmltest;

namespace {

std::string written(XmlDocumentI* doc) {
    StringWriterC out;
    EXPECT_EQ(0, out.saveObject(doc));
    return out.m_text;
}

std::string written(XmlNodeI* node, int depth = 0) {
    StringWriterC out;
    out.depth = depth;
    EXPECT_EQ(0, out.saveObject(node));
    return out.m_text;
}

TEST(XmlWriterTest, WorkedExample) {
    DocC* doc = workedExample();
    EXPECT_EQ(workedExampleText(), written(static_cast<XmlDocumentI*>(doc)));
    delete doc;
}

TEST(XmlWriterTest, DocumentTypeLine) {
    struct {
        const char* m_public;
        const char* m_system;
        const char* m_line;
    } const cases[] = {
        {"", "", "<!DOCTYPE r>\n\n"},
        {"", "http://x/r.dtd", "<!DOCTYPE r SYSTEM \"http://x/r.dtd\">\n\n"},
        {"-//P//EN", "r.dtd", "<!DOCTYPE r PUBLIC \"-//P//EN\" \"r.dtd\">\n\n"},
        {"", "it's.dtd", "<!DOCTYPE r SYSTEM \"it's.dtd\">\n\n"},
    };
    for (const auto& c : cases) {
        DocC doc("r", c.m_public, c.m_system);
        const std::string text = written(static_cast<XmlDocumentI*>(&doc));
        EXPECT_EQ(std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + c.m_line + "<r/>\n",
                  text)
            << c.m_public << " " << c.m_system;
    }
}

TEST(XmlWriterTest, ElementForms) {
    struct {
        const char* m_what;
        XmlNodeI* m_node;
        int m_depth;
        const char* m_text;
    } const cases[] = {
        {"nothing inside", new LeafC("e"), 0, "<e/>\n"},
        {"empty text", new TextElementC("e", ""), 0, "<e></e>\n"},
        {"text", new TextElementC("e", "x y"), 0, "<e>x y</e>\n"},
        {"blanks at both ends, depth 2", new TextElementC("tag", " abc "), 1,
         "\t<tag>\n\t\tabc\n\t</tag>\n"},
        {"blank at the start", new TextElementC("e", " abc"), 0, "<e>\n\tabc</e>\n"},
        {"blank at the end", new TextElementC("e", "abc "), 0, "<e>abc\n</e>\n"},
        {"one blank", new TextElementC("e", " "), 0, "<e>\n\t</e>\n"},
        {"inner blanks kept", new TextElementC("e", "a  b"), 0, "<e>a  b</e>\n"},
    };
    for (const auto& c : cases) {
        if (std::string(c.m_what) == "empty text") {
            // An empty text still closes the start tag.
            StringWriterC out;
            out.startObject(s("e"));
            out.saveText(StringC());
            out.endObject(s("e"));
            EXPECT_EQ(c.m_text, out.m_text) << c.m_what;
        } else {
            EXPECT_EQ(c.m_text, written(c.m_node, c.m_depth)) << c.m_what;
        }
        delete c.m_node;
    }
}

TEST(XmlWriterTest, NestedIndentation) {
    ElementC root("a");
    ElementC* b = new ElementC("b");
    b->addChild(new TextElementC("c", "t"));
    b->addChild(new LeafC("d"));
    root.addChild(b);
    root.addChild(new LeafC("e"));
    EXPECT_EQ("<a>\n\t<b>\n\t\t<c>t</c>\n\t\t<d/>\n\t</b>\n\t<e/>\n</a>\n", written(&root));
}

TEST(XmlWriterTest, EscapingOfTextAndAttributeValues) {
    struct {
        const char* m_what;
        std::string m_in;
        const char* m_text;  // as element text
        const char* m_attr;  // as attribute value
    } const cases[] = {
        {"the five", "&<>\"'", "&amp;&lt;&gt;&quot;&apos;", "&amp;&lt;&gt;&quot;&apos;"},
        {"plain", "abc 123", "abc 123", "abc 123"},
        {"form feed and escape", "a\fb\x1b", "a~b~", "a~b~"},
        {"NUL-free controls", std::string("\x01\x1f", 2), "~~", "~~"},
        {"tab", "a\tb", "a\tb", "a&#9;b"},
        {"line feed", "a\nb", "a\nb", "a&#10;b"},
        {"carriage return", "a\rb", "a&#13;b", "a&#13;b"},
        {"delete and beyond", "\x7f\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80",
         "\x7f\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", "\x7f\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"},
        {"U+FFFE and U+FFFF", "a\xef\xbf\xbe\xef\xbf\xbf", "a~~", "a~~"},
        {"U+FFFD kept", "\xef\xbf\xbd", "\xef\xbf\xbd", "\xef\xbf\xbd"},
        {"encoded surrogate", "a\xed\xa0\x80z", "a~~~z", "a~~~z"},
        {"cut sequence at the end", "a\xe2\x82", "a~~", "a~~"},
        {"overlong form", "\xc0\xbc", "~~", "~~"},
        {"entity-looking text", "&amp;", "&amp;amp;", "&amp;amp;"},
    };
    for (const auto& c : cases) {
        StringWriterC out;
        EXPECT_EQ(c.m_text, str(out.escapeText(raw(c.m_in)))) << c.m_what;
        EXPECT_EQ(c.m_attr, str(out.escapeAttrVal(raw(c.m_in)))) << c.m_what;
    }
}

TEST(XmlWriterTest, EscapeMagicWithOtherCharacters) {
    StringWriterC out;
    const StringC replacements[] = {s("e"), s("[x]")};
    EXPECT_EQ("cafe [x]\t~",
              str(out.escapeMagic(s("caf\xc3\xa9 x\t\x02"), s("\xc3\xa9x"), replacements)));
    const StringC unchanged = s("nothing to do");
    EXPECT_EQ(unchanged.str.obj(),
              out.escapeMagic(unchanged, s("\xc3\xa9x"), replacements).str.obj());
}

TEST(XmlWriterTest, AttributeValuesAreEscapedInTheTag) {
    LeafC leaf("e");
    leaf.setAttr(s("v"), s("a\"b\n<c>\t&"));
    EXPECT_EQ("<e v=\"a&quot;b&#10;&lt;c&gt;&#9;&amp;\"/>\n", written(&leaf));
}

// A node that writes its attributes in an order of its own.
class OrderedNodeC : public LeafC {
public:
    OrderedNodeC() : LeafC("o") {}
    ErrorT saveTo(XmlOutputStreamI* out) override {
        out->saveAttr(s("z"), s("1"));
        out->saveAttr(s("a"), s("2"));
        out->saveAttr(s("z"), s("3"));
        return 0;
    }
};

TEST(XmlWriterTest, AttributesComeInTheOrderOfTheCalls) {
    OrderedNodeC node;
    EXPECT_EQ("<o z=\"1\" a=\"2\" z=\"3\"/>\n", written(&node));
}

TEST(XmlWriterTest, RefusedNamesAndIdentifiers) {
    struct {
        const char* m_what;
        const char* m_root;
        const char* m_public;
        const char* m_system;
        const char* m_child;
        const char* m_attr;
        ErrorT m_expected;
        const char* m_refused;  // must not reach the output
    } const cases[] = {
        {"valid", "r", "-//A B//EN", "x.dtd", "c", "a", 0, ""},
        {"colons and dots", "ns:r", "", "", "a.b-c_d", "x:y", 0, ""},
        {"non-ASCII names", "\xc3\xa9t\xc3\xa9", "", "", "a\xcc\x80", "\xe4\xb8\xad", 0, ""},
        {"markup in an element name", "r", "", "", "c><x", "a", c_errXmlBadName, "c><x"},
        {"blank in an element name", "r", "", "", "c d", "a", c_errXmlBadName, "c d"},
        {"empty element name", "r", "", "", "", "a", c_errXmlBadName, "a="},
        {"digit first", "r", "", "", "1c", "a", c_errXmlBadName, "1c"},
        {"markup in an attribute name", "r", "", "", "c", "a=\"1\" b", c_errXmlBadName, "a="},
        {"combining mark first", "r", "", "",
         "\xcc\x80"
         "a",
         "a", c_errXmlBadName, "\xcc\x80"},
        {"character above U+FFFF", "r", "", "", "a\xf0\x9f\x98\x80", "a", c_errXmlBadName, "\xf0"},
        {"bad document type name", "r [", "", "", "c", "a", c_errXmlBadName, "r ["},
        {"quote in a public id", "r", "a\"b", "x", "c", "a", c_errXmlBadPublicId, "a\"b"},
        {"markup in a public id", "r", "<x>", "x", "c", "a", c_errXmlBadPublicId, "<x>"},
        {"quote in a system id", "r", "", "a\" [<!ENTITY", "c", "a", c_errXmlBadSystemId, "ENTITY"},
        {"control in a system id", "r", "", "a\x01", "c", "a", c_errXmlBadSystemId, "\x01"},
    };
    for (const auto& c : cases) {
        DocC doc(c.m_root, c.m_public, c.m_system);
        LeafC* child = new LeafC(c.m_child);
        child->setAttr(s(c.m_attr), s("v"));
        doc.addChild(child);
        StringWriterC out;
        EXPECT_EQ(c.m_expected, out.saveObject(static_cast<XmlDocumentI*>(&doc))) << c.m_what;
        EXPECT_EQ(c.m_expected, out.error) << c.m_what;
        if (c.m_expected != 0) {
            EXPECT_EQ(std::string::npos, out.m_text.find(c.m_refused)) << c.m_what;
        }
    }
}

// One element through the string slots or through their byte forms.
struct ElementTextT {
    const char* m_tag;
    const char* m_name;
    const char* m_value;
};

std::string throughSlots(const ElementTextT& e, ErrorT* err) {
    StringWriterC out;
    out.startObject(raw(e.m_tag));
    out.saveAttr(raw(e.m_name), raw(e.m_value));
    out.saveText(s("x"));
    *err = out.endObject(raw(e.m_tag));
    return out.m_text;
}

std::string throughBytes(const ElementTextT& e, bool known, ErrorT* err) {
    StringWriterC out;
    const std::string tag = e.m_tag;
    const std::string name = e.m_name;
    const std::string value = e.m_value;
    {
        XmlOutputStreamC::BytesT batch(out);
        batch.startObject(tag.data(), tag.size(), known);
        batch.saveAttr(name.data(), name.size(), known, value.data(), value.size());
        batch.flush();
        out.saveText(s("x"));
        batch.endObject(tag.data(), tag.size());
    }
    *err = out.error;
    return out.m_text;
}

TEST(XmlWriterTest, ByteFormsWriteWhatTheSlotsWrite) {
    const ElementTextT cases[] = {
        {"e", "a", "1"},
        {"\xc3\xa9t\xc3\xa9", "x:y", "caf\xc3\xa9 <&>\"'\t\n\r"},  // escaped
        {"e", "a", ""},
        {"e", "a", "bad \x01 \xff bytes"},  // written as "~"
        {"c><x", "a", "v"},                 // refused tag
        {"e", "a=\"1\" b", "v"},            // refused attribute name
        {"", "a", "v"},
    };
    for (const auto& c : cases) {
        ErrorT slots = 0;
        ErrorT bytes = 0;
        const std::string viaSlots = throughSlots(c, &slots);
        const std::string viaBytes = throughBytes(c, false, &bytes);
        EXPECT_EQ(slots, bytes) << c.m_tag << c.m_name;
        // After a failure the batch hands nothing more on, not even what it
        // gathered before the refused name.
        if (slots == 0) {
            EXPECT_EQ(viaSlots, viaBytes) << c.m_tag << c.m_name;
        } else {
            EXPECT_EQ(0u, viaSlots.find(viaBytes)) << c.m_tag << c.m_name;
        }
    }
    // A name the caller knows to be one is not checked again.
    ErrorT err = 0;
    EXPECT_EQ("<e a b=\"v\">x</e>\n", throughBytes({"e", "a b", "v"}, true, &err));
    EXPECT_EQ(0, err);
}

// A stdio writer with a slot of its own.
class RenamingWriterC : public XmlStdioOutputStreamC {
public:
    explicit RenamingWriterC(FILE* fp) : XmlStdioOutputStreamC(fp) {}
    ErrorT saveAttr(StringC, StringC value) override {
        return XmlOutputStreamC::saveAttr(s("r"), value);
    }
};

TEST(XmlWriterTest, PlainIsTheStdioWriterItselfOnly) {
    FILE* fp = tmpfile();
    ASSERT_NE(nullptr, fp);
    {
        XmlStdioOutputStreamC stdio(fp);
        RenamingWriterC derived(fp);
        StringWriterC other;
        EXPECT_EQ(&stdio, XmlStdioOutputStreamC::Plain(&stdio));
        EXPECT_EQ(nullptr, XmlStdioOutputStreamC::Plain(&derived));
        EXPECT_EQ(nullptr, XmlStdioOutputStreamC::Plain(&other));
        EXPECT_EQ(nullptr, XmlStdioOutputStreamC::Plain(nullptr));
    }
    fclose(fp);
}

TEST(XmlWriterTest, NestingBeyondTheLimitIsRefused) {
    ElementC root("r");
    ElementC* at = &root;
    for (int i = 0; i < c_xmlMaxDepth; ++i) {
        ElementC* next = new ElementC("e");
        at->addChild(next);
        at = next;
    }
    StringWriterC out;
    EXPECT_EQ(c_errXmlTooDeep, out.saveObject(&root));
}

TEST(XmlWriterTest, FirstFailureIsSticky) {
    DocC* doc = workedExample();
    for (int after : {0, 1, 3, 9}) {
        StringWriterC out(after);
        EXPECT_EQ(0xE000001C, out.saveObject(static_cast<XmlDocumentI*>(doc))) << after;
        EXPECT_EQ(0xE000001C, out.saveText(s("more")));
        EXPECT_EQ(0xE000001C, out.startObject(s("more")));
        EXPECT_EQ(0xE000001C, out.endObject(s("more")));
        // One failed call, then nothing more is handed to the sink.
        EXPECT_EQ(after + 1, out.m_calls) << after;
    }
    delete doc;
}

TEST(XmlWriterTest, ReservedAndUnsupportedOperations) {
    StringWriterC out;
    EXPECT_EQ(0, out.addKey(s("k"), nullptr, 0));
    const cmntest::AssertRunT run = cmntest::runContinuingAssert([] {
        StringWriterC w;
        const bool refused = w.saveEntityRef(s("e")) == c_errUnsupported;
        return refused && w.error == c_errUnsupported && w.m_text.empty() ? 0 : 1;
    });
    EXPECT_EQ(0, run.m_answer);
    EXPECT_NE(std::string::npos, run.m_log.find("Entity references not supported"));

    const cmntest::AssertRunT attr = cmntest::runContinuingAssert([] {
        StringWriterC w;
        return failed(w.saveAttr(s("a"), s("1"))) && w.m_text.empty() ? 0 : 1;
    });
    EXPECT_EQ(0, attr.m_answer);
    EXPECT_NE(std::string::npos, attr.m_log.find("in_tag"));
}

TEST(XmlWriterTest, StdioWriterLeavesAGivenStreamOpen) {
    FILE* fp = tmpfile();
    ASSERT_NE(nullptr, fp);
    {
        XmlStdioOutputStreamC out(fp);
        LeafC leaf("e");
        EXPECT_EQ(0, out.saveObject(&leaf));
    }
    EXPECT_GE(fputs("after", fp), 0);
    rewind(fp);
    char buffer[64] = {};
    EXPECT_EQ(10u, fread(buffer, 1, sizeof buffer - 1, fp));
    EXPECT_STREQ("<e/>\nafter", buffer);
    fclose(fp);
}

TEST(XmlWriterTest, StdioWriterReportsAFullDevice) {
    // More than the stream's buffer, so that the writes themselves fail.
    ElementC root("r");
    for (int i = 0; i < 20000; ++i) {
        root.addChild(new TextElementC("p", "some text to fill the buffer"));
    }
    XmlStdioOutputStreamC out("/dev/full", "w");
    EXPECT_EQ(0, out.error);
    EXPECT_EQ(0xE000001C, out.saveObject(&root));  // ENOSPC
}

TEST(XmlWriterTest, StdioWriterOpensCloseOnExec) {
    cmntest::TempDirT dir;
    XmlStdioOutputStreamC out(dir.file("x.xml").c_str(), "w");
    ASSERT_NE(nullptr, out.fp);
    EXPECT_NE(0, fcntl(fileno(out.fp), F_GETFD) & FD_CLOEXEC);
}

TEST(XmlWriterTest, StdioWriterThatCannotOpen) {
    XmlStdioOutputStreamC out("/nonexistent-dir/x.xml", "w");
    EXPECT_EQ(0xE0000002, out.error);  // ENOENT
    LeafC leaf("e");
    EXPECT_EQ(0xE0000002, out.saveObject(&leaf));
}

}  // namespace
