// The document tree, the element attribute list and the entity reader.
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "common/testsupport/SlotTable.h"
#include "xmllib/AttDef.h"
#include "xmllib/Attributes.h"
#include "xmllib/ContentModel.h"
#include "xmllib/ElementDecl.h"
#include "xmllib/ElementImpl.h"
#include "xmllib/Entity.h"
#include "xmllib/EntityReader.h"
#include "xmllib/Node.h"
#include "xmllib/tests/XmlTestSupport.h"

using xmltest::XmlFixture;

namespace {

class TreeTest : public XmlFixture {
protected:
    ElementImpl* element(const char* tag) {
        return new ElementImpl(Name::view(tag), Element::ELT_ELEMENT);
    }
    ElementImpl* textNode(const char* t) {
        ElementImpl* e = new ElementImpl(Element::ELT_PCDATA);
        e->setText(t);
        return e;
    }
    std::string tags(Element* e) {
        std::string out;
        Enumeration* c = e->getChildren();
        while (c->hasMoreElements()) out += static_cast<Element*>(c->nextElement())->getTagName();
        return out;
    }
};

}  // namespace

TEST(TreeSlotTest, InterfacesKeepTheirSlotOrder) {
    using testsupport::expectSlots;
    const testsupport::SlotT element[] = {
        SLOT(Element, getTagName),    SLOT(Element, getType),         SLOT(Element, getText),
        SLOT(Element, setText),       SLOT(Element, getParent),       SLOT(Element, getChildren),
        SLOT(Element, numElements),   SLOT(Element, addChild),        SLOT(Element, removeChild),
        SLOT(Element, getAttributes), SLOT(Element, numAttributes),   SLOT(Element, getAttribute),
        SLOT(Element, setAttribute),  SLOT(Element, removeAttribute), SLOT(Element, setParent)};
    expectSlots(element, sizeof element / sizeof element[0],
                2);  // after the two destructor entries
    const testsupport::SlotT document[] = {
        SLOT(Document, getRoot),
        SLOT(Document, getXML),
        SLOT(Document, getName),
        SLOT(Document, getURL),
        SLOT(Document, getId),
        SLOT(Document, createElement),
        SLOT_AS(Document, load, void(Document::*)(URL, ngi_InteractionManagerI*)),
        SLOT_AS(Document, load, void(Document::*)(std::istream&, ngi_InteractionManagerI*)),
        SLOT(Document, reportError),
        SLOT(Document, save),
        SLOT(Document, addEntity),
        SLOT(Document, findEntity),
        SLOT(Document, addElementDecl),
        SLOT(Document, findElementDecl),
        SLOT(Document, addNotation),
        SLOT(Document, findNotation),
        SLOT(Document, addID),
        SLOT_AS(Document, findID, Element * (Document::*)(const Name&)),
        SLOT_AS(Document, findID, Element * (Document::*)(const char*)),
        SLOT(Document, addIDCheck),
        SLOT(Document, checkIDs),
        SLOT(Document, saveDTD),
        SLOT(Document, clear)};
    ASSERT_EQ(23u, sizeof document / sizeof document[0]);
    expectSlots(document, sizeof document / sizeof document[0], 17);
    const testsupport::SlotT impl[] = {
        SLOT_AS(ElementImpl, getAttribute, const char* (ElementImpl::*)(const Name&)),
        SLOT(ElementImpl, toString),
        SLOT_AS(ElementImpl, setAttribute, const char* (ElementImpl::*)(const Name&, const char*))};
    expectSlots(impl, sizeof impl / sizeof impl[0], 17);
    const testsupport::SlotT enumeration[] = {SLOT(Enumeration, firstElement),
                                              SLOT(Enumeration, hasMoreElements),
                                              SLOT(Enumeration, nextElement)};
    expectSlots(enumeration, sizeof enumeration / sizeof enumeration[0], 2);
    const testsupport::SlotT node[] = {SLOT(Node, nullable),      SLOT(Node, clone),
                                       SLOT(Node, firstpos),      SLOT(Node, lastpos),
                                       SLOT(Node, calcfollowpos), SLOT(Node, save)};
    expectSlots(node, sizeof node / sizeof node[0], 2);
    EXPECT_EQ(11, TYPE_DOCUMENT);
    EXPECT_EQ(35, TYPE_VECTOR_BIT_SET_PTR);
}

