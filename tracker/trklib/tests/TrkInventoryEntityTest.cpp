// test-unit: alone (file-local names shared with other tests)
// The inventory element: attributes, text cleaning, children, searches,
// fingerprints, cloning, merging and the list invariants.
#include <gtest/gtest.h>

#include <string>

#include "common/cmnlib/MD5.h"
#include "common/comlib/JexStringTC.h"
#include "common/error/api/ResultCodes.h"
#include "tracker/trklib/TrkInventoryEntityC.h"
#include "tracker/trklib/tests/TrkTestSupport.h"

using trktest::bytes;
using trktest::u8;

namespace {

// An element with one reference, released at the end of the scope.
class ElemT {
public:
    // The reference taken here is the one the destructor gives back, so a test that uses the
    // element through this holder needs no Release of its own.
    explicit ElemT(const char* tag) : m_E(new TrkInventoryEntityC(u8(tag))) { m_E->AddRef(); }
    // Takes over a reference the caller already owns and adds none. Clone() is passed in this way:
    // the copy arrives with a count of 1, and a further AddRef here would keep it from being
    // freed.
    explicit ElemT(TrkInventoryEntityC* adopted) : m_E(adopted) {}
    ~ElemT() {
        if (m_E != nullptr) m_E->Release();
    }
    // A copied holder would release the same single reference a second time, so copying is ruled
    // out.
    ElemT(const ElemT&) = delete;
    ElemT& operator=(const ElemT&) = delete;
    TrkInventoryEntityC* operator->() const { return m_E; }
    TrkInventoryEntityC* get() const { return m_E; }

private:
    TrkInventoryEntityC* m_E;
};

// The element's attributes as name=value pairs joined by ';'.
std::string attrs(TrkInventoryEntityC* e) {
    std::string out;
    for (size_t i = 0; i < e->m_Attributes.GetSize(); ++i) {
        out += bytes(e->m_Attributes[i]->attr_name) + "=" + bytes(e->m_Attributes[i]->attr_val) + ";";
    }
    return out;
}

// Returns a borrowed pointer. No reference is added, which is why tests can read m_RefCount
// through it and still see 1, and why the result must not be released.
TrkInventoryEntityC* child(TrkInventoryEntityC* e, size_t i) {
    return TrkInventoryEntityC::FromNode(e->getChild(i));
}

// Digest of the element's own type and attributes; the false argument leaves the children out. A
// failing status is recorded by the EXPECT, but the text is still returned, so the caller's
// comparison runs as well.
std::string flat(TrkInventoryEntityC* e) {
    StringC d;
    EXPECT_EQ(0, e->CalculateMD5(&d, false));
    return bytes(d);
}

// Digest that also takes in the whole subtree. For an element without children it equals flat().
std::string deep(TrkInventoryEntityC* e) {
    StringC d;
    EXPECT_EQ(0, e->CalculateMD5(&d, true));
    return bytes(d);
}

// Makes each test built on it a leak check as well: the number of live objects must be the same
// after the test as before it.
class EntityTest : public ::testing::Test {
protected:
    void SetUp() override { m_Start = trktest::liveObjects(); }
    // Runs after the test body has returned, when its ElemT holders have already released their
    // elements. A forgotten Release on a raw pointer therefore shows up here as a higher count.
    void TearDown() override { EXPECT_EQ(m_Start, trktest::liveObjects()); }
    long m_Start = 0;
};

TEST_F(EntityTest, SettingANameTwiceKeepsItsFirstPositionWithTheSecondValue) {
    ElemT e("Package");
    EXPECT_EQ(0, e->Add(u8("Name"), u8("a")));
    EXPECT_EQ(0, e->Add(u8("Evidence"), u8("RPM")));
    EXPECT_EQ(0, e->Add(u8("Name"), u8("b")));
    EXPECT_EQ("Name=b;Evidence=RPM;", attrs(e.get()));
    // Shows the text that is digested: '<', the type and a blank, then name=value and a blank for
    // each attribute in stored order. There is no closing bracket. The replaced value "b" stands
    // in the first place, ahead of Evidence.
    EXPECT_EQ(trktest::md5sum("<Package Name=b Evidence=RPM "), flat(e.get()));
}

// One blank replaces one character, not one byte: U+FFFE takes three bytes in UTF-8, yet
// "\xEF\xBF\xBE|\xEF\xBF\xBF" is stored as " | ", three bytes in all.
TEST_F(EntityTest, TextsAreStoredWithNonXmlCharactersAsBlanks) {
    // Some literals are split in two because a hex escape swallows any hex digits after it; "\x1F"
    // followed directly by "cdef" would be read as one oversized escape.
    struct CaseT {
        const char* in;
        const char* stored;
    } cases[] = {
        // Tab, line feed and carriage return are XML characters.
        {"a\tb\nc", "a\tb\nc"},
        {"x\r", "x\r"},
        {"\x01\x0b\x0c\x1f", "    "},
        {"\xEF\xBF\xBE|\xEF\xBF\xBF", " | "},       // U+FFFE, U+FFFF
        {"\xEE\x80\x80", "\xEE\x80\x80"},           // U+E000 kept
        {"\xF0\x90\x80\x80", "\xF0\x90\x80\x80"},   // U+10000 kept
        {"\xEF\xBF\xBD", "\xEF\xBF\xBD"},           // U+FFFD kept
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        // Past the first eight bytes, which are looked at together.
        {"01234567\x01", "01234567 "},
        {"0123456789ab\x1F" "cdef", "0123456789ab cdef"},
        {"0123456\x7F" "89\t\x02", "0123456\x7F" "89\t "},
        {"0123456\xC3\xA9" "0123456789\x02", "0123456\xC3\xA9" "0123456789 "},
        {"\x01" "1234567" "89abcdef", " 1234567" "89abcdef"},
    };
    for (const CaseT& c : cases) {
        ElemT e("Property");
        e->Add(u8("Value"), u8(c.in));
        EXPECT_EQ(std::string("Value=") + c.stored + ";", attrs(e.get())) << c.in;
        // The digest is taken over the cleaned text, so an attribute's fingerprint agrees with
        // what is stored and not with what was passed in.
        EXPECT_EQ(trktest::md5sum(std::string("<Property Value=") + c.stored + " "), flat(e.get()));
    }
}

TEST_F(EntityTest, NamesThatAreNotXmlNamesAreRefusedAndNothingIsStored) {
    const char* bad[] = {"", "1abc", "a b", "a\tb", "<x>", "a=b"};
    for (const char* name : bad) {
        // A fresh element for each name, so that the size check below speaks for that name alone.
        ElemT e("Property");
        EXPECT_EQ(0xE0CC000AU, e->Add(u8(name), u8("v"))) << name;
        EXPECT_EQ(0U, e->m_Attributes.GetSize()) << name;
        // CreateEntity applies the same name rule to the element type as Add does to attribute
        // names, and on refusal it hands out no element that would need a Release.
        TrkInventoryEntityC* made = nullptr;
        EXPECT_EQ(0xE0CC000AU, e->CreateEntity(u8(name), &made)) << name;
        EXPECT_EQ(nullptr, made);
    }
}

TEST_F(EntityTest, AttributeMapOperations) {
    ElemT e("A");
    // An empty value is still a stored attribute; the existence check below must tell it apart
    // from a name that was never set.
    e->Add(u8("K"), u8(""));
    BooleanT exists = false;
    EXPECT_EQ(0, e->AttributeExists(u8("K"), &exists));
    EXPECT_TRUE(exists);
    EXPECT_EQ(0, e->AttributeExists(u8("k"), &exists));  // exact case
    EXPECT_FALSE(exists);
    // Preset so that the clearing can be seen: asking for a missing name succeeds and empties the
    // output instead of leaving the old text in it.
    StringC v = u8("old");
    EXPECT_EQ(0, e->get_Item(u8("missing"), &v));
    EXPECT_TRUE(v.isEmpty());
    // The map itself reports a missing name as a failure, while Remove on the element returns 0
    // for the same name. Callers of the element can therefore remove without checking first.
    EXPECT_EQ(c_errFailure, e->m_Attributes.Remove(u8("missing")));
    EXPECT_EQ(0, e->Remove(u8("missing")));
    EXPECT_EQ(0, e->Remove(u8("K")));
    EXPECT_EQ(0U, e->m_Attributes.GetSize());
}

TEST_F(EntityTest, ComponentInterfaceCarriesSystemTexts) {
    ElemT e("Hardware");
    JexSXTInventoryEntityI* i = e.get();
    char name[] = "Class";
    char value[] = "CPU";
    EXPECT_EQ(0, i->Add(name, value));
    JexStringT got = nullptr;
    EXPECT_EQ(0, i->get_Item(name, &got));
    EXPECT_STREQ("CPU", got);
    // The text handed out belongs to the caller. It has to be freed before got is filled again by
    // GetType below, or the first text would leak.
    JexStringTC::FreeJexStringT(got);
    JexLongT count = 0;
    EXPECT_EQ(0, i->get_Count(&count));
    EXPECT_EQ(1U, count);
    JexBooleanT exists = false;
    EXPECT_EQ(0, i->AttributeExists(name, &exists));
    EXPECT_TRUE(exists);
    EXPECT_EQ(0, i->GetType(&got));
    EXPECT_STREQ("Hardware", got);
    JexStringTC::FreeJexStringT(got);

    char prop[] = "Property";
    // Count of the child through this part: 1 from CreateEntity, 2 once AddEntity puts it in the
    // list, 3 when FindEntity returns it, 2 after found->Release(), 1 after RemoveEntity, and
    // freed by the last Release.
    JexSXTInventoryEntityI* c = nullptr;
    EXPECT_EQ(0, i->CreateEntity(prop, &c));
    EXPECT_EQ(0, i->AddEntity(c));
    EXPECT_EQ(0, i->GetEntityCount(&count));
    EXPECT_EQ(1U, count);
    JexSXTInventoryEntityI* found = nullptr;
    EXPECT_EQ(0, i->FindEntity(prop, nullptr, &found));
    EXPECT_EQ(c, found);
    // Starts as a valid pointer so the null check below proves that a failed search clears its
    // output. The search begins after the sole child, so nothing is left to match.
    JexSXTInventoryEntityI* none = c;
    EXPECT_EQ(toJexResult(c_errFailure), i->FindEntity(prop, found, &none));
    EXPECT_EQ(nullptr, none);
    found->Release();
    EXPECT_EQ(0, i->RemoveEntity(c));
    EXPECT_EQ(0, i->GetEntityCount(&count));
    EXPECT_EQ(0U, count);
    c->Release();

    void* out = nullptr;
    EXPECT_EQ(0, i->QueryInterface(IID_JexSXTInventoryEntity, &out));
    EXPECT_EQ(static_cast<void*>(i), out);
    // Gives back the reference that the successful QueryInterface added; the pointer it returned
    // is the same object as i.
    i->Release();
    const JEXGUID other = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    // Any non-null value will do here, so that the refusal is seen to reset the output to null.
    out = &out;
    EXPECT_EQ(toJexResult(c_errNoInterface), i->QueryInterface(other, &out));
    EXPECT_EQ(nullptr, out);
}

// An empty evidence text leaves the Evidence attribute out altogether, whereas an allowed empty
// value is written as "Value=".
TEST_F(EntityTest, AddPropertyTable) {
    struct CaseT {
        const char* name;
        const char* value;
        const char* evidence;
        // Applies to the value alone: the last row passes true with an empty name and still fails.
        bool allowEmpty;
        ErrorT result;
        const char* written;  // attributes of the Property, "" for none added
    } cases[] = {
        {"Memory", "512", "", false, 0, "Name=Memory;Value=512;"},
        {"Memory", "512", "OS API", false, 0, "Name=Memory;Value=512;Evidence=OS API;"},
        {"Memory", "", "", false, c_errFailure, ""},
        {"Memory", "", "", true, 0, "Name=Memory;Value=;"},
        {"", "512", "", true, c_errFailure, ""},
    };
    for (const CaseT& c : cases) {
        ElemT e("Hardware");
        EXPECT_EQ(c.result, e->AddProperty(u8(c.name), u8(c.value), u8(c.evidence), c.allowEmpty));
        // A refused property must leave no half-built child behind, so the number of children is
        // checked and not just the result.
        if (*c.written == '\0') {
            EXPECT_EQ(0U, e->numChildren()) << c.name << "/" << c.value;
        } else {
            ASSERT_EQ(1U, e->numChildren());
            EXPECT_EQ("Property", bytes(child(e.get(), 0)->m_Type));
            EXPECT_EQ(c.written, attrs(child(e.get(), 0)));
            // A count of 1 means that the parent's list is the sole owner: AddProperty has dropped
            // the reference it held while building the child.
            EXPECT_EQ(1U, static_cast<unsigned long>(child(e.get(), 0)->m_RefCount));
        }
    }
    ElemT e("Hardware");
    // The short form leaves out evidence and allowEmpty. The two calls show what it then does: an
    // empty name still fails, an empty value is accepted and no Evidence is written.
    EXPECT_EQ(c_errFailure, e->AddProperty(u8(""), u8("v")));
    EXPECT_EQ(0, e->AddProperty(u8("n"), u8("")));
    EXPECT_EQ("Name=n;Value=;", attrs(child(e.get(), 0)));
}

TEST_F(EntityTest, FindEntityWalksFromTheChildAfter) {
    ElemT e("Inventory");
    e->AddProperty(u8("a"), u8("1"));
    TrkInventoryEntityC* hw = nullptr;
    ASSERT_EQ(0, e->CreateEntity(u8("Hardware"), &hw));
    e->AddEntity(hw, nullptr);
    // The parent's list holds its own reference from here on, so hw stays valid for the
    // comparisons below without being owned by the test.
    hw->Release();
    e->AddProperty(u8("b"), u8("2"));

    TrkInventoryEntityC* first = nullptr;
    // An empty type matches a child of any type, and a null starting point begins at the first
    // child. The children are Property a, Hardware, Property b.
    ASSERT_EQ(0, e->FindEntity(StringC(), nullptr, &first));
    EXPECT_EQ(child(e.get(), 0), first);
    TrkInventoryEntityC* second = nullptr;
    ASSERT_EQ(0, e->FindEntity(StringC(), first, &second));
    EXPECT_EQ(hw, second);
    TrkInventoryEntityC* prop = nullptr;
    // The search goes on behind the Hardware child, so Property a is not considered again and b is
    // the match.
    ASSERT_EQ(0, e->FindEntity(u8("Property"), second, &prop));
    EXPECT_EQ("Name=b;Value=2;", attrs(prop));
    TrkInventoryEntityC* none = first;
    EXPECT_EQ(c_errFailure, e->FindEntity(u8("Package"), nullptr, &none));
    EXPECT_EQ(nullptr, none);

    // By attribute: an empty value matches a child that lacks the attribute.
    TrkInventoryEntityC* byAttr = nullptr;
    ASSERT_EQ(0, e->FindEntity(u8("Hardware"), u8("Class"), StringC(), nullptr, &byAttr));
    EXPECT_EQ(hw, byAttr);
    // Each successful search adds a reference to the element it returns. Property b is found
    // twice, here by attribute and above by type, and is therefore released twice.
    byAttr->Release();
    EXPECT_EQ(c_errFailure, e->FindEntity(u8("Hardware"), u8("Class"), u8("x"), nullptr, &byAttr));
    ASSERT_EQ(0, e->FindEntity(u8("Property"), u8("Name"), u8("b"), nullptr, &byAttr));
    EXPECT_EQ(prop, byAttr);
    byAttr->Release();
    first->Release();
    second->Release();
    prop->Release();

    EXPECT_EQ(3U, e->numChildren());
    // Valid indexes run from 0 to 2; one past the end yields null rather than an error.
    EXPECT_EQ(nullptr, e->getChild(3));
}

TEST_F(EntityTest, AddEntityInsertsAfterAChild) {
    ElemT e("Inventory");
    e->AddProperty(u8("a"), u8("1"));
    e->AddProperty(u8("c"), u8("3"));
    TrkInventoryEntityC* b = nullptr;
    e->CreateEntity(u8("Property"), &b);
    b->Add(u8("Name"), u8("b"));
    // The second argument names the child to insert behind. With a and c present and a given, the
    // order becomes a, b, c.
    EXPECT_EQ(0, e->AddEntity(b, child(e.get(), 0)));
    b->Release();
    ASSERT_EQ(3U, e->numChildren());
    EXPECT_EQ("Name=b;", attrs(child(e.get(), 1)));
    EXPECT_EQ("Name=c;Value=3;", attrs(child(e.get(), 2)));
}

TEST_F(EntityTest, AddEntityRefusesWhatWouldCorruptTheLists) {
    ElemT root("Inventory");
    ElemT other("Inventory");
    TrkInventoryEntityC* pkg = TrkInventoryEntityC::FromNode(nullptr);
    ASSERT_EQ(0, root->CreateEntity(u8("Package"), &pkg));
    ASSERT_EQ(0, root->AddEntity(pkg, nullptr));
    pkg->AddProperty(u8("p"), u8("1"));
    // The tree is now root, pkg, prop. Three levels are needed so that the table can try to hang
    // root below its own grandchild, a cycle that a look at the direct parent alone would not
    // find.
    TrkInventoryEntityC* prop = child(pkg, 0);

    struct CaseT {
        const char* what;
        TrkInventoryEntityC* parent;
        TrkInventoryEntityC* entity;
        TrkInventoryEntityC* after;
    } cases[] = {
        {"already a child here", root.get(), pkg, nullptr},
        {"a child elsewhere", other.get(), pkg, nullptr},
        {"itself", pkg, pkg, nullptr},
        {"its parent", pkg, root.get(), nullptr},
        {"its grandparent", prop, root.get(), nullptr},
        {"after a child of another element", other.get(), nullptr, prop},
    };
    TrkInventoryEntityC* fresh = nullptr;
    root->CreateEntity(u8("Package"), &fresh);
    for (CaseT& c : cases) {
        // A null entity in the table stands for the unattached element. In that row the element
        // itself is acceptable, so the refusal must come from the after argument, which is a child
        // of pkg and not of other.
        TrkInventoryEntityC* entity = c.entity != nullptr ? c.entity : fresh;
        // A refused call must neither take nor drop a reference; a stray one would leak the
        // element or free it while its parent still lists it.
        const unsigned long refs = entity->m_RefCount;
        EXPECT_EQ(c_errBadArgument, c.parent->AddEntity(entity, c.after)) << c.what;
        EXPECT_EQ(refs, static_cast<unsigned long>(entity->m_RefCount)) << c.what;
    }
    EXPECT_EQ(1U, root->numChildren());
    EXPECT_EQ(1U, pkg->numChildren());
    EXPECT_EQ(0U, other->numChildren());
    // This frees the element, since no list ever took it. Releasing pkg only drops the creation's
    // reference; root's list still holds it until root goes out of scope.
    fresh->Release();
    pkg->Release();
}

TEST_F(EntityTest, ElementsNotMadeHereAreRefusedThroughTheInterface) {
    ElemT root("Inventory");
    // Implements the same interface but is not a TrkInventoryEntityC. It is offered in each role
    // an element can play: the one to add, the one to remove and the one to search after.
    trktest::ForeignEntityC foreign;
    JexSXTInventoryEntityI* i = root.get();
    EXPECT_EQ(toJexResult(c_errBadArgument), i->AddEntity(&foreign));
    EXPECT_EQ(toJexResult(c_errBadArgument), i->RemoveEntity(&foreign));
    char any[] = "";
    JexSXTInventoryEntityI* found = &foreign;
    // A search in an element without children would otherwise give c_errFailure. The bad-argument
    // result shows that the starting point is what was refused, and the preset output is cleared
    // here too.
    EXPECT_EQ(toJexResult(c_errBadArgument), i->FindEntity(any, &foreign, &found));
    EXPECT_EQ(nullptr, found);
    EXPECT_EQ(0U, root->numChildren());
}

TEST_F(EntityTest, RemoveEntityOfAStrangerChangesNothing) {
    ElemT a("A");
    ElemT b("B");
    a->AddProperty(u8("p"), u8("1"));
    TrkInventoryEntityC* p = child(a.get(), 0);
    // Removing an element that is not a child counts as success, but nothing may be released: the
    // one reference belongs to a's list, which would otherwise point to a freed element.
    EXPECT_EQ(0, b->RemoveEntity(p));
    EXPECT_EQ(1U, a->numChildren());
    EXPECT_EQ(1U, static_cast<unsigned long>(p->m_RefCount));
}

TEST_F(EntityTest, FingerprintsMatchMd5sumOfTheirInput) {
    ElemT hw("Hardware");
    hw->Add(u8("Class"), u8("C"));
    hw->Add(u8("Name"), u8("N"));
    hw->Add(u8("Evidence"), u8(""));
    // The empty Evidence still contributes its name and equals sign, followed by the separating
    // blank.
    const std::string hwText = "<Hardware Class=C Name=N Evidence= ";
    EXPECT_EQ(trktest::md5sum(hwText), flat(hw.get()));
    EXPECT_EQ(flat(hw.get()), deep(hw.get()));  // no children

    hw->AddProperty(u8("Memory"), u8("512"));
    hw->AddProperty(u8("Speed"), u8("3"));
    child(hw.get(), 0)->AddProperty(u8("Deep"), u8("x"));
    // Depth-first order: Memory, then its own child Deep, then Speed. Nothing marks where an
    // element ends, so the texts are simply joined one after another.
    const std::string all = hwText + "<Property Name=Memory Value=512 " + "<Property Name=Deep Value=x " +
                            "<Property Name=Speed Value=3 ";
    EXPECT_EQ(trktest::md5sum(hwText), flat(hw.get()));
    EXPECT_EQ(trktest::md5sum(all), deep(hw.get()));

    ElemT a("A");
    EXPECT_EQ(trktest::md5sum("<A "), flat(a.get()));
}

TEST_F(EntityTest, FingerprintsIgnoreCharacterDataAndFollowAttributeOrder) {
    ElemT x("Value");
    ElemT y("Value");
    // Character data takes no part in the digest, so two elements that differ in nothing else
    // compare as equal.
    x->addText(u8("one"));
    y->addText(u8("two"));
    EXPECT_EQ(deep(x.get()), deep(y.get()));

    ElemT ab("P");
    ab->Add(u8("a"), u8("1"));
    ab->Add(u8("b"), u8("2"));
    ElemT ba("P");
    ba->Add(u8("b"), u8("2"));
    ba->Add(u8("a"), u8("1"));
    EXPECT_NE(flat(ab.get()), flat(ba.get()));

    // The two values differ in the last byte of their final UTF-8 character, C3 A9 against C3 A8.
    // The md5sum comparison below pins the digest to the UTF-8 bytes of the value.
    ElemT e1("P");
    ElemT e2("P");
    e1->Add(u8("v"), u8("na\xC3\xAF" "ve\xC3\xA9"));
    e2->Add(u8("v"), u8("na\xC3\xAF" "ve\xC3\xA8"));
    EXPECT_NE(flat(e1.get()), flat(e2.get()));
    EXPECT_EQ(trktest::md5sum("<P v=na\xC3\xAF" "ve\xC3\xA9 "), flat(e1.get()));
}

// Packages are moved out of the source and kept once per key: three times "k" gives one child, and
// none is added when this element already has a "k". The source loses its duplicates as well.
TEST_F(EntityTest, ExtractEntitiesTable) {
    struct CaseT {
        const char* what;
        const char* ownKey;      // key of a child this element has, "" none
        const char* ownEvidence;
        const char* srcEvidence;
        const char* keys[3];     // keys of the source's Package children
        const char* expected;    // Name=Evidence of this element's children
    } cases[] = {
        {"all share one key, none here", "", "E", "E", {"k", "k", "k"}, "k=;"},
        {"all share one key, one here", "k", "E", "E", {"k", "k", "k"}, "k=;"},
        {"distinct keys, evidence given", "", "A", "B", {"x", "y", nullptr}, "x=B;y=B;"},
        {"same evidence, none given", "", "A", "A", {"x", nullptr, nullptr}, "x=;"},
    };
    for (const CaseT& c : cases) {
        ElemT dst("Inventory");
        ElemT src("Inventory");
        // Evidence sits on the two parents here, not on the packages. A moved package receives the
        // source's evidence when it differs from this element's: A against B gives "x=B", A
        // against A leaves it unset.
        if (*c.ownEvidence) dst->Add(u8("Evidence"), u8(c.ownEvidence));
        if (*c.srcEvidence) src->Add(u8("Evidence"), u8(c.srcEvidence));
        if (*c.ownKey) {
            TrkInventoryEntityC* p = nullptr;
            dst->CreateEntity(u8("Package"), &p);
            p->Add(u8("Name"), u8(c.ownKey));
            dst->AddEntity(p, nullptr);
            p->Release();
        }
        // A child of another type, to show that the extraction takes the requested type and leaves
        // the rest in the source.
        src->AddProperty(u8("other"), u8("kept"));
        for (const char* k : c.keys) {
            if (k == nullptr) break;
            TrkInventoryEntityC* p = nullptr;
            src->CreateEntity(u8("Package"), &p);
            p->Add(u8("Name"), u8(k));
            src->AddEntity(p, nullptr);
            p->Release();
        }
        EXPECT_EQ(0, dst->ExtractEntities(u8("Package"), u8("Name"), src.get()));
        std::string got;
        for (size_t i = 0; i < dst->numChildren(); ++i) {
            TrkInventoryEntityC* e = child(dst.get(), i);
            // Get yields an empty text for a missing attribute, so a package without Evidence
            // prints as "k=;".
            got += bytes(e->m_Attributes.Get(u8("Name"))) + "=" +
                   bytes(e->m_Attributes.Get(u8("Evidence"))) + ";";
        }
        EXPECT_EQ(c.expected, got) << c.what;
        EXPECT_EQ(1U, src->numChildren()) << c.what;  // only the Property stays
    }
    ElemT self("A");
    // Source and target must be different elements; passing the element to itself is refused.
    EXPECT_EQ(c_errBadArgument, self->ExtractEntities(u8("P"), u8("N"), self.get()));
}

TEST_F(EntityTest, CloneCopiesStructureButNotCharacterData) {
    ElemT e("Content");
    e->Add(u8("MD5"), u8("NO_MD5"));
    e->Add(u8("Size"), u8("3"));
    e->addText(u8("abc"));
    TrkInventoryEntityC* value = nullptr;
    e->CreateEntity(u8("Value"), &value);
    value->addText(u8("embedded"));
    e->AddEntity(value, nullptr);
    value->Release();
    e->AddProperty(u8("p"), u8("1"));

    // Clone returns a copy that is already counted once, so it goes to the adopting constructor.
    ElemT c(e->Clone());
    EXPECT_EQ(1U, static_cast<unsigned long>(c->m_RefCount));
    EXPECT_EQ(attrs(e.get()), attrs(c.get()));
    EXPECT_TRUE(c->m_CData.isEmpty());
    ASSERT_EQ(2U, c->numChildren());
    EXPECT_TRUE(child(c.get(), 0)->m_CData.isEmpty());
    EXPECT_EQ(1U, static_cast<unsigned long>(child(c.get(), 0)->m_RefCount));
    // The digests agree although the copy has lost its character data, because that data is not
    // part of the fingerprint.
    EXPECT_EQ(deep(e.get()), deep(c.get()));
    // The children are copied as new objects, not shared between the two trees.
    EXPECT_NE(child(e.get(), 1), child(c.get(), 1));
}

// A walk that calls itself once per level could exhaust the stack at this depth. Cloning and
// fingerprinting are exercised by the calls at the end, freeing by the two holders going out of
// scope.
TEST_F(EntityTest, DeepTreesAreClonedFingerprintedAndFreedWithoutRecursion) {
    ElemT root("Inventory");
    TrkInventoryEntityC* at = root.get();
    for (int i = 0; i < 200000; ++i) {
        TrkInventoryEntityC* next = nullptr;
        at->CreateEntity(u8("E"), &next);
        at->AddEntity(next, nullptr);
        // The new element is now owned by its parent's list alone, which keeps it valid as the
        // parent of the next level.
        next->Release();
        at = next;
    }
    ElemT copy(root->Clone());
    EXPECT_EQ(deep(root.get()), deep(copy.get()));
}

}  // namespace

