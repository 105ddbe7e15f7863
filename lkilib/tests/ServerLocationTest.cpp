/*
 * Pins down the memory layout, the slot order and the visible behaviour of server locations,
 * server rules, their factories and the array that keeps locations in priority order. Template
 * helpers run the same attribute and interface checks over locations and rules; they expect a
 * fresh object with one reference and leave that reference with the caller. Leaks show as a
 * difference between two readings of ComServerCounterC, taken before the first object is made and
 * after the last one is released. The loading test writes an INI text through its fixture and
 * reads a location back from it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/comlib/ComServerCounterC.h"
#include "common/comlib/JexStringTC.h"
#include "common/testsupport/LayoutCheck.h"
#include "common/testsupport/SlotTable.h"
#include "lkilib/LkiServerArrayC.h"
#include "lkilib/LkiServerLocationC.h"
#include "lkilib/LkiServerLocationFactoryC.h"
#include "lkilib/LkiServerRuleC.h"
#include "lkilib/LkiServerRuleFactoryC.h"
#include "lkilib/tests/LkiTestSupport.h"

namespace {

using lkitest::item;
using lkitest::s;
using lkitest::str;
using lkitest::nameOf;
using lkitest::setItem;

typedef JexLKIServerLocationI LocI;

// An offset of one pointer leaves room for the vtable pointer and nothing else, so a field or a
// second base put in front of the count stops the build.
static_assert(FIELD_OFFSET(LkiServerLocationC, m_RefCount) == sizeof(void*), "count first");
static_assert(FIELD_OFFSET(LkiServerLocationC, m_Name) > FIELD_OFFSET(LkiServerLocationC, m_RefCount),
              "name after the count");
static_assert(FIELD_OFFSET(LkiServerLocationC, m_Environment) >
                  FIELD_OFFSET(LkiServerLocationC, m_Name),
              "environment after the name");
static_assert(FIELD_OFFSET(LkiServerRuleC, m_RefCount) == sizeof(void*), "count first");
static_assert(FIELD_OFFSET(LkiServerRuleC, m_Environment) > FIELD_OFFSET(LkiServerRuleC, m_RefCount),
              "environment after the count");
// A data member added to LkiServerArrayC would make it larger than its base and fail here.
static_assert(sizeof(LkiServerArrayC) == sizeof(BlobArrayC), "no fields of its own");

// The tables stand in the expected vtable order. The rule's table ends at AttributeExists, while a
// location goes on with GetName and SetName.
TEST(LkiServerLocation, SlotOrder) {
    const testsupport::SlotT slots[] = {
        SLOT(LocI, QueryInterface), SLOT(LocI, AddRef),          SLOT(LocI, Release),
        SLOT(LocI, get_Item),       SLOT(LocI, get__NewEnum),    SLOT(LocI, get_Count),
        SLOT(LocI, Add),            SLOT(LocI, AttributeExists), SLOT(LocI, GetName),
        SLOT(LocI, SetName),
    };
    testsupport::expectSlots(slots);
    // The destructors follow the ten operations.
    const testsupport::SlotT rule[] = {
        SLOT(LkiServerRuleC, QueryInterface), SLOT(LkiServerRuleC, AddRef),
        SLOT(LkiServerRuleC, Release),        SLOT(LkiServerRuleC, get_Item),
        SLOT(LkiServerRuleC, get__NewEnum),   SLOT(LkiServerRuleC, get_Count),
        SLOT(LkiServerRuleC, Add),            SLOT(LkiServerRuleC, AttributeExists),
    };
    testsupport::expectSlots(rule);
}

TEST(LkiServerArray, SlotOrder) {
    // After the two destructor slots.
    const testsupport::SlotT slots[] = {
        SLOT(LkiServerArrayC, clear),
        SLOT_AS(LkiServerArrayC, destroy, void (LkiServerArrayC::*)(void*)),
        SLOT(LkiServerArrayC, resize),
    };
    // Three entries are compared, and the 2 skips the destructor slots.
    testsupport::expectSlots(slots, 3, 2);
}

// Both object kinds share the attribute behaviour.
template <class T>
void expectAttributeBehaviour(T* p_Object) {
    // Starts at 99, so a get_Count that returns 0 without writing its result is noticed by the
    // next check.
    JexLongT count = 99;
    ASSERT_EQ(p_Object->get_Count(&count), 0);
    EXPECT_EQ(count, 0u);
    JexBooleanT exists = true;
    char missing[] = "Missing";
    // This has to come before get_Item, because reading the attribute is what creates it.
    EXPECT_EQ(p_Object->AttributeExists(missing, &exists), 0);
    EXPECT_FALSE(exists);
    // A missing attribute reads as "" and exists afterwards.
    JexStringT value = nullptr;
    EXPECT_EQ(p_Object->get_Item(missing, &value), 0);
    ASSERT_NE(value, nullptr);
    EXPECT_STREQ(value, "");
    // The text from get_Item belongs to the caller, who gives it back through FreeJexStringT.
    JexStringTC::FreeJexStringT(value);
    EXPECT_EQ(p_Object->AttributeExists(missing, &exists), 0);
    EXPECT_TRUE(exists);
    EXPECT_EQ(p_Object->get_Count(&count), 0);
    EXPECT_EQ(count, 1u);
    // Add replaces; names ignore case.
    setItem(p_Object, "Host", "a");
    setItem(p_Object, "HOST", "b");
    EXPECT_EQ(item(p_Object, "host"), "b");
    EXPECT_EQ(p_Object->get_Count(&count), 0);
    // Two, not three: "Missing" from the read above and one "Host", since "HOST" replaced the
    // value of the same attribute.
    EXPECT_EQ(count, 2u);
    // No enumerator; null out-pointers.
    IUnknown* enumerator = reinterpret_cast<IUnknown*>(0x1);
    EXPECT_EQ(p_Object->get__NewEnum(&enumerator), toJexResult(0x80000008));
    EXPECT_EQ(enumerator, nullptr);
    EXPECT_EQ(p_Object->get__NewEnum(nullptr), toJexResult(0x80000006));
    EXPECT_EQ(p_Object->get_Count(nullptr), toJexResult(0x80000006));
}

// Needs an object with exactly one reference. A successful QueryInterface adds one, so the Release
// after it must return 1; a count that is off by one shows up at once.
template <class T>
void expectQueries(T* p_Object, const JEXGUID& p_Own) {
    void* out = nullptr;
    EXPECT_EQ(p_Object->QueryInterface(IID_IUnknown, &out), 0);
    EXPECT_EQ(out, static_cast<IUnknown*>(p_Object));
    EXPECT_EQ(p_Object->Release(), 1u);
    EXPECT_EQ(p_Object->QueryInterface(p_Own, &out), 0);
    EXPECT_EQ(p_Object->Release(), 1u);
    // A refused interface must set the pointer to null. No reference was added, so no Release
    // follows here.
    out = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(p_Object->QueryInterface(IID_JexAttributeCollectionI, &out), toJexResult(0x80000003));
    EXPECT_EQ(out, nullptr);
}

TEST(LkiServerLocation, AttributesQueriesAndCounts) {
    // Compared as a difference, so objects that are already alive elsewhere in the process do not
    // matter.
    const long before = ComServerCounterC::GetCount();
    LkiServerLocationC* location = new LkiServerLocationC();
    EXPECT_EQ(ComServerCounterC::GetCount(), before + 1);
    // Runs first on the new object because it expects to find no attributes.
    expectAttributeBehaviour(location);
    expectQueries(location, IID_JexLKIServerLocation);
    // Still empty although attributes were set: the name is kept apart from them.
    EXPECT_EQ(nameOf(location), "");
    char name[] = "Main Server";
    EXPECT_EQ(location->SetName(name), 0);
    EXPECT_EQ(nameOf(location), "Main Server");
    EXPECT_EQ(location->AddRef(), 2u);
    EXPECT_EQ(location->Release(), 1u);
    EXPECT_EQ(location->Release(), 0u);  // deleted: ASan sees any later use
    EXPECT_EQ(ComServerCounterC::GetCount(), before);

    LkiServerRuleC* rule = new LkiServerRuleC();
    expectAttributeBehaviour(rule);
    expectQueries(rule, IID_JexLKIServerRule);
    // Returns 0 although this test sets up no such key.
    EXPECT_EQ(rule->LoadFromRegistry(s("HKLM\\Anything")), 0);
    EXPECT_EQ(rule->Release(), 0u);
    EXPECT_EQ(ComServerCounterC::GetCount(), before);
}

TEST(LkiServerLocation, FactoriesHandOutOneReference) {
    const long before = ComServerCounterC::GetCount();
    ComFactoryC* factories[] = {LkiServerLocationFactoryC::Clone(), LkiServerRuleFactoryC::Clone()};
    EXPECT_EQ(str(factories[0]->GetDescription()), "Jex.Sx.LkiServerLocation.1");
    EXPECT_EQ(str(factories[1]->GetName()), "LkiServerRule");
    const JEXGUID* own[] = {&IID_JexLKIServerLocation, &IID_JexLKIServerRule};
    for (int i = 0; i < 2; ++i) {
        IUnknown* object = factories[i]->CreateObject();
        EXPECT_EQ(object->Release(), 0u);  // born with the creator's reference
        void* out = nullptr;
        // Creation and query together must leave one reference; the Release that returns 0 proves
        // that none is left over.
        ASSERT_EQ(factories[i]->CreateInstance(nullptr, *own[i], &out), 0);
        EXPECT_EQ(static_cast<IUnknown*>(out)->Release(), 0u);
        out = reinterpret_cast<void*>(0x1);
        // The object made for a refused interface has to be destroyed inside CreateInstance, as
        // the caller gets no pointer to release. The count at the end of the test would show it.
        EXPECT_EQ(factories[i]->CreateInstance(nullptr, IID_JexAttributeCollectionI, &out),
                  toJexResult(0x80000003));
        EXPECT_EQ(out, nullptr);
        factories[i]->Release();
    }
    EXPECT_EQ(ComServerCounterC::GetCount(), before);
}

class LkiLocationLoad : public lkitest::StoreFixture {};

TEST_F(LkiLocationLoad, ValuesBecomeAttributesAndTheKeyNameTheName) {
    machine(
        "[Corvane\\Common\\UploadSettings\\Main Server]\nProtocol=http\nHost=srv\n"
        "HostFixed=True\nPortFxd=Yes\nPriority= 7 \n");
    LkiServerLocationC* location = new LkiServerLocationC();
    location->LoadFromRegistry(key("Common\\UploadSettings\\Main Server"));
    EXPECT_EQ(nameOf(location), "Main Server");
    EXPECT_EQ(item(location, "Protocol"), "http");
    EXPECT_EQ(item(location, "Priority"), "7");  // the INI reader trims
    JexBooleanT exists = true;
    char marker[] = "HostFixed";
    char fxd[] = "PortFxd";
    // Asked with AttributeExists, because reading a missing attribute through get_Item would
    // create it and spoil the count below.
    EXPECT_EQ(location->AttributeExists(marker, &exists), 0);
    EXPECT_FALSE(exists);
    EXPECT_EQ(location->AttributeExists(fxd, &exists), 0);
    EXPECT_FALSE(exists);
    JexLongT count = 0;
    EXPECT_EQ(location->get_Count(&count), 0);
    // Protocol, Host and Priority remain of the five stored values; HostFixed and PortFxd do not
    // become attributes.
    EXPECT_EQ(count, 3u);
    // A key that cannot be read: no attributes, the name from the text.
    LkiServerLocationC* missing = new LkiServerLocationC();
    missing->LoadFromRegistry(s("NoBackslash"));
    EXPECT_EQ(nameOf(missing), "NoBackslash");
    EXPECT_EQ(missing->get_Count(&count), 0);
    EXPECT_EQ(count, 0u);
    missing->Release();
    location->Release();
}

// The caller owns the one reference of the result. A null p_Priority leaves the attribute out,
// which is a different case from an empty text.
LkiServerLocationC* withPriority(const std::string& p_Name, const char* p_Priority) {
    LkiServerLocationC* location = new LkiServerLocationC();
    location->m_Name = s(p_Name);
    if (p_Priority != nullptr) {
        setItem(location, "Priority", p_Priority);
    }
    return location;
}

TEST(LkiServerArray, PriorityTexts) {
    // The whole text must be a decimal number, with spaces around it and a sign allowed. "010" is
    // 10 and not octal 8, while "7a", "0x10" and a number too large for the type give 101, the
    // same as no attribute at all.
    struct CaseT {
        const char* m_text;  // null: no Priority attribute
        long m_priority;
    } cases[] = {
        {"7", 7},     {" 7 ", 7},    {"+7", 7},     {"-3", -3},     {"7a", 101},
        {"0x10", 101}, {"", 101},    {nullptr, 101}, {"high", 101}, {"010", 10},
        {"99999999999999999999", 101},
    };
    for (const CaseT& c : cases) {
        LkiServerLocationC* location = withPriority("x", c.m_text);
        EXPECT_EQ(LkiServerArrayC::PriorityOf(location), c.m_priority) << (c.m_text ? c.m_text : "none");
        location->Release();
    }
}

TEST(LkiServerArray, InsertsAfterEqualsAndReleasesWhatLeaves) {
    const long before = ComServerCounterC::GetCount();
    {
        // The inner block ends the array's life before the last count is taken.
        LkiServerArrayC array;
        const char* priorities[][2] = {{"a", "20"}, {"b", "10"}, {"c", "20"}, {"d", "5"}, {"e", "high"}};
        for (const auto& p : priorities) {
            LkiServerLocationC* location = withPriority(p[0], p[1]);
            // The array takes a reference of its own, so the local one can go and the array alone
            // keeps the location alive.
            array.Add(location);
            location->Release();
        }
        std::vector<std::string> order;
        for (size_t i = 0; i < array.GetSize(); ++i) order.push_back(nameOf(array.At(i)));
        // a(20) comes first, b(10) goes before it, c(20) goes behind its equal a, d(5) goes to the
        // front, and e counts as 101 and ends last.
        EXPECT_EQ(order, (std::vector<std::string>{"d", "b", "a", "c", "e"}));
        JexLKIServerLocationI* got = array.Get(0);
        EXPECT_EQ(got->AddRef(), 3u);  // the array's, Get's and this one
        got->Release();
        got->Release();
        array.Remove(0);
        EXPECT_EQ(array.GetSize(), 4u);
        array.SortOnPriority();
        EXPECT_EQ(nameOf(array.At(0)), "b");
        EXPECT_EQ(nameOf(array.At(3)), "e");
        // Four locations are left after the removal, so index 4 is one past the end and gives
        // null.
        EXPECT_EQ(array.At(4), nullptr);
        array.clear();
        EXPECT_EQ(array.GetSize(), 0u);
        // All five locations are gone while the array still exists, which also shows that At hands
        // out no reference to release.
        EXPECT_EQ(ComServerCounterC::GetCount(), before);
        LkiServerLocationC* kept = withPriority("k", "1");
        array.Add(kept);
        kept->Release();
    }  // the destructor releases the last one
    EXPECT_EQ(ComServerCounterC::GetCount(), before);
}

}  // namespace