TEST_F(TreeTest, AddChildPlacesByItsAfterArgument) {
    struct CaseT {
        const char* what;
        int after;  // -2 null, -1 the parent, else that child
        const char* expected;
    };
    const CaseT cases[] = {{"null appends", -2, "ABCX"},
                           {"the parent puts first", -1, "XABC"},
                           {"a child puts behind it", 0, "AXBC"},
                           {"the last child appends", 2, "ABCX"},
                           {"a stranger appends", 3, "ABCX"}};
    for (const CaseT& c : cases) {
        ElementImpl* p = element("P");
        ElementImpl* kids[] = {element("A"), element("B"), element("C"), element("S")};
        for (int i = 0; i < 3; ++i) p->addChild(kids[i], nullptr);
        ElementImpl* x = element("X");
        Element* after = c.after == -2 ? nullptr : (c.after == -1 ? p : kids[c.after]);
        p->addChild(x, after);
        EXPECT_EQ(c.expected, tags(p)) << c.what;
        EXPECT_EQ(p, x->getParent()) << c.what;
    }
    ElementImpl* p = element("P");
    ElementImpl* a = element("A");
    p->addChild(a, nullptr);
    p->removeChild(a);
    EXPECT_EQ(0, p->numElements());
    EXPECT_EQ(nullptr, a->getParent());
}

TEST_F(TreeTest, GetTextJoinsChildrenWithBlanks) {
    ElementImpl* two = element("E");
    two->addChild(textNode("a"), nullptr);
    two->addChild(textNode("b"), nullptr);
    EXPECT_STREQ("a b", two->getText());
    ElementImpl* gap = element("E");
    gap->addChild(textNode("a"), nullptr);
    gap->addChild(element("EMPTY"), nullptr);
    gap->addChild(textNode("b"), nullptr);
    EXPECT_STREQ("a  b", gap->getText());
    EXPECT_STREQ("", element("E")->getText());
    ElementImpl* nested = element("E");
    ElementImpl* inner = element("I");
    inner->addChild(textNode("x"), nullptr);
    inner->addChild(textNode("y"), nullptr);
    nested->addChild(inner, nullptr);
    nested->addChild(textNode("z"), nullptr);
    EXPECT_STREQ("x y z", nested->getText());
    // Other element types take no text.
    ElementImpl* e = element("E");
    e->setText("ignored");
    EXPECT_EQ(nullptr, e->text);
}

TEST_F(TreeTest, DeepTreesAreWalkedWithoutRecursion) {
    ElementImpl* top = element("D");
    ElementImpl* at = top;
    for (int i = 0; i < Parser::c_maxDepth; ++i) {
        ElementImpl* next = element("D");
        at->addChild(next, nullptr);
        at = next;
    }
    at->addChild(textNode("deep"), nullptr);
    EXPECT_STREQ("deep", top->getText());
    // Saving writes depth times four blanks per line: a smaller tree.
    ElementImpl* saved = element("D");
    at = saved;
    for (int i = 0; i < 1000; ++i) {
        ElementImpl* next = element("D");
        at->addChild(next, nullptr);
        at = next;
    }
    at->addChild(textNode("deep"), nullptr);
    std::ostringstream out;
    ElementImpl::save(saved, out, 0);
    EXPECT_NE(std::string::npos, out.str().find(std::string(4004, ' ') + "deep\n"));
    EXPECT_EQ(0u, out.str().rfind("<D>\n", 0));
    EXPECT_EQ(out.str().size() - 5, out.str().rfind("</D>\n"));
}

