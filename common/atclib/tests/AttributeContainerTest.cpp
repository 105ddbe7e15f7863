// The attribute container: values, order, the text form and its failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/atclib/AttributeContainerC.h"
#include "common/atclib/JexAttributeCollectionI.h"
#include "common/error/api/ResultCodes.h"
#include "common/testsupport/AssertChild.h"
#include "common/testsupport/SlotIndex.h"
#include "common/testsupport/StringText.h"

using testsupport::s;
using testsupport::str;

namespace {

struct ContainerT {
    ContainerT() : c(new AttributeContainerC) { c->AddRef(); }
    ~ContainerT() { c->Release(); }
    AttributeContainerC* operator->() { return c; }
    AttributeContainerC* c;
};

// "A=x,y B=" as a readable dump of the container, names and values raw.
std::string dump(AttributeContainerC* c) {
    std::string out;
    long count = 0;
    EXPECT_EQ(c->GetNumAttributes(&count), 0);
    for (long i = 0; i < count; ++i) {
        StringC name;
        EXPECT_EQ(c->GetAttributeName(i, &name), 0);
        const StringArrayC* values = nullptr;
        EXPECT_EQ(c->GetAttribute(name, &values), 0);
        out += (i ? "|" : "") + str(name) + ":";
        for (size_t v = 0; v < values->size(); ++v) out += (v ? "," : "") + ("[" + str((*values)[v]) + "]");
    }
    return out;
}

StringArrayC list(const std::vector<std::string>& values) {
    StringArrayC out;
    for (const std::string& v : values) out.add(s(v));
    return out;
}

}  // namespace

TEST(AttributeContainer, TextFormTable) {
    const struct {
        const char* text;
        JexResultT rc;
        const char* content;  // dump() after reading
        const char* written;  // Serialize() after reading; null: not checked
    } cases[] = {
        {"Name=Alpha\\ Beta List=a\\,b,c\\\\d", 0, "Name:[Alpha Beta]|List:[a,b],[c\\d]",
         "Name=Alpha\\ Beta List=a\\,b,c\\\\d"},
        {"A=1 B=2 A=3", 0, "A:[3]|B:[2]", "A=3 B=2"},
        {"A=1\\=2", 0, "A:[1=2]", "A=1\\=2"},
        {"A=1=2", toJexResult(c_errBadData), "", nullptr},
        {"", toJexResult(c_errBadData), "", nullptr},
        {"E=", 0, "E:[]", "E="},
        {"V=x\\\\,y", 0, "V:[x\\],[y]", "V=x\\\\,y"},
        {"N\\=a\\ b=1", 0, "N=a b:[1]", "N\\=a\\ b=1"},
        {"A=1 bad B=2", toJexResult(c_errBadData), "A:[1]", nullptr},
        {"=x", toJexResult(c_errBadData), "", nullptr},
        {"A=1  B=2", toJexResult(c_errBadData), "A:[1]", nullptr},
        {"A=,", 0, "A:[],[]", "A=,"},
        {"T=end\\", 0, "T:[end]", "T=end"},
        {"U=\xC3\xA9t\xC3\xA9\\ \xE2\x82\xAC", 0, "U:[\xC3\xA9t\xC3\xA9 \xE2\x82\xAC]",
         "U=\xC3\xA9t\xC3\xA9\\ \xE2\x82\xAC"},
    };
    for (const auto& c : cases) {
        ContainerT box;
        box->SetAttribute(s("Old"), s("gone"));
        EXPECT_EQ(box->Deserialize(s(c.text)), c.rc) << c.text;
        EXPECT_EQ(dump(box.c), c.content) << c.text;
        if (c.written != nullptr) {
            StringC text;
            EXPECT_EQ(box->Serialize(&text), 0);
            EXPECT_EQ(str(text), c.written) << c.text;
        }
    }
}

