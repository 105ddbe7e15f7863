// XmlBindFile and the binder: what the nodes receive, white-space folding,
// the expand and keep modes, failures and the nodes they leave.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "common/cmnlib/tests/ExpectAssert.h"
#include "common/testsupport/WaitLimit.h"
#include "common/file/FileNameC.h"
#include "common/xmlbind/XmlBindCodes.h"
#include "common/xmlbind/XmlBindFile.h"
#include "common/xmlbind/XmlBinderC.h"
#include "common/xmlbind/XmlNodeBytesFactoryI.h"
#include "common/xmlbind/XmlSaveFile.h"
#include "common/xmlbind/tests/XmlBindTestHandlers.h"

using namespace xmltest;
using cmntest::TempDirT;
using cmntest::writeFile;

namespace {

struct BoundT {
    ErrorT m_result = 0;
    XmlDocumentI* m_doc = nullptr;
    long m_line = -1;
    long m_column = -1;
};

BoundT bindText(const std::string& text, XmlDocTypeHandlerI& handler, bool expand = true) {
    TempDirT dir;
    EXPECT_TRUE(writeFile(dir.file("doc.xml"), text));
    const FileNameC name(s(dir.file("doc.xml")));
    BoundT b;
    b.m_result = XmlBindFile(&name, &handler, expand, &b.m_doc, &b.m_line, &b.m_column);
    return b;
}

// What the recording nodes received for a document.
std::string received(const std::string& text, bool expand = true) {
    RecordingHandlerC handler;
    BoundT b = bindText(text, handler, expand);
    EXPECT_EQ(0, b.m_result) << text;
    delete b.m_doc;
    return handler.m_log;
}

// The document written back by the writer.
std::string rewritten(XmlDocumentI* doc) {
    StringWriterC out;
    EXPECT_EQ(0, out.saveObject(doc));
    return out.m_text;
}

TEST(XmlBinderTest, NodesReceiveAttributesTextAndChildren) {
    EXPECT_EQ("a.attr(x=1)b.attr(y=2)b.text(t)a.child(b)a.text( )",
              received("<a x=\"1\"><b y=\"2\">t</b> </a>"));
}

TEST(XmlBinderTest, WhiteSpaceAtTheEndsIsFolded) {
    struct {
        const char* m_what;
        const char* m_doc;
        const char* m_log;
    } const cases[] = {
        {"runs at both ends", "<a>\n\t\tabc  def\n\t</a>", "a.text( abc  def )"},
        {"white space only", "<a>\n\t \r\n</a>", "a.text( )"},
        {"no white space", "<a>abc</a>", "a.text(abc)"},
        {"one blank each", "<a> abc </a>", "a.text( abc )"},
        {"start only", "<a>\n abc</a>", "a.text( abc)"},
        {"no text at all", "<a></a>", ""},
        {"empty element", "<a/>", ""},
        {"text around a child", "<a>x<b/>y</a>", "a.text(x)a.child(b)a.text(y)"},
        {"CDATA is character data", "<a><![CDATA[ <x> ]]></a>", "a.text( <x> )"},
        {"pieces joined", "<a>a&#38;b&#x41;</a>", "a.text(a&bA)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.m_log, received(c.m_doc)) << c.m_what;
    }
}

TEST(XmlBinderTest, CommentsInstructionsAndDoctypeProduceNoCalls) {
    EXPECT_EQ("a.text(x)",
              received("<?xml version=\"1.0\"?>\n<!DOCTYPE a PUBLIC \"p\" \"s\">\n<!-- c -->\n"
                       "<?pi data?>\n<a><!-- in -->x<?pi more?></a>\n<!-- after -->\n"));
}

TEST(XmlBinderTest, ByteOrderMarksAreSkipped) {
    const std::string plain = received("<a v=\"1\">t</a>");
    EXPECT_EQ(plain, received("\xEF\xBB\xBF<a v=\"1\">t</a>"));
    EXPECT_EQ(plain, received("\xEF\xBF\xBE<a v=\"1\">t</a>"));
}

TEST(XmlBinderTest, ExpandMode) {
    struct {
        const char* m_what;
        const char* m_doc;
        const char* m_log;
    } const cases[] = {
        {"predefined in any case", "<a>&AMP;&Amp;&lt;&GT;&quot;&Apos;</a>", "a.text(&&<>\"')"},
        {"other names ask the handler", "<a>1&other;2</a>", "a.text(1{other}2)"},
        {"in attribute values too", "<a v=\"&Lt;&x;\"/>", "a.attr(v=<{x})"},
        {"declared entities too", "<!DOCTYPE a [<!ENTITY d \"decl\">]><a>&d;</a>", "a.text({d})"},
        {"replacement is not markup", "<a>&lt;b&gt;</a>", "a.text(<b>)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.m_log, received(c.m_doc, true)) << c.m_what;
    }
}

TEST(XmlBinderTest, KeepMode) {
    struct {
        const char* m_what;
        const char* m_doc;
        const char* m_log;
    } const cases[] = {
        {"attribute keeps the reference", "<a v=\"x&amp;y&e;\"/>", "a.attr(v=x&amp;y&e;)"},
        {"content flushes the text first", "<a> x &amp;y</a>", "a.text( x )a.ref(amp)a.text(y)"},
        {"reference alone", "<a>&e;</a>", "a.ref(e)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.m_log, received(c.m_doc, false)) << c.m_what;
    }
}

TEST(XmlBinderTest, SkippedElements) {
    LibraryHandlerC handler;
    const int before = liveNodes();
    BoundT b =
        bindText("<r><skip>dropped<text1>t</text1><e><leaf v=\"1\"/></e>&amp;</skip><leaf/></r>",
                 handler, false);
    ASSERT_EQ(0, b.m_result);
    // Children of a skipped element are offered with a null parent, and
    // dropped since nobody takes them.
    EXPECT_EQ("skip<r;text1<null;e<null;leaf<e;leaf<r;", handler.m_offered);
    XmlDocumentI* doc = b.m_doc;
    EXPECT_EQ(1u, static_cast<DocC*>(doc)->numChildren());
    EXPECT_EQ(before + 2, liveNodes());  // the document and one leaf
    delete doc;
    EXPECT_EQ(before, liveNodes());
}

// A recording handler with a bytes side, which marks what came through it
// with "#" and can refuse the element of a given tag.
class BytesHandlerC : public RecordingHandlerC, public XmlNodeBytesFactoryI {
public:
    explicit BytesHandlerC(bool takes) : m_takes(takes) {}
    bool takesBytes() const override { return m_takes; }
    ErrorT newNodeFromBytes(XmlNodeI*, const char* tag, const char* const* atts, int count,
                            XmlNodeI** node) override {
        m_log += "#";
        *node = new RecordingNodeC(tag, m_log);
        for (int i = 0; i < count; ++i) (void)(*node)->setAttr(s(atts[2 * i]), s(atts[2 * i + 1]));
        return m_refused == tag ? c_errXmlChildOnLeaf : 0;
    }

    bool m_takes;
    std::string m_refused;
};

// A binder that sees each start tag in the StringC form.
class CountingBinderC : public XmlBinderC {
public:
    explicit CountingBinderC(XmlDocTypeHandlerI* handler) : XmlBinderC(handler, true, "") {}
    void StartElement(StringC name, StringC* names, StringC* values, int count) override {
        ++m_seen;
        XmlBinderC::StartElement(name, names, values, count);
    }
    int m_seen = 0;
};

TEST(XmlBinderTest, ABytesSideMakesTheElementsInsideTheRootWhenItTakesThem) {
    const std::string doc =
        "<!DOCTYPE r [<!ATTLIST e d CDATA 'dv'>]>\n"
        "<r v=\"0\"><e x=\"1\" y=\"caf\xC3\xA9 &amp; &#x41;\">t<f/></e><e/></r>";
    const std::string strings = received(doc);
    struct {
        bool m_takes;
        const char* m_log;
    } const cases[] = {
        // Only the attributes written in the tag, with their references
        // expanded, as the StringC form has them.
        {true, "r.attr(v=0)#e.attr(x=1)e.attr(y=caf\xC3\xA9 & A)e.text(t)#e.child(f)r.child(e)#r.child(e)"},
        {false, strings.c_str()},
    };
    for (const auto& c : cases) {
        BytesHandlerC handler(c.m_takes);
        const int before = liveNodes();
        BoundT b = bindText(doc, handler);
        ASSERT_EQ(0, b.m_result) << c.m_takes;
        EXPECT_EQ(c.m_log, handler.m_log) << c.m_takes;
        delete b.m_doc;
        EXPECT_EQ(before, liveNodes()) << c.m_takes;
    }
    // The same calls as the StringC form's, but for the marks.
    std::string marked = cases[0].m_log;
    marked.erase(std::remove(marked.begin(), marked.end(), '#'), marked.end());
    EXPECT_EQ(strings, marked);
}

TEST(XmlBinderTest, ARefusalOfTheBytesSideIsStickyAndItsNodeDeleted) {
    BytesHandlerC handler(true);
    handler.m_refused = "f";
    const int before = liveNodes();
    BoundT b = bindText("<r>\n<e>\n<f a=\"1\"/><g/></e></r>", handler);
    EXPECT_EQ(c_errXmlChildOnLeaf, b.m_result);
    EXPECT_EQ(nullptr, b.m_doc);
    EXPECT_EQ(3, b.m_line);
    EXPECT_EQ("r.text( )#e.text( )#f.attr(a=1)", handler.m_log);  // nothing after the refusal
    EXPECT_EQ(before, liveNodes());
}

TEST(XmlBinderTest, ABinderSubclassSeesEveryStartTagAsStrings) {
    BytesHandlerC handler(true);
    const int before = liveNodes();
    {
        CountingBinderC binder(&handler);
        const std::string doc = "<r><e x=\"1\"><f/></e></r>";
        ASSERT_EQ(0, binder.parseText(doc.data(), doc.size(), true));
        EXPECT_EQ(3, binder.m_seen);
        delete binder.document();
    }
    EXPECT_EQ("e.attr(x=1)e.child(f)r.child(e)", handler.m_log);
    EXPECT_EQ(before, liveNodes());
}

TEST(XmlBinderTest, ParseErrorGivesItsPosition) {
    LibraryHandlerC handler;
    XmlDocumentI* const untouched = reinterpret_cast<XmlDocumentI*>(0x1);
    TempDirT dir;
    ASSERT_TRUE(writeFile(dir.file("d.xml"), "<r>\n<a>\n</a>\n<b>\n  <c></d>\n</b></r>"));
    const FileNameC name(s(dir.file("d.xml")));
    XmlDocumentI* doc = untouched;
    long line = -1;
    long column = -1;
    const int before = liveNodes();
    EXPECT_EQ(0xE0CD0007, XmlBindFile(&name, &handler, true, &doc, &line, &column));
    EXPECT_EQ(untouched, doc);
    EXPECT_EQ(5, line);
    EXPECT_EQ(7, column);
    EXPECT_EQ(before, liveNodes());  // what was built is gone
}

TEST(XmlBinderTest, FailureCodes) {
    struct {
        const char* m_what;
        const char* m_doc;
        ErrorT m_result;
        long m_line;
    } const cases[] = {
        {"empty file", "", 0xE0CD0003, 1},
        {"unclosed root", "<r>\n<a>", 0xE0CD0003, 2},
        {"cut-off token", "<r></r", 0xE0CD0005, 1},
        {"text on a node with attributes", "<r>\n<leaf>x</leaf></r>", c_errXmlTextNotAllowed, 2},
        {"child on a leaf", "<r><leaf>\n<e/></leaf></r>", c_errXmlChildOnLeaf, 2},
        {"attribute on a text node", "<r>\n\n<text a=\"1\">t</text></r>", c_errXmlAttrOnText, 3},
        {"text on the document", "<r>x</r>", c_errXmlTextNotAllowed, 1},
        {"kept reference on a library node", "<r><text>&e;</text></r>", c_errXmlEntityRef, 1},
        {"not UTF-8", "<r>\xC3\x28</r>", 0xE0CD0004, 1},
    };
    for (const auto& c : cases) {
        LibraryHandlerC handler;
        const int before = liveNodes();
        const bool keep = std::string(c.m_what).find("kept") != std::string::npos;
        BoundT b = bindText(c.m_doc, handler, !keep);
        EXPECT_EQ(c.m_result, b.m_result) << c.m_what;
        EXPECT_EQ(nullptr, b.m_doc) << c.m_what;
        EXPECT_EQ(c.m_line, b.m_line) << c.m_what;
        EXPECT_EQ(before, liveNodes()) << c.m_what;  // no node is left behind
    }
}

TEST(XmlBinderTest, RefusalReportsThePlaceOfTheRefusedEvent) {
    std::string doc = "<r>\n<leaf/>\n<leaf>text</leaf>\n";
    for (int i = 0; i < 20; ++i) {
        doc += "<leaf/>\n";
    }
    doc += "</r>\n";
    LibraryHandlerC handler;
    BoundT b = bindText(doc, handler);
    EXPECT_EQ(c_errXmlTextNotAllowed, b.m_result);
    EXPECT_EQ(3, b.m_line);
    EXPECT_EQ(10, b.m_column);  // the end tag, where the text is handed over
}

TEST(XmlBinderTest, NestingBeyondTheLimit) {
    std::string doc;
    for (int i = 0; i < c_xmlMaxDepth + 5; ++i) {
        doc += "<e>";
    }
    for (int i = 0; i < c_xmlMaxDepth + 5; ++i) {
        doc += "</e>";
    }
    LibraryHandlerC handler;
    const int before = liveNodes();
    BoundT b = bindText(doc, handler);
    EXPECT_EQ(c_errXmlTooDeep, b.m_result);
    EXPECT_EQ(before, liveNodes());
}

TEST(XmlBinderTest, FileThatCannotBeOpenedOrRead) {
    LibraryHandlerC handler;
    const FileNameC missing(s("/nonexistent-dir/doc.xml"));
    XmlDocumentI* doc = nullptr;
    long line = -1;
    EXPECT_EQ(0xE0000002, XmlBindFile(&missing, &handler, true, &doc, &line, nullptr));
    EXPECT_EQ(0, line);
    TempDirT dir;
    const FileNameC directory(s(dir.path()));
    EXPECT_EQ(0xE0000015, XmlBindFile(&directory, &handler, true, &doc, nullptr, nullptr));
    EXPECT_EQ(nullptr, doc);
    // A pipe with no writer is refused at once, not waited on.
    const std::string fifoPath = dir.file("fifo.xml");
    ASSERT_EQ(0, mkfifo(fifoPath.c_str(), 0600));
    const pid_t pid = fork();
    if (pid == 0) {
        const FileNameC fifo(s(fifoPath));
        _exit(XmlBindFile(&fifo, &handler, true, &doc, nullptr, nullptr) == 0xE0000016 && doc == nullptr ? 0 : 1);
    }
    EXPECT_EQ(0, testsupport::childExitStatus(pid)) << "read or waited on";
}

TEST(XmlBinderTest, RoundTripGivesAnEqualTree) {
    DocC original("Inventory", "Inventory", "http://example.com/inv.dtd");
    original.setAttr(s("Type"), s("Full"));
    ElementC* hardware = new ElementC("Hardware");
    hardware->setAttr(s("Class"), s("CPU & <bus> \"one\" 'two'"));
    hardware->setAttr(s("Lines"), s("a\tb\nc\rd  e"));
    hardware->setAttr(s("Empty"), StringC());
    hardware->addChild(new TextElementC("text1", "x"));
    hardware->addChild(new TextElementC("text2", " one blank each "));
    hardware->addChild(new TextElementC("text3", "inner\n\tlines\r\nand CR"));
    hardware->addChild(new TextElementC("text4", "caf\xc3\xa9 \xe2\x82\xac &amp; <x>"));
    hardware->addChild(new TextElementC("text5", ""));
    hardware->addChild(new LeafC("leaf"));
    original.addChild(hardware);
    original.addChild(new LeafC("leaf2"));

    TempDirT dir;
    const FileNameC file(s(dir.file("inv.xml")));
    ASSERT_EQ(0, XmlSaveFile(&file, static_cast<XmlDocumentI*>(&original)));
    LibraryHandlerC handler;
    handler.m_system = "http://example.com/inv.dtd";
    handler.m_public = "Inventory";
    XmlDocumentI* back = nullptr;
    ASSERT_EQ(0, XmlBindFile(&file, &handler, true, &back, nullptr, nullptr));
    ASSERT_NE(nullptr, back);
    DocC* doc = static_cast<DocC*>(back);
    ElementC* hw = static_cast<ElementC*>(doc->getChild(0));
    EXPECT_EQ("CPU & <bus> \"one\" 'two'", str(hw->getAttr(s("Class"))));
    EXPECT_EQ("a\tb\nc\rd  e", str(hw->getAttr(s("Lines"))));
    EXPECT_EQ(" one blank each ", str(static_cast<TextElementC*>(hw->getChild(1))->getText()));
    EXPECT_EQ("inner\n\tlines\r\nand CR",
              str(static_cast<TextElementC*>(hw->getChild(2))->getText()));
    EXPECT_EQ(rewritten(static_cast<XmlDocumentI*>(&original)), rewritten(back));
    delete back;
}

// Attributes come out in bucket order: two of one bucket (these names, as
// the fuzzer found them) trade places at each rewrite, and every rewrite
// binds again to the same attributes.
TEST(XmlBinderTest, AttributesOfOneBucketComeBackFromEveryRewrite) {
    const std::string first = "HI-THtes" + std::string(63, '-') + std::string(52, 'i') + "-" +
                              std::string(38, 'i') + std::string(22, '-') + "aonHI";
    const std::string second = std::string(29, 'i') + std::string(22, '-') + "aonHI";
    const std::string one = " " + first + "=\"1\"", two = " " + second + "=\"2\"";
    std::string text = "<ENT" + one + two + " />";
    for (int round = 0; round < 3; ++round) {
        LibraryHandlerC handler;
        BoundT b = bindText(text, handler);
        ASSERT_EQ(0, b.m_result) << text;
        DocC* doc = static_cast<DocC*>(b.m_doc);
        EXPECT_EQ("1", str(doc->getAttr(s(first)))) << round;
        EXPECT_EQ("2", str(doc->getAttr(s(second)))) << round;
        text = rewritten(b.m_doc);
        delete b.m_doc;
        const size_t tag = text.find("<ENT ");
        ASSERT_NE(std::string::npos, tag) << text;
        const std::string attrs = text.substr(tag + 4, text.find("/>", tag) - tag - 4);
        EXPECT_TRUE(attrs == one + two || attrs == two + one) << round << ": " << text;
    }
}

TEST(XmlBinderTest, ErrorTexts) {
    LibraryHandlerC handler;
    XmlBinderC binder(&handler, true, nullptr);
    const std::string doc = "<r></x>";
    EXPECT_EQ(0xE0CD0007, binder.parseText(doc.data(), doc.size(), true));
    EXPECT_EQ("mismatched tag", str(binder.getErrorString()));

    XmlBinderC refused(&handler, true, "");
    const std::string text = "<r>text</r>";
    EXPECT_EQ(c_errXmlTextNotAllowed, refused.parseText(text.data(), text.size(), true));
    EXPECT_EQ("ErrorCode conversion not yet implemented", str(refused.getErrorString()));
}

TEST(XmlBinderTest, ForcedEncoding) {
    RecordingHandlerC handler;
    XmlBinderC binder(&handler, true, "ISO-8859-1");
    const std::string doc = "<a>\xe9</a>";
    ASSERT_EQ(0, binder.parseText(doc.data(), doc.size(), true));
    delete binder.document();
    EXPECT_EQ("a.text(\xc3\xa9)", handler.m_log);
}

TEST(XmlBinderTest, BrokenInvariants) {
    const cmntest::AssertRunT again = cmntest::runContinuingAssert([] {
        LibraryHandlerC handler;
        XmlBinderC binder(&handler, true, "");
        const std::string doc = "<r></x>";
        const ErrorT first = binder.parseText(doc.data(), doc.size(), false);
        const bool sticky = binder.parseText("<a/>", 4, true) == first;
        return sticky && binder.document() == nullptr ? 0 : 1;
    });
    EXPECT_EQ(0, again.m_answer);
    EXPECT_NE(std::string::npos, again.m_log.find("Attempt to continue after parse error"));

    const cmntest::AssertRunT nulls = cmntest::runContinuingAssert([] {
        LibraryHandlerC handler;
        XmlDocumentI* doc = nullptr;
        const FileNameC name(s("/tmp/x.xml"));
        const bool noFile =
            XmlBindFile(nullptr, &handler, true, &doc, nullptr, nullptr) == c_errNoOutPointer;
        const bool noDoc =
            XmlBindFile(&name, &handler, true, nullptr, nullptr, nullptr) == c_errNoOutPointer;
        return noFile && noDoc ? 0 : 1;
    });
    EXPECT_EQ(0, nulls.m_answer);
    EXPECT_NE(std::string::npos, nulls.m_log.find("file != 0"));
    EXPECT_NE(std::string::npos, nulls.m_log.find("doc_pp != 0"));
}

}  // namespace