TEST_F(TreeTest, SaveWritesTheIndentedFormByteForByte) {
    ElementImpl* root = element("ROOT");
    root->setAttribute("id", "a&b \"c\" <d>");
    ElementImpl* child = element("CHILD");
    child->addChild(textNode("x < y & z"), nullptr);
    root->addChild(child, nullptr);
    root->addChild(element("LEAF"), nullptr);
    ElementImpl* cdata = new ElementImpl(Element::ELT_CDATA);
    cdata->setText("raw <b>");
    root->addChild(cdata, nullptr);
    Element* comment = new ElementImpl(Name::view("--"), Element::ELT_COMMENT);
    ElementImpl* note = new ElementImpl(Element::ELT_CDATA);
    note->setText("note");
    comment->addChild(note, nullptr);
    root->addChild(comment, nullptr);
    std::ostringstream out;
    ElementImpl::save(root, out, 0);
    EXPECT_EQ(
        "<ROOT ID=\"a&amp;b &quot;c&quot; &lt;d&gt;\">\n"
        "    <CHILD>\n"
        "        x &lt; y &amp; z\n"
        "    </CHILD>\n"
        "    <LEAF/>\n"
        "    <![CDATA[raw <b>]]>\n"
        "    <!-- note -->\n"
        "</ROOT>\n",
        out.str());
    std::ostringstream none;
    ElementImpl::save(nullptr, none, 4);
    EXPECT_EQ("", none.str());
}

TEST_F(TreeTest, ToStringStaysInItsBuffer) {
    std::string longTag(5000, 'T');
    ElementImpl* e = element(longTag.c_str());
    const char* s = e->toString();
    EXPECT_EQ(1023u, std::strlen(s));
    EXPECT_EQ(0, std::strncmp(s, "ElementImpl[tag=TTT", 19));
    ElementImpl* t = textNode("hi");
    EXPECT_STREQ("ElementImpl[tag=,type=2,text=hi]", t->toString());
}

TEST_F(TreeTest, TheDocumentHoldsOneRoot) {
    Document* d = new Document();
    EXPECT_EQ(0, d->numElements());
    EXPECT_EQ(nullptr, d->getText());
    ElementImpl* before = new ElementImpl(Name::view("--"), Element::ELT_COMMENT);
    d->addChild(before, nullptr);
    EXPECT_EQ(before, d->getRoot());
    ElementImpl* root = element("ROOT");
    root->addChild(textNode("t"), nullptr);
    d->addChild(root, nullptr);
    EXPECT_EQ(root, d->getRoot());
    // A comment, instruction or text after the root never replaces it.
    d->addChild(new ElementImpl(Name::view("--"), Element::ELT_COMMENT), nullptr);
    d->addChild(new ElementImpl(Name::view("PI"), Element::ELT_PI), nullptr);
    d->addChild(textNode("x"), nullptr);
    EXPECT_EQ(root, d->getRoot());
    EXPECT_STREQ("t", d->getText());
    Enumeration* c = d->getChildren();
    EXPECT_EQ(root, c->nextElement());
    EXPECT_FALSE(c->hasMoreElements());
    c->firstElement();
    EXPECT_EQ(nullptr, c->nextElement());
    EXPECT_EQ(0, d->numAttributes());
    EXPECT_EQ(nullptr, d->setAttribute("A", "v"));
    EXPECT_FALSE(d->getAttributes()->hasMoreElements());
    EXPECT_STREQ("", d->getTagName());
    EXPECT_EQ(Element::ELT_DOCUMENT, d->getType());
    d->removeChild(root);
    EXPECT_EQ(nullptr, d->getRoot());
}

TEST_F(TreeTest, TablesKeepTheFirstEntryAndBuiltInsWin) {
    Document* d = new Document();
    Entity* own = new Entity(Name::view("amp"), 0, "mine");
    d->addEntity(own);
    Entity* amp = d->findEntity(Name::view("amp"));
    ASSERT_NE(nullptr, amp);
    EXPECT_NE(own, amp);
    EXPECT_EQ('&', amp->getChar(0));
    EXPECT_EQ(nullptr, d->findEntity(Name::view("AMP")));
    ElementDecl* first = new ElementDecl(Name::view("E"));
    d->addElementDecl(first);
    d->addElementDecl(new ElementDecl(Name::view("E")));
    EXPECT_EQ(first, d->findElementDecl(Name::view("E")));
    ElementImpl* a = element("A");
    d->addID(Name::view("ID1"), a);
    d->addID(Name::view("ID1"), element("B"));
    EXPECT_EQ(a, d->findID(Name::view("ID1")));
    // The text form upper-cases, though IDs keep their case.
    EXPECT_EQ(a, d->findID("id1"));
    d->addID(Name::view("low"), a);
    EXPECT_EQ(nullptr, d->findID("low"));
    const char* builtins[][2] = {
        {"apos", "'"}, {"quot", "\""}, {"amp", "&"}, {"lt", "<"}, {"gt", ">"}};
    for (auto& b : builtins)
        EXPECT_EQ(b[1][0], d->findEntity(Name::view(b[0]))->getChar(0)) << b[0];
    EXPECT_EQ(160, static_cast<unsigned char>(d->findEntity(Name::view("nbsp"))->getChar(0)));
}