TEST(AttributeContainer, WritingValues) {
    ContainerT box;
    StringC text = s("stale");
    EXPECT_EQ(box->Serialize(&text), 0);
    EXPECT_EQ(str(text), "");
    const StringArrayC twoValues = list({"x\\", "y"});
    EXPECT_EQ(box->SetAttribute(s("V"), &twoValues), 0);
    EXPECT_EQ(box->SetAttribute(s("a b=c,d"), s("1 2")), 0);
    EXPECT_EQ(box->SetAttribute(s("Empty"), static_cast<const StringArrayC*>(nullptr)), 0);
    EXPECT_EQ(box->Serialize(&text), 0);
    EXPECT_EQ(str(text), "V=x\\\\,y a\\ b\\=c\\,d=1\\ 2 Empty=");
    ContainerT back;
    EXPECT_EQ(back->Deserialize(text), 0);
    // The empty list reads back as one empty value.
    EXPECT_EQ(dump(back.c), "V:[x\\],[y]|a b=c,d:[1 2]|Empty:[]");

    // The first value of an empty list is the empty text.
    StringC first = s("unchanged");
    EXPECT_EQ(box->GetAttribute(s("Empty"), &first), 0);
    EXPECT_EQ(str(first), "");
    EXPECT_EQ(box->GetAttribute(s("V"), &first), 0);
    EXPECT_EQ(str(first), "x\\");
    // Setting again keeps the place; the caller's list is copied.
    const StringArrayC* own = nullptr;
    ASSERT_EQ(box->GetAttribute(s("V"), &own), 0);
    EXPECT_EQ(box->SetAttribute(s("V"), own), 0);
    EXPECT_EQ(dump(box.c), "V:[x\\],[y]|a b=c,d:[1 2]|Empty:");
    EXPECT_EQ(box->SetAttribute(s("V"), s("z")), 0);
    EXPECT_EQ(dump(box.c), "V:[z]|a b=c,d:[1 2]|Empty:");
}

TEST(AttributeContainer, NamesAndDeletion) {
    ContainerT box;
    for (const char* n : {"One", "Two", "Three"}) box->SetAttribute(s(n), s(n));
    BooleanT exists = true;
    EXPECT_EQ(box->ExistsAttribute(s("one"), &exists), 0);
    EXPECT_FALSE(exists);
    EXPECT_EQ(box->ExistsAttribute(s("One"), &exists), 0);
    EXPECT_TRUE(exists);
    EXPECT_EQ(box->DeleteAttribute(s("Absent")), toJexResult(0xE0AD0065u));
    EXPECT_EQ(dump(box.c), "One:[One]|Two:[Two]|Three:[Three]");
    EXPECT_EQ(box->DeleteAttribute(s("One")), 0);
    StringC name;
    EXPECT_EQ(box->GetAttributeName(0, &name), 0);
    EXPECT_EQ(str(name), "Two");
    long count = 0;
    EXPECT_EQ(box->GetNumAttributes(&count), 0);
    EXPECT_EQ(count, 2);
    const StringArrayC* untouched = reinterpret_cast<const StringArrayC*>(0x1);
    EXPECT_EQ(box->GetAttribute(s("One"), &untouched), toJexResult(0xE0AD0065u));
    EXPECT_EQ(untouched, reinterpret_cast<const StringArrayC*>(0x1));
    StringC value = s("unchanged");
    EXPECT_EQ(box->GetAttribute(s("One"), &value), toJexResult(0xE0AD0065u));
    EXPECT_EQ(str(value), "unchanged");
}

TEST(AttributeContainer, QueryInterfaceAndReferences) {
    auto* c = new AttributeContainerC;
    EXPECT_EQ(static_cast<unsigned long>(c->m_RefCount), 0u);
    EXPECT_EQ(c->AddRef(), 1u);
    void* out = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(c->QueryInterface(IID_JexAttributeCollectionI, &out), toJexResult(0x80000003u));
    EXPECT_EQ(out, nullptr);
    ASSERT_EQ(c->QueryInterface(IID_AttributeContainerI, &out), 0);
    EXPECT_EQ(out, static_cast<AttributeContainerI*>(c));
    ASSERT_EQ(c->QueryInterface(IID_IUnknown, &out), 0);
    EXPECT_EQ(c->Release(), 2u);
    EXPECT_EQ(c->Release(), 1u);
    EXPECT_EQ(c->Release(), 0u);
}

