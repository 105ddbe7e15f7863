// The allocation recorder and the name maps.
#include <algorithm>
#include <functional>
#include <random>
#include <sstream>
#include <vector>

#include "common/stllib/stl_VectorC.h"
#include "common/testsupport/AssertChild.h"
#include "xmllib/AttDef.h"
#include "xmllib/Attributes.h"
#include "xmllib/BitSet.h"
#include "xmllib/ContentModel.h"
#include "xmllib/Context.h"
#include "xmllib/ElementDecl.h"
#include "xmllib/ElementFactoryImpl.h"
#include "xmllib/ElementImpl.h"
#include "xmllib/ElementVectorEnum.h"
#include "xmllib/Entity.h"
#include "xmllib/EntityReader.h"
#include "xmllib/EnumWrapper.h"
#include "xmllib/IDCheck.h"
#include "xmllib/NameToValueEnum.h"
#include "xmllib/Notation.h"
#include "xmllib/URL.h"
#include "xmllib/map_BitSetKey.h"
#include "xmllib/map_NameKey.h"
#include "xmllib/map_Temp.h"
#include "xmllib/tests/XmlTestSupport.h"

using xmltest::XmlFixture;

namespace {

class RecorderTest : public XmlFixture {};

}  // namespace

TEST_F(RecorderTest, EveryKindIsRecordedAndFreedItsOwnWay) {
    static std::istringstream s_empty("");
    map_NameKey scratch;
    const std::vector<std::pair<xml_ObjectTypeC, std::function<void()>>> cases = {
        {TYPE_ATT_DEF, [] { new AttDef(Name::view("A"), AttDef::CDATA); }},
        {TYPE_ATTRIBUTE, [] { new Attribute("n", "v"); }},
        {TYPE_ATTRIBUTES, [] { new Attributes(); }},
        {TYPE_BIT_SET, [] { new BitSet(); }},
        {TYPE_BIT_SET_ARRAY, [] { xml_Record(new BitSet[3], TYPE_BIT_SET_ARRAY); }},
        {TYPE_CHAR, [] { xml_Record(new char('x'), TYPE_CHAR); }},
        {TYPE_CHAR_ARRAY, [] { xml_StrDup("text"); }},
        {TYPE_CHOICE, [] { new Choice(nullptr, nullptr); }},
        {TYPE_CLOSURE, [] { new Closure(nullptr); }},
        {TYPE_CONTENT_MODEL, [] { new ContentModel(); }},
        {TYPE_CONTEXT, [] { new Context(nullptr); }},
        {TYPE_DOCUMENT, [] { new Document(); }},
        {TYPE_ELEMENT_DECL, [] { new ElementDecl(Name::view("E")); }},
        {TYPE_ELEMENT_FACTORY_IMPL, [] { new ElementFactoryImpl(); }},
        {TYPE_ELEMENT_IMPL, [] { new ElementImpl(Element::ELT_ELEMENT); }},
        {TYPE_ELEMENT_VECTOR_ENUM, [] { new ElementVectorEnum(nullptr); }},
        {TYPE_ENTITY, [] { new Entity(Name::view("e"), 0, "t"); }},
        {TYPE_ENTITY_READER, [] { new EntityReader(s_empty, 1, 1, nullptr, nullptr); }},
        {TYPE_ENUM_WRAPPER, [] { new EnumWrapper(nullptr); }},
        {TYPE_ID_CHECK, [] { new IDCheck(nullptr, Name::view("i"), nullptr); }},
        {TYPE_INT, [] { xml_Record(new int(1), TYPE_INT); }},
        {TYPE_INT_ARRAY, [] { xml_Record(new int[4], TYPE_INT_ARRAY); }},
        {TYPE_ISTRTREAM, [] { xml_Record(new std::istringstream("x"), TYPE_ISTRTREAM); }},
        {TYPE_MAP_BIT_SET_INT, [] { new map_BitSetKey(); }},
        {TYPE_NAME, [] { Name::create("n"); }},
        {TYPE_NAME_ARRAY, [] { xml_Record(new Name[2], TYPE_NAME_ARRAY); }},
        {TYPE_NAME_TO_VALUE_ENUM, [&scratch] { new NameToValueEnum(&scratch); }},
        {TYPE_NODE, [] { new Node(); }},
        {TYPE_NOTATION, [] { new Notation(Name::view("N")); }},
        {TYPE_OSTREAM, [] { xml_Record(new std::ostringstream(), TYPE_OSTREAM); }},
        {TYPE_PARSE_EXCEPTION, [] { new ParseException("e"); }},
        {TYPE_PARSER, [] { new Parser(nullptr, nullptr); }},
        {TYPE_SEQUENCE, [] { new Sequence(nullptr, nullptr); }},
        {TYPE_TERMINAL, [] { new Terminal(0, nullptr); }},
        {TYPE_URL, [] { new URL(); }},
        {TYPE_VECTOR_BIT_SET_PTR,
         [] { xml_Record(new stl_VectorC(nullptr), TYPE_VECTOR_BIT_SET_PTR); }},
    };
    ASSERT_EQ(36u, cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(static_cast<int>(i), cases[i].first);
        int before = xml_RecordCount();
        cases[i].second();
        EXPECT_GT(xml_RecordCount(), before) << i;
    }
    xml_DeleteAllMemory();
    EXPECT_EQ(0, xml_RecordCount());
}