TEST_F(EntityTest, WideTreesAreFreedWholeAndAHeldChildKeepsItsSubtree) {
    // Children up to and beyond those a destructor keeps in place, each with
    // grandchildren; one child is held from outside and outlives its parent.
    for (const int width : {0, 1, 15, 16, 17, 40}) {
        // Taken anew for each width, so that a leak is reported with the width that caused it and
        // not just at the end of the test.
        const long before = trktest::liveObjects();
        TrkInventoryEntityC* held = nullptr;
        {
            ElemT root("Inventory");
            for (int i = 0; i < width; ++i) {
                TrkInventoryEntityC* c = nullptr;
                ASSERT_EQ(0, root->CreateEntity(u8("Package"), &c));
                ASSERT_EQ(0, root->AddEntity(c, nullptr));
                for (int j = 0; j < 20; ++j) {
                    TrkInventoryEntityC* g = nullptr;
                    ASSERT_EQ(0, c->CreateEntity(u8("Property"), &g));
                    ASSERT_EQ(0, c->AddEntity(g, nullptr));
                    g->Release();
                }
                // Picks a child from the middle, such as index 20 of 40, or index 0 when there is
                // just one.
                if (i == width / 2) {
                    held = c;  // the creation's reference
                } else {
                    c->Release();
                }
            }
        }
        // With no children the loop above never ran, so held is still null and the root alone had
        // to go.
        if (width == 0) {
            EXPECT_EQ(before, trktest::liveObjects());
            continue;
        }
        ASSERT_NE(nullptr, held) << width;
        // The parent's list gave its reference back when the root was destroyed, leaving the one
        // kept by the test.
        EXPECT_EQ(1U, static_cast<unsigned long>(held->m_RefCount)) << width;
        EXPECT_EQ(20U, held->numChildren()) << width;
        // 21 is the held child plus its 20 grandchildren; the root and the other packages with
        // their subtrees must be gone by now.
        EXPECT_EQ(before + 21, trktest::liveObjects()) << width;
        held->Release();
        EXPECT_EQ(before, trktest::liveObjects()) << width;
    }
}
