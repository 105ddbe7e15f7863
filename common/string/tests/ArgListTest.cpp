// Argument lists: the kinds each operator makes, ownership, growth and sharing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/string/api/ArgListC.h"
#include "common/string/impl/StringImplC.h"
#include "common/string/tests/CollectionTestUtil.h"
#include "common/testsupport/SlotIndex.h"

using testsupport::vtableSlot;

namespace {

using coltest::str;

ArgC::TypeT kindOf(const ArgListC& list, ssize_t i) { return list[i]->t; }

TEST(JEXGUID, ComparesFieldByField) {
    const JEXGUID a = {0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}};
    JEXGUID b = a;
    EXPECT_TRUE(a == b);
    b.Data4[7] = 9;
    EXPECT_FALSE(a == b);
    b = a;
    b.Data3 = 0;
    EXPECT_FALSE(a == b);
    static_assert(sizeof(JEXGUID) == 16, "16-byte record");
}

TEST(ArgList, EmptyListsHaveNoArguments) {
    ArgListC list;
    EXPECT_EQ(0, list.size());
    EXPECT_EQ(nullptr, list[0]);
    EXPECT_EQ(0, ArgListNull.size());
    EXPECT_EQ(nullptr, ArgListNull[0]);
    EXPECT_FALSE(ArgListNull.impl);
}

struct KindCaseT {
    const char* name;
    ArgListC list;
    ArgC::TypeT kind;
};

class CountedUserC : public ArgUserC {
public:
    explicit CountedUserC(int* destroyed) : m_destroyed(destroyed) {}
    ~CountedUserC() override { ++*m_destroyed; }
    const char* typeName() const override { return "Counted"; }
    int* m_destroyed;
};

TEST(ArgList, EachOperatorMakesItsKind) {
    const JEXGUID guid = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    const timeval tv = {12, 34};
    int destroyed = 0;
    CountedUserC user(&destroyed);
    const int local = 0;
    const KindCaseT cases[] = {
        {"short", ArgList << static_cast<short>(5), ArgC::Int16},
        {"unsigned short", ArgList << static_cast<unsigned short>(5), ArgC::Unsigned16},
        {"int", ArgList << 5, ArgC::Int32},
        {"unsigned int", ArgList << 5u, ArgC::Unsigned32},
        {"long", ArgList << 5L, ArgC::Int64},
        {"unsigned long", ArgList << 5UL, ArgC::Unsigned64},
        {"long long", ArgList << 5LL, ArgC::Int64},
        {"unsigned long long", ArgList << 5ULL, ArgC::Unsigned64},
        {"double", ArgList << 2.5, ArgC::Real},
        {"const char*", ArgList << "text", ArgC::CharStar},
        {"const void*", ArgList << static_cast<const void*>(&local), ArgC::ObjRef},
        {"StringC", ArgList << StringC("s", StringC::CC_ASCII), ArgC::String},
        {"JEXGuidT", ArgList << guid, ArgC::Guid},
        {"timeval", ArgList << tv, ArgC::TimeVal},
        {"ArgUserC*", ArgList << static_cast<const ArgUserC*>(&user), ArgC::User},
        {"ArgBoolC", ArgList << ArgBoolC(1), ArgC::Bool},
        {"ArgInt16C", ArgList << ArgInt16C(1), ArgC::Int16},
        {"ArgInt32C", ArgList << ArgInt32C(1), ArgC::Int32},
        {"ArgInt64C", ArgList << ArgInt64C(1), ArgC::Int64},
        {"ArgUnsigned16C", ArgList << ArgUnsigned16C(1), ArgC::Unsigned16},
        {"ArgUnsigned32C", ArgList << ArgUnsigned32C(1), ArgC::Unsigned32},
        {"ArgUnsigned64C", ArgList << ArgUnsigned64C(1), ArgC::Unsigned64},
        {"ArgRealC", ArgList << ArgRealC(1.0), ArgC::Real},
        {"ArgUCS4C", ArgList << ArgUCS4C(0x41), ArgC::UCS4},
        {"ArgStringC", ArgList << ArgStringC(StringC()), ArgC::String},
        {"ArgDateTimeC", ArgList << ArgDateTimeC(1), ArgC::DateTime},
        {"ArgObjRefC", ArgList << ArgObjRefC(&local), ArgC::ObjRef},
        {"ArgGuidC", ArgList << ArgGuidC(guid), ArgC::Guid},
        {"ArgTimeValC", ArgList << ArgTimeValC(tv), ArgC::TimeVal},
        {"ArgCharStarC", ArgList << ArgCharStarC("x"), ArgC::CharStar},
        {"ArgNullC", ArgList << ArgNullC(), ArgC::NullArg},
        {"ArgListC", ArgList << ArgListC(5), ArgC::ArgList},
        {"ArgArgListC", ArgList << ArgArgListC(ArgListC(5)), ArgC::ArgList},
        {"constructor", ArgListC(5), ArgC::Int32},
        {"constructor text", ArgListC("x"), ArgC::CharStar},
    };
    for (const KindCaseT& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(1, c.list.size());
        EXPECT_EQ(c.kind, kindOf(c.list, 0));
    }
}