TEST_F(RecorderTest, AllocationsWithRecordingOffSurviveTheRelease) {
    xml_RecordAllocations(0);
    char* kept = xml_StrDup("kept");
    Name* name = Name::create("n");
    xml_RecordAllocations(1);
    char* released = xml_StrDup("released");
    EXPECT_EQ(1, xml_RecordCount());
    (void)released;
    xml_DeleteAllMemory();
    EXPECT_STREQ("kept", kept);
    EXPECT_STREQ("n", name->s);
    xml_Free(name->s);
    delete name;
    xml_Free(kept);
}

TEST_F(RecorderTest, ManyChunksAndLargeBlocksAreAllReleased) {
    // Several chunks of small blocks, blocks too large to carve, objects
    // whose destructors run: all released at once (the leak checker sees
    // any that are not).
    std::vector<char*> texts;
    for (int i = 0; i < 100000; ++i) texts.push_back(xml_StrDup("some recorded text"));
    void* large = xml_Malloc(512 * 1024, TYPE_CHAR_ARRAY);
    for (int i = 0; i < 1000; ++i) Name::create("name");
    EXPECT_TRUE(xml_IsCarved(texts.front()));
    EXPECT_FALSE(xml_IsCarved(large));
    for (char* text : texts) ASSERT_STREQ("some recorded text", text);
    EXPECT_EQ(100000 + 1 + 2000, xml_RecordCount());
    xml_DeleteAllMemory();
    EXPECT_EQ(0, xml_RecordCount());
    EXPECT_FALSE(xml_IsCarved(texts.front()));
}

#if defined(__SANITIZE_ADDRESS__)
TEST_F(RecorderTest, AnOverrunOfACarvedBlockIsCaught) {
    char* first = xml_StrDup("0123456789");
    xml_StrDup("next");
    EXPECT_DEATH(first[11] = 'x', "use-after-poison|buffer-overflow");
}
#endif

TEST_F(RecorderTest, TheNextLoadReusesAReleasedChunk) {
    // Many small loads in a row keep one chunk instead of mapping a new one
    // each time; what was released is unreachable all the same.
    char* first = xml_StrDup("first load");
    uintptr_t chunk = reinterpret_cast<uintptr_t>(first) & ~uintptr_t((1 << 20) - 1);
    xml_DeleteAllMemory();
    EXPECT_FALSE(xml_IsCarved(first));
    char* second = xml_StrDup("second load");
    EXPECT_EQ(chunk, reinterpret_cast<uintptr_t>(second) & ~uintptr_t((1 << 20) - 1));
    EXPECT_TRUE(xml_IsCarved(second));
#if defined(__SANITIZE_ADDRESS__)
    char* stale = xml_StrDup("0123456789") + 64;  // past every carved block
    EXPECT_DEATH(stale[0] = 'x', "use-after-poison");
#endif
}

TEST_F(RecorderTest, NullIsSkippedAndNullTextCopiesNothing) {
    xml_Record(nullptr, TYPE_CHAR_ARRAY);
    EXPECT_EQ(nullptr, xml_StrDup(nullptr));
    EXPECT_EQ(0, xml_RecordCount());
    xml_DeleteAllMemory();
    EXPECT_EQ(0, xml_RecordCount());
}

TEST_F(RecorderTest, TheStateRecordingWasInStaysAfterARelease) {
    xml_StrDup("x");
    xml_DeleteAllMemory();
    EXPECT_TRUE(xml_MemoryAllocatorC::s_bRecordAllocations);
    xml_StrDup("y");
    EXPECT_EQ(1, xml_RecordCount());
}

TEST(RecorderAssertTest, AnUnknownKindIsABrokenInvariant) {
    static const testsupport::BrokenInvariantT cases[] = {
        {"FALSE",
         [] {
             xml_RecordAllocations(1);
             xml_Record(new char('x'), static_cast<xml_ObjectTypeC>(99));
             xml_DeleteAllMemory();
             return 0;
         }},
        // 256 + TYPE_CHAR_ARRAY must not be taken for a text.
        {"FALSE",
         [] {
             xml_RecordAllocations(1);
             xml_Record(new char('x'), static_cast<xml_ObjectTypeC>(256 + TYPE_CHAR_ARRAY));
             xml_DeleteAllMemory();
             return 0;
         }},
    };
    testsupport::expectEachEndsTheProcess(cases);
}