TEST_F(TreeTest, CheckIDsRecordsTheFirstMissingReferenceEveryTime) {
    Document* d = new Document();
    d->addID(Name::view("1"), element("A"));
    ParseException* missing = new ParseException("missing 2", 3, 4, nullptr);
    d->addIDCheck(Name::view("1"), new ParseException("missing 1"));
    d->addIDCheck(Name::view("2"), missing);
    EXPECT_EQ(0, d->checkIDs());
    EXPECT_EQ(missing, Parser::ee);
    EXPECT_TRUE(Parser::exceptionthrown);
    Parser::ee = nullptr;
    EXPECT_EQ(0, d->checkIDs());
    EXPECT_EQ(missing, Parser::ee);
    Document* clean = new Document();
    EXPECT_EQ(1, clean->checkIDs());
    clean->addID(Name::view("x"), element("A"));
    clean->addIDCheck(Name::view("x"), new ParseException("no"));
    EXPECT_EQ(1, clean->checkIDs());
}

TEST_F(TreeTest, TheReaderTakesAByteOrderMarkOrReadsBytes) {
    struct CaseT {
        std::string input;
        bool unicode;
        bool little;
        std::vector<int> chars;
    };
    const CaseT cases[] = {
        {std::string("\xFE\xFF\x00\x41\x01\x41", 6), true, false, {0x41, 0x141, -1}},
        {std::string("\xFF\xFE\x41\x00\x41\x01", 6), true, true, {0x41, 0x141, -1}},
        {std::string("\xFF\x41"), false, false, {0xFF, 0x41, -1}},
        {std::string("\xFE"), false, false, {0xFE, -1}},
        {std::string("\xFF\xFF"), false, false, {0xFF, 0xFF, -1}},
        {std::string(""), false, false, {-1}},
        {std::string("<?"), false, false, {'<', '?', -1}},
        {std::string("\xFE\xFF\x00", 3), true, false, {-1}},
    };
    for (const CaseT& c : cases) {
        std::istringstream in(c.input);
        EntityReader r(in, 1, 1, nullptr, nullptr);
        EXPECT_EQ(c.unicode, r.unicode != 0) << c.input;
        EXPECT_EQ(c.little, r.littleendian != 0) << c.input;
        std::vector<int> got;
        for (size_t i = 0; i < c.chars.size(); ++i) got.push_back(r.read());
        EXPECT_EQ(c.chars, got) << c.input;
    }
}

TEST_F(TreeTest, TheReaderCountsLinesAndHoldsTwoPushedCharacters) {
    std::istringstream in("a\nb");
    EntityReader r(in, 1, 1, nullptr, nullptr);
    EXPECT_EQ('a', r.read());
    EXPECT_EQ(2, r.column);
    EXPECT_EQ('\n', r.read());
    EXPECT_EQ(2, r.line);
    EXPECT_EQ(1, r.column);
    r.push(0xFF);
    r.push('z');
    r.push('q');  // a third is dropped and recorded
    EXPECT_NE(nullptr, Parser::ee);
    EXPECT_EQ('z', r.read());
    EXPECT_EQ(0xFF, r.read());
    EXPECT_EQ('b', r.read());
    EXPECT_EQ(-1, r.read());
}