TEST(ArgList, ValuesReadBack) {
    const JEXGUID guid = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    const timeval tv = {12, 34};
    ArgListC list = ArgList << 5 << -7L << 3u << ArgUCS4C(0x20AC) << StringC("abc", StringC::CC_ASCII)
                            << guid << tv << 1.5 << ArgDateTimeC(99) << ArgBoolC(1);
    EXPECT_EQ(5, list[0]->asInt32());
    EXPECT_EQ(-7, list[1]->asInt64());
    EXPECT_EQ(3u, list[2]->asUnsigned32());
    EXPECT_EQ(0x20ACu, list[3]->asUCS4());
    EXPECT_EQ("abc", str(list[4]->asString()));
    EXPECT_TRUE(list[5]->asGuid() == guid);
    EXPECT_EQ(12, list[6]->asTimeVal().tv_sec);
    EXPECT_EQ(34, list[6]->asTimeVal().tv_usec);
    EXPECT_EQ(1.5, list[7]->asReal());
    EXPECT_EQ(99u, list[8]->asDateTime());
    EXPECT_EQ(1, list[9]->asBool());
    EXPECT_EQ(nullptr, list[10]);
    EXPECT_EQ(nullptr, list[-1]);
}

TEST(ArgList, TextIsCopiedAndNullIsEmpty) {
    char buffer[8];
    strcpy(buffer, "before");
    ArgListC list = ArgList << buffer << static_cast<const char*>(nullptr);
    strcpy(buffer, "after");
    EXPECT_STREQ("before", list[0]->asCharStar());
    EXPECT_STREQ("", list[1]->asCharStar());
    EXPECT_EQ("before", str(list[0]->asString()));
    // The kinds that are not text give no text pointer to misread.
    EXPECT_EQ(nullptr, ArgListC(5)[0]->asCharStar());
}

TEST(ArgList, GrowsBySixteenAndKeepsOrder) {
    ArgListC list;
    for (int i = 0; i < 16; ++i) list << i;
    EXPECT_EQ(16, list.impl->alloc);
    list << 16;
    EXPECT_EQ(32, list.impl->alloc);
    for (int i = 17; i < 40; ++i) list << i;
    ASSERT_EQ(40, list.size());
    EXPECT_EQ(48, list.impl->alloc);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(i, list[i]->asInt32());
}

// Arguments and text copies beyond the room inside the body go to the heap
// as before; every value reads back and every reference is given back.
TEST(ArgList, ArgumentsBeyondTheBodysRoomKeepTheirValues) {
    const StringC shared("shared text", StringC::CC_ASCII);
    const RefCountC& sharedBody = *static_cast<const StringImplC*>(shared.str.obj());
    ArgListC inner = ArgList << 1;
    std::vector<std::string> texts;
    for (int i = 0; i < 40; ++i) {
        texts.push_back(std::string(static_cast<size_t>(i * 7), static_cast<char>('a' + i % 26)));
    }
    {
        ArgListC list;
        for (int i = 0; i < 40; ++i) {
            list << texts[i].c_str() << shared << i << static_cast<LongLongT>(i) * 1000000007LL;
        }
        list << inner << std::string(300, 'z').c_str();
        list.add(new ArgInt32C(-1));  // made by the caller, owned by the list
        EXPECT_EQ(41, sharedBody.GetRefCount());
        EXPECT_EQ(2, inner.impl->GetRefCount());
        ASSERT_EQ(163, list.size());
        for (int i = 0; i < 40; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(texts[i], list[4 * i]->asCharStar());
            EXPECT_EQ("shared text", str(list[4 * i + 1]->asString()));
            EXPECT_EQ(i, list[4 * i + 2]->asInt32());
            EXPECT_EQ(i * 1000000007LL, list[4 * i + 3]->asInt64());
        }
        EXPECT_EQ(1, list[160]->asArgList().size());
        EXPECT_EQ(std::string(300, 'z'), list[161]->asCharStar());
        EXPECT_EQ(-1, list[162]->asInt32());
    }
    EXPECT_EQ(1, sharedBody.GetRefCount());
    EXPECT_EQ(1, inner.impl->GetRefCount());
}