TEST_F(RecorderTest, ASecondDocumentAfterAReleaseValidatesAgain) {
    const char* text =
        "<!DOCTYPE a [<!ELEMENT a (b?, c)><!ELEMENT b EMPTY><!ELEMENT c EMPTY>]><a><b/><c/></a>";
    for (int round = 0; round < 2; ++round) {
        Document* d = xmltest::load(text);
        EXPECT_EQ(0, xmltest::errorsOf(d)) << round << ": " << xmltest::lastError();
        EXPECT_EQ("A(B C)", xmltest::dump(d->getRoot())) << round;
        xml_DeleteAllMemory();
        // The shared empty set outlives the release.
        EXPECT_TRUE(Node::empty()->empty());
    }
    Document* d =
        xmltest::load("<!DOCTYPE a [<!ELEMENT a (b?, c)><!ELEMENT c EMPTY>]><a><c/><c/></a>");
    EXPECT_EQ(1, xmltest::errorsOf(d));
}

class NameMapTest : public XmlFixture {};

TEST_F(NameMapTest, OrdersByTextWithNullFirstAndKeepsTheFirstItem) {
    static int items[5];
    map_NameKey m;
    Name* keys[] = {Name::create("b"), Name::create(nullptr), Name::create("a"), Name::create("b"),
                    Name::create("ab")};
    for (int i = 0; i < 5; ++i) m.insert(keys[i], &items[i]);
    EXPECT_EQ(4, m.size());
    std::vector<std::string> order;
    for (stl_ListItemS* p = m.begin(); p != nullptr; p = p->pNext) {
        order.push_back(map_NameKey::keyOf(p)->s != nullptr ? map_NameKey::keyOf(p)->s : "(null)");
    }
    EXPECT_EQ((std::vector<std::string>{"(null)", "a", "ab", "b"}), order);
    EXPECT_EQ(&items[0], m.get(Name::view("b")));
    EXPECT_EQ(&items[1], m.get(Name()));
    EXPECT_EQ(nullptr, m.get(Name::view("c")));
    EXPECT_FALSE(m.insert(Name::create("x"), nullptr));
}

TEST_F(NameMapTest, ManyEntriesKeepOrderAndFirstItemsThroughTheIndex) {
    std::vector<std::string> texts;
    for (int i = 0; i < 500; ++i) texts.push_back("id" + std::to_string(i * 7919 % 1000));
    std::mt19937 random(7);
    std::shuffle(texts.begin(), texts.end(), random);
    map_NameKey m;
    std::vector<int> items(texts.size() * 2);
    for (size_t i = 0; i < texts.size(); ++i) m.insert(Name::create(texts[i].c_str()), &items[i]);
    // Repeats are ignored: the first stays.
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_FALSE(m.insert(Name::create(texts[i].c_str()), &items[texts.size() + i]));
    }
    ASSERT_EQ(static_cast<int>(texts.size()), m.size());
    std::vector<std::string> sorted = texts;
    std::sort(sorted.begin(), sorted.end());
    size_t at = 0;
    for (stl_ListItemS* p = m.begin(); p != nullptr; p = p->pNext)
        EXPECT_EQ(sorted[at++], map_NameKey::keyOf(p)->s);
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(&items[i], m.get(Name::view(texts[i].c_str())));
    m.erase(Name::view(sorted[0].c_str()));
    EXPECT_EQ(nullptr, m.get(Name::view(sorted[0].c_str())));
    EXPECT_STREQ(sorted[1].c_str(), map_NameKey::keyOf(m.begin())->s);
}

TEST_F(NameMapTest, NamesCompareByTextOnly) {
    Name a("x");
    Name b("x");
    b.hash = 5;
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(Name() == Name());
    EXPECT_TRUE(Name() < a);
    EXPECT_FALSE(a == Name());
    Name copy(a);
    EXPECT_NE(copy.s, a.s);
    EXPECT_STREQ("x", copy.s);
}

TEST_F(NameMapTest, BitSetAndIntMapsOrderByValue) {
    map_BitSetKey sets;
    BitSet* three = new BitSet();
    three->Set(0, 1);
    three->Set(1, 1);
    BitSet* high = new BitSet();
    high->Set(31, 1);
    BitSet* one = new BitSet();
    one->Set(0, 1);
    static int items[3];
    sets.insert(high, &items[0]);
    sets.insert(three, &items[1]);
    sets.insert(one, &items[2]);
    EXPECT_EQ(one, sets.begin()->pKey);
    EXPECT_EQ(high, sets.rbegin()->pKey);
    BitSet probe;
    probe.Set(31, 1);
    EXPECT_EQ(&items[0], sets.find(probe)->pItem);
    map_Temp ints;
    int k1 = 5, k2 = 2;
    ints.insert(&k1, &items[0]);
    ints.insert(&k2, &items[1]);
    EXPECT_EQ(&k2, ints.begin()->pKey);
    EXPECT_EQ(&items[0], ints.find(5)->pItem);
    EXPECT_EQ(nullptr, ints.find(7));
}
