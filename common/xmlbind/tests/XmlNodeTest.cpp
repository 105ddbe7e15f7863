// The library's node classes: what each kind accepts and refuses, ownership
// of children and attributes, and the document-type handler's defaults.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "common/cmnlib/tests/ExpectAssert.h"
#include "common/xmlbind/XmlBindCodes.h"
#include "common/xmlbind/XmlDocTypeHandlerI.h"
#include "common/xmlbind/tests/XmlBindTestUtil.h"

using namespace xmltest;

namespace {

struct RefusalCaseT {
    const char* m_what;
    ErrorT (*m_call)();
    ErrorT m_expected;
};

ErrorT textNodeAttr() { return TextElementC("t").setAttr(s("a"), s("1")); }
ErrorT textNodeChild() {
    TextElementC node("t");
    LeafC child("c");
    return node.addChild(&child);
}
ErrorT textNodeText() { return TextElementC("t").addText(s("any text")); }
ErrorT leafChild() {
    LeafC node("t");
    LeafC child("c");
    return node.addChild(&child);
}
ErrorT leafBlank() { return LeafC("t").addText(s(" ")); }
ErrorT leafText() { return LeafC("t").addText(s("x")); }
ErrorT leafTwoBlanks() { return LeafC("t").addText(s("  ")); }
ErrorT leafEmptyText() { return LeafC("t").addText(s("")); }
ErrorT leafRemoveAbsent() { return LeafC("t").removeAttr(s("a")); }
ErrorT leafEntityRef() { return LeafC("t").addEntityRef(s("e")); }
ErrorT elementBlank() { return ElementC("t").addText(s(" ")); }
ErrorT elementText() { return ElementC("t").addText(s("x")); }
ErrorT elementEntityRef() { return ElementC("t").addEntityRef(s("e")); }
ErrorT documentBlank() { return DocC("t", "", "").addText(s(" ")); }
ErrorT documentText() { return DocC("t", "", "").addText(s(" x ")); }
ErrorT documentRemoveAbsent() { return DocC("t", "", "").removeAttr(s("a")); }
ErrorT textNodeEntityRef() { return TextElementC("t").addEntityRef(s("e")); }

TEST(XmlNodeTest, EachKindAcceptsWhatItCanHold) {
    const RefusalCaseT cases[] = {
        {"attribute on a text-only node", textNodeAttr, c_errXmlAttrOnText},
        {"child on a text-only node", textNodeChild, c_errXmlChildOnLeaf},
        {"text on a text-only node", textNodeText, 0},
        {"child on a node with attributes only", leafChild, c_errXmlChildOnLeaf},
        {"one blank on a node with attributes", leafBlank, 0},
        {"other text on a node with attributes", leafText, c_errXmlTextNotAllowed},
        {"two blanks on a node with attributes", leafTwoBlanks, c_errXmlTextNotAllowed},
        {"empty text on a node with attributes", leafEmptyText, c_errXmlTextNotAllowed},
        {"removing an absent attribute", leafRemoveAbsent, c_errXmlNoSuchAttr},
        {"kept entity reference on a leaf", leafEntityRef, c_errXmlEntityRef},
        {"one blank on a parent with attributes", elementBlank, 0},
        {"text on a parent with attributes", elementText, c_errXmlTextNotAllowed},
        {"kept entity reference on a parent", elementEntityRef, c_errXmlEntityRef},
        {"one blank on a document", documentBlank, 0},
        {"text on a document", documentText, c_errXmlTextNotAllowed},
        {"removing an absent document attribute", documentRemoveAbsent, c_errXmlNoSuchAttr},
        {"kept entity reference on a text node", textNodeEntityRef, c_errXmlEntityRef},
    };
    for (const RefusalCaseT& c : cases) {
        EXPECT_EQ(c.m_expected, c.m_call()) << c.m_what;
    }
    EXPECT_EQ(0, liveNodes());
}

TEST(XmlNodeTest, TextAppendsAndTheBlankIsNotKept) {
    TextElementC text("t");
    EXPECT_EQ(0, text.addText(s("ab")));
    EXPECT_EQ(0, text.addText(s("cd")));
    EXPECT_EQ("abcd", str(text.getText()));

    StringWriterC out;
    LeafC leaf("l");
    leaf.addText(s(" "));
    out.saveObject(&leaf);
    EXPECT_EQ("<l/>\n", out.m_text);
}

TEST(XmlNodeTest, AttributeMapReplacesGetsAndRemoves) {
    LeafC node("t");
    EXPECT_EQ(0, node.setAttr(s("a"), s("1")));
    EXPECT_EQ(0, node.setAttr(s("b"), s("2")));
    EXPECT_EQ(0, node.setAttr(s("a"), s("3")));
    EXPECT_EQ(2u, node.size());
    EXPECT_EQ("3", str(node.getAttr(s("a"))));
    EXPECT_EQ("", str(node.getAttr(s("A"))));  // names are case-sensitive
    EXPECT_EQ(0, node.removeAttr(s("a")));
    EXPECT_EQ(c_errXmlNoSuchAttr, node.removeAttr(s("a")));
    EXPECT_EQ("", str(node.getAttr(s("a"))));
    EXPECT_EQ("2", str(node.getAttr(s("b"))));
}

TEST(XmlNodeTest, EveryAttributeIsWrittenOnce) {
    LeafC node("t");
    std::set<std::string> expected;
    for (int i = 0; i < 40; ++i) {
        const std::string name = "a" + std::to_string(i);
        node.setAttr(s(name), s(std::to_string(i)));
        expected.insert(" " + name + "=\"" + std::to_string(i) + "\"");
    }
    node.setAttr(s("a7"), s("7"));  // replaced, not added
    StringWriterC out;
    out.startObject(node.getTag());
    node.saveTo(&out);
    std::set<std::string> written;
    const std::string& text = out.m_text;
    for (size_t at = text.find(' '); at != std::string::npos;) {
        const size_t next = text.find(' ', at + 1);
        written.insert(text.substr(at, next == std::string::npos ? next : next - at));
        at = next;
    }
    EXPECT_EQ(expected, written);
}

TEST(XmlNodeTest, ParentOwnsItsChildrenInOrder) {
    ASSERT_EQ(0, liveNodes());
    {
        ElementC parent("p");
        LeafC* first = new LeafC("a");
        LeafC* second = new LeafC("b");
        TextElementC* third = new TextElementC("c", "x");
        EXPECT_EQ(0, parent.addChild(first));
        EXPECT_EQ(0, parent.addChild(second));
        EXPECT_EQ(0, parent.addChild(third));
        ASSERT_EQ(3u, parent.numChildren());
        EXPECT_EQ(first, parent.getChild(0));
        EXPECT_EQ(third, parent.getChild(2));
        EXPECT_EQ(nullptr, parent.getChild(3));

        EXPECT_EQ(0, parent.removeChild(1));  // taken out, not deleted
        EXPECT_EQ(c_errBadArgument, parent.removeChild(5));
        EXPECT_EQ(2u, parent.numChildren());
        EXPECT_EQ(4, liveNodes());
        delete second;

        StringWriterC out;
        out.saveObject(&parent);
        EXPECT_EQ("<p>\n\t<a/>\n\t<c>x</c>\n</p>\n", out.m_text);
    }
    EXPECT_EQ(0, liveNodes());
}

TEST(XmlNodeTest, ClearForgetsAndDestroyDeletes) {
    LeafC kept("k");
    DocC doc("d", "", "");
    doc.addChild(&kept);
    doc.clear();
    EXPECT_EQ(0u, doc.numChildren());
    doc.addChild(new LeafC("x"));
    doc.addChild(new LeafC("y"));
    const int before = liveNodes();
    doc.destroy(static_cast<size_t>(0));
    EXPECT_EQ(before - 1, liveNodes());
    EXPECT_EQ(1u, doc.numChildren());
    XmlNodeI* last = doc.getChild(0);
    EXPECT_EQ(0, doc.removeChild(0));
    EXPECT_EQ(c_errBadArgument, doc.removeChild(0));
    EXPECT_EQ(before - 1, liveNodes());  // taken out, not deleted
    delete last;
}

TEST(XmlNodeTest, DocumentIsItsOwnRootNode) {
    DocC doc("root", "P", "S");
    XmlNodeI* node = doc.getNode();
    ASSERT_NE(nullptr, node);
    EXPECT_EQ(static_cast<XmlParentI*>(&doc), node);
    EXPECT_EQ("root", str(node->getTag()));
    EXPECT_EQ(0, node->setAttr(s("v"), s("1")));
    EXPECT_EQ("1", str(doc.getAttr(s("v"))));
    EXPECT_EQ(0, node->addChild(new LeafC("c")));
    EXPECT_EQ(1u, static_cast<XmlParentI*>(node)->numChildren());
}

// A handler that makes library nodes through the short variants.
class ShortHandlerC : public XmlDocTypeHandlerI {
public:
    StringC getPublicId() override { return s("P"); }
    StringC expandEntity(StringC) override { return StringC(); }
    ErrorT newDocument(StringC tag, XmlDocumentI** doc) override {
        *doc = new DocC(str(tag), "", "");
        return 0;
    }
    ErrorT newNode(XmlNodeI*, StringC tag, XmlNodeI** node) override {
        *node = str(tag) == "text" ? static_cast<XmlNodeI*>(new TextElementC("text"))
                                   : static_cast<XmlNodeI*>(new LeafC(str(tag)));
        return 0;
    }
    using XmlDocTypeHandlerI::newDocument;
    using XmlDocTypeHandlerI::newNode;
};

TEST(XmlNodeTest, LongVariantsSetTheAttributesInOrder) {
    ShortHandlerC handler;
    const StringC names[] = {s("a"), s("b"), s("a")};
    const StringC values[] = {s("1"), s("2"), s("3")};
    XmlNodeI* node = nullptr;
    ASSERT_EQ(0, handler.newNode(nullptr, s("leaf"), names, values, 3, &node));
    EXPECT_EQ("3", str(static_cast<LeafC*>(node)->getAttr(s("a"))));  // the later one wins
    delete node;

    XmlDocumentI* doc = nullptr;
    ASSERT_EQ(0, handler.newDocument(s("root"), names, values, 2, &doc));
    EXPECT_EQ("2", str(static_cast<DocC*>(doc)->getAttr(s("b"))));
    delete doc;
}

TEST(XmlNodeTest, LongVariantStopsAtTheFirstRefusal) {
    ShortHandlerC handler;
    const StringC names[] = {s("a"), s("b")};
    const StringC values[] = {s("1"), s("2")};
    XmlNodeI* node = nullptr;
    const int before = liveNodes();
    EXPECT_EQ(c_errXmlAttrOnText, handler.newNode(nullptr, s("text"), names, values, 2, &node));
    // The node made before the refusal is handed out for its owner to delete.
    ASSERT_NE(nullptr, node);
    delete node;
    EXPECT_EQ(before, liveNodes());
}

class EmptyHandlerC : public XmlDocTypeHandlerI {
public:
    StringC getPublicId() override { return StringC(); }
    StringC expandEntity(StringC) override { return StringC(); }
};

TEST(XmlNodeTest, ShortVariantsOfTheBaseAreBrokenInvariants) {
    const cmntest::AssertRunT doc = cmntest::runContinuingAssert([] {
        EmptyHandlerC handler;
        XmlDocumentI* d = nullptr;
        return handler.newDocument(s("r"), nullptr, nullptr, 0, &d) == c_errUnsupported &&
                       d == nullptr
                   ? 0
                   : 1;
    });
    EXPECT_TRUE(doc.m_exited);
    EXPECT_EQ(0, doc.m_answer);
    EXPECT_NE(std::string::npos,
              doc.m_log.find("XmlDocTypeHandlerI::newDocument called, should override it"));

    const cmntest::AssertRunT node = cmntest::runContinuingAssert([] {
        EmptyHandlerC handler;
        XmlNodeI* n = nullptr;
        return handler.newNode(nullptr, s("e"), nullptr, nullptr, 0, &n) == c_errUnsupported ? 0
                                                                                             : 1;
    });
    EXPECT_EQ(0, node.m_answer);
    EXPECT_NE(std::string::npos,
              node.m_log.find("XmlDocTypeHandlerI::newNode called, should override it"));
}

}  // namespace