// A chain started from ArgList stays a temporary, so it moves into a
// variable or a by-value parameter without another reference; a chain on a
// named list appends to that list.
TEST(ArgList, ChainsOnATemporaryStayTemporary) {
    static_assert(std::is_same<decltype(ArgList << 1 << "x"), ArgListC&&>::value, "moves on");
    ArgListC named;
    static_assert(std::is_same<decltype(named << 1 << 2), ArgListC&>::value, "the list itself");
    named << 1 << 2;
    EXPECT_EQ(2, named.size());
    ArgListC moved = ArgList << 1 << "two" << 3u;
    EXPECT_EQ(1, moved.impl->GetRefCount());
    ASSERT_EQ(3, moved.size());
    EXPECT_STREQ("two", moved[1]->asCharStar());
    EXPECT_EQ(3u, moved[2]->asUnsigned32());
    const StringC text =
        StringC::format(StringC("%d %s %u", StringC::CC_ASCII), ArgList << -4 << "five" << 6u);
    EXPECT_EQ("-4 five 6", str(text));
}

TEST(ArgList, CopiesShareAppends) {
    ArgListC first = ArgList << 1;
    ArgListC second = first;
    second << 2;
    EXPECT_EQ(2, first.size());
    EXPECT_EQ(2, first[1]->asInt32());
    EXPECT_EQ(first.impl.obj(), second.impl.obj());
}

TEST(ArgList, NestedListsAreShared) {
    ArgListC inner = ArgList << 1;
    ArgListC outer = ArgList << inner;
    inner << 2;
    EXPECT_EQ(2, outer[0]->asArgList().size());
}

TEST(ArgList, UserArgumentsStayTheirOwners) {
    int destroyed = 0;
    {
        CountedUserC user(&destroyed);
        {
            ArgListC list = ArgList << static_cast<const ArgUserC*>(&user) << "x";
            EXPECT_EQ(&user, list[0]->asUser());
            EXPECT_STREQ("Counted", list[0]->asUser()->typeName());
        }
        EXPECT_EQ(0, destroyed);
    }
    EXPECT_EQ(1, destroyed);
}

// The shapes other deliverables rely on: 32-bit kind first, the value after
// it, the body's fields after its count, the user kind's two virtuals.
TEST(ArgList, Layouts) {
    static_assert(sizeof(ArgC) == 4, "kind only");
    static_assert(sizeof(ArgInt32C) == 8 && sizeof(ArgInt64C) == 16, "value after the kind");
    static_assert(sizeof(ArgGuidC) == 20 && sizeof(ArgCharStarC) == 16, "record or pointer after the kind");
    static_assert(sizeof(ArgListC) == sizeof(void*), "one counted pointer");
    ArgListC::ArgListImplC body;
    const char* base = reinterpret_cast<const char*>(&body);
    EXPECT_EQ(sizeof(RefCountC), static_cast<size_t>(reinterpret_cast<const char*>(&body.alloc) - base));
    EXPECT_EQ(8, reinterpret_cast<const char*>(&body.used) - reinterpret_cast<const char*>(&body.alloc));
    EXPECT_EQ(8, reinterpret_cast<const char*>(&body.args) - reinterpret_cast<const char*>(&body.used));
    EXPECT_EQ(2, vtableSlot(&ArgUserC::typeName));
    const ArgInt64C wide(1);
    EXPECT_EQ(8, reinterpret_cast<const char*>(&wide.m) - reinterpret_cast<const char*>(&wide));
}

TEST(ArgList, TypeNames) {
    EXPECT_STREQ("Bool", ArgC::typeName(ArgC::Bool));
    EXPECT_STREQ("CharStar", ArgC::typeName(ArgC::CharStar));
    EXPECT_STREQ("Null", ArgC::typeName(static_cast<ArgC::TypeT>(19)));
    EXPECT_STREQ("", ArgC::typeName(static_cast<ArgC::TypeT>(20)));
    EXPECT_STREQ("", ArgC::typeName(static_cast<ArgC::TypeT>(-1)));
    EXPECT_STREQ("Guid", ArgListC(JEXGUID())[0]->typeName());
}

// A typed accessor on another kind is a broken invariant; a process told to
// continue gets the zero value.
TEST(ArgList, AccessorOfAnotherKindIsBrokenInvariant) {
    cmntest::TempDirT dir;
    const cmntest::ChildResultT ended = cmntest::runChild(dir.path(), "", [] {
        ArgListC(5)[0]->asBool();
        return 0;
    });
    EXPECT_TRUE(ended.m_exited);
    EXPECT_EQ(1, ended.m_code);
    EXPECT_NE(std::string::npos, cmntest::readFile(dir.file("assert.log")).find("(t == Bool)"));

    const cmntest::ChildResultT continued = cmntest::runChild(dir.path(), "ASSERT_CONTINUE", [] {
        const S64BitT v = ArgListC("text")[0]->asInt64();
        const StringC s = ArgListC(5)[0]->asString();
        return v == 0 && s.isEmpty() ? 0 : 2;
    });
    EXPECT_TRUE(continued.m_exited);
    EXPECT_EQ(0, continued.m_code);
    const std::string log = cmntest::readFile(dir.file("assert.log"));
    EXPECT_NE(std::string::npos, log.find("(t == Int64)"));
    EXPECT_NE(std::string::npos, log.find("(t == String || t == CharStar)"));
}

}  // namespace