TEST_F(TreeTest, AttributesKeepUpperCaseNamesInOrder) {
    Attributes a;
    EXPECT_EQ(nullptr, a.put(Name::view("B"), "1"));
    EXPECT_STREQ("1", a.put(Name::view("B"), "2"));
    EXPECT_EQ(1, a.size());
    EXPECT_STREQ("2", a.get(Name::view("B")));
    a.put("name", "abc");
    EXPECT_STREQ("ABC", a.get(Name::view("NAME")));
    EXPECT_STREQ("ABC", a.get("name"));
    a.remove("name");
    EXPECT_STREQ("ABC", a.get("NAME"));
    a.remove("NAME");
    EXPECT_EQ(nullptr, a.get("NAME"));
    a.put(Name::view("A"), nullptr);
    EXPECT_EQ(2, a.size());
    EXPECT_EQ(nullptr, a.get(Name::view("A")));
    Enumeration* walk = a.attributes();
    Attribute* first = static_cast<Attribute*>(walk->nextElement());
    EXPECT_STREQ("A", first->getName());
    EXPECT_EQ(nullptr, first->getValue());
    // A second call restarts the one walk.
    EXPECT_EQ(walk, a.attributes());
    EXPECT_STREQ("A", static_cast<Attribute*>(walk->nextElement())->getName());
    EXPECT_STREQ("B", static_cast<Attribute*>(walk->nextElement())->getName());
    EXPECT_FALSE(walk->hasMoreElements());
    EXPECT_EQ(nullptr, walk->nextElement());
    Attribute* found = a.lookup(Name::view("B"));
    ASSERT_NE(nullptr, found);
    EXPECT_STREQ("2", found->getValue());
    EXPECT_EQ(nullptr, a.lookup(Name::view("Z")));
    a.removeAll();
    EXPECT_EQ(0, a.size());
}

TEST_F(TreeTest, ElementAttributesGoThroughTheList) {
    ElementImpl* e = element("E");
    // Before any attribute is set the element answers as an empty list.
    EXPECT_EQ(0, e->numAttributes());
    EXPECT_EQ(nullptr, e->getAttribute("KEY"));
    e->removeAttribute("KEY");
    EXPECT_FALSE(e->getAttributes()->hasMoreElements());
    EXPECT_FALSE(e->getChildren()->hasMoreElements());
    EXPECT_EQ(nullptr, e->setAttribute("key", "Value"));
    EXPECT_STREQ("Value", e->getAttribute("KEY"));
    EXPECT_STREQ("Value", e->getAttribute("key"));
    EXPECT_STREQ("Value", e->setAttribute("Key", "Other"));
    EXPECT_EQ(1, e->numAttributes());
    e->removeAttribute("key");
    EXPECT_EQ(1, e->numAttributes());
    e->removeAttribute("KEY");
    EXPECT_EQ(0, e->numAttributes());
}

TEST_F(TreeTest, DeclarationsAreWrittenBack) {
    Document* d = new Document();
    Entity* text = new Entity(Name::view("t"), 0, "it's 5% <b/>");
    d->addEntity(text);
    Entity* sys = new Entity(Name::view("s"), 1);
    sys->setURL("file.dtd");
    d->addEntity(sys);
    ElementDecl* decl = new ElementDecl(Name::view("E"));
    decl->content = new ContentModel();
    decl->content->type = ContentModel::EMPTY;
    decl->addAttDef(new AttDef(Name::view("A"), AttDef::CDATA, "x'y&z", AttDef::DEFAULT));
    Name* values = new Name[2];
    xml_Record(values, TYPE_NAME_ARRAY);
    values[0] = Name::view("YES");
    values[1] = Name::view("NO");
    decl->addAttDef(
        new AttDef(Name::view("B"), AttDef::ENUMERATION, "YES", AttDef::FIXED, values, 2));
    decl->addAttDef(new AttDef(Name::view("C"), AttDef::IDREFS, static_cast<const char*>(nullptr),
                               AttDef::REQUIRED));
    d->addElementDecl(decl);
    std::ostringstream out;
    d->saveDTD(out, 2);
    EXPECT_EQ(
        "  <!ENTITY % s SYSTEM 'file.dtd'>\n"
        "  <!ENTITY t 'it&#39;s 5&#37; <b/>'>\n"
        "  <!ELEMENT E EMPTY>\n"
        "  <!ATTLIST E \n"
        "      A CDATA 'x&apos;y&amp;z'\n"
        "      B (YES|NO) #FIXED 'YES'\n"
        "      C IDREFS #REQUIRED>\n",
        out.str());
    char* s = decl->toString();
    EXPECT_STREQ("ElementDecl E\nContent: type=EMPTY", s);
}