namespace {

int continuing(int (*body)(AttributeContainerC*)) {
    auto* c = new AttributeContainerC;
    c->AddRef();
    c->SetAttribute(s("A"), s("1"));
    const int code = body(c);
    c->Release();
    return code;
}

struct NullCaseT {
    const char* text;
    int (*body)(AttributeContainerC*);
    uint32_t rc;
};

// Each body returns 0 when the call gave rc and changed nothing.
#define ATC_CASE(text, call, rc)                                                         \
    NullCaseT {                                                                         \
        text, [](AttributeContainerC* c) -> int {                                       \
            const JexResultT got = (call);                                              \
            return got == toJexResult(rc) && dumpSafe(c) == "A:[1]" ? 0 : 2;           \
        },                                                                              \
            rc                                                                          \
    }

std::string dumpSafe(AttributeContainerC* c) { return dump(c); }

const NullCaseT c_nullCases[] = {
    ATC_CASE("p_UnknownPP", c->QueryInterface(IID_IUnknown, nullptr), 0x80000002u),
    ATC_CASE("exists", c->ExistsAttribute(s("A"), nullptr), 0x80000002u),
    ATC_CASE("numAttributes", c->GetNumAttributes(nullptr), 0x80000006u),
    ATC_CASE("attributeName", c->GetAttributeName(0, nullptr), 0x80000006u),
    ATC_CASE("Invalid index given (invalid argument)!", [c] {
        StringC name = s("x");
        const JexResultT r = c->GetAttributeName(-1, &name);
        return name.isEmpty() ? r : JexResultT(0);
    }(), 0xE0AD0067u),
    ATC_CASE("Invalid index given (invalid argument)!", [c] {
        StringC name = s("x");
        const JexResultT r = c->GetAttributeName(1, &name);
        return name.isEmpty() ? r : JexResultT(0);
    }(), 0xE0AD0067u),
    ATC_CASE("!attributeName.isEmpty()", c->DeleteAttribute(StringC()), 0x80000001u),
    ATC_CASE("!attributeName.isEmpty()", c->SetAttribute(StringC(), s("v")), 0x80000002u),
    ATC_CASE("!attributeName.isEmpty()", [c] {
        StringC v;
        return c->GetAttribute(StringC(), &v);
    }(), 0x80000002u),
    ATC_CASE("attributeValue", c->GetAttribute(s("A"), static_cast<StringC*>(nullptr)),
             0x80000002u),
    ATC_CASE("attributeValues",
             c->GetAttribute(s("A"), static_cast<const StringArrayC**>(nullptr)), 0x80000002u),
    ATC_CASE("pSerialStr != 0", c->Serialize(nullptr), 0x80000006u),
};

}  // namespace

TEST(AttributeContainer, BrokenInvariants) {
    for (const NullCaseT& c : c_nullCases) {
        auto body = [&c] { return continuing(c.body); };
        testsupport::AssertRunT run = testsupport::runAsserting("", body);
        EXPECT_TRUE(run.exited) << c.text;
        EXPECT_EQ(run.code, 1) << c.text;
        EXPECT_TRUE(testsupport::logged(run, c.text)) << c.text << ": " << run.log;
        run = testsupport::runAsserting("ASSERT_CONTINUE", body);
        EXPECT_TRUE(run.exited) << c.text;
        EXPECT_EQ(run.code, 0) << c.text;
        EXPECT_TRUE(testsupport::logged(run, c.text)) << c.text << ": " << run.log;
    }
}

TEST(AttributeContainer, SlotOrders) {
    using testsupport::vtableSlot;
    EXPECT_EQ(vtableSlot(&AttributeContainerI::QueryInterface), 0);
    EXPECT_EQ(vtableSlot(&AttributeContainerI::ExistsAttribute), 3);
    EXPECT_EQ(vtableSlot(&AttributeContainerI::GetNumAttributes), 4);
    EXPECT_EQ(vtableSlot(&AttributeContainerI::GetAttributeName), 5);
    EXPECT_EQ(vtableSlot(&AttributeContainerI::DeleteAttribute), 6);
    EXPECT_EQ(vtableSlot(static_cast<JexResultT (AttributeContainerI::*)(StringC, StringC*)>(
                  &AttributeContainerI::GetAttribute)),
              7);
    EXPECT_EQ(vtableSlot(static_cast<JexResultT (AttributeContainerI::*)(StringC, StringC)>(
                  &AttributeContainerI::SetAttribute)),
              8);
    EXPECT_EQ(vtableSlot(
                  static_cast<JexResultT (AttributeContainerI::*)(StringC, const StringArrayC**)>(
                      &AttributeContainerI::GetAttribute)),
              9);
    EXPECT_EQ(vtableSlot(
                  static_cast<JexResultT (AttributeContainerI::*)(StringC, const StringArrayC*)>(
                      &AttributeContainerI::SetAttribute)),
              10);
    EXPECT_EQ(vtableSlot(&AttributeContainerI::Serialize), 11);
    EXPECT_EQ(vtableSlot(&AttributeContainerI::Deserialize), 12);

    EXPECT_EQ(vtableSlot(&JexAttributeCollectionI::get_Item), 3);
    EXPECT_EQ(vtableSlot(&JexAttributeCollectionI::get__NewEnum), 4);
    EXPECT_EQ(vtableSlot(&JexAttributeCollectionI::get_Count), 5);
    EXPECT_EQ(vtableSlot(&JexAttributeCollectionI::Add), 6);
    EXPECT_EQ(vtableSlot(&JexAttributeCollectionI::AttributeExists), 7);
}
