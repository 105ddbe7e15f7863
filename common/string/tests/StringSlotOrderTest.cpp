// Pins the binary interface of string bodies and the string factory: the
// vtable slot of every virtual member and the layouts the handle relies on.
#include <gtest/gtest.h>

#include <cstring>

#include "common/string/api/StringC.h"
#include "common/string/api/StringImplFactoryI.h"
#include "common/string/api/StringImplI.h"
#include "common/string/api/Sys8C.h"
#include "common/string/api/UTF8C.h"
#include "common/string/impl/StringImplC.h"
#include "common/string/impl/StringImplFactoryC.h"

namespace {

// On the Itanium C++ ABI a pointer to a virtual member function holds
// 1 + the byte offset of its slot in the vtable in its first word.
template <class PmfT>
long slotOf(PmfT pmf) {
    static_assert(sizeof(PmfT) == 2 * sizeof(long), "Itanium member function pointer");
    long word = 0;
    std::memcpy(&word, &pmf, sizeof word);
    return (word - 1) / static_cast<long>(sizeof(void*));
}

using I = StringImplI;
using F = StringImplFactoryI;

}  // namespace

static_assert(sizeof(StringC) == 8, "a handle is one word");
static_assert(sizeof(RefM<StringImplI>) == 8, "the body pointer is one word");
static_assert(sizeof(Sys8C) == 24 && sizeof(UTF8C) == 24, "str, val, len");
// Two vtable pointers, the 32-bit count in its word, then data, numChars,
// numBytes, numAlloc and the cached position pair packed into one word.
static_assert(sizeof(StringImplC) == 64, "body layout");
static_assert(sizeof(std::atomic<long>) == 8 && sizeof(std::atomic<U64BitT>) == 8,
              "atomic words without locks");

TEST(StringSlotOrder, BodyInterfaceHas29SlotsInOrder) {
    const long slots[] = {
        slotOf(&I::AddRef),
        slotOf(&I::Release),
        slotOf(&I::isShared),
        slotOf(&I::getFactory),
        slotOf(&I::length),
        slotOf(&I::isEmpty),
        slotOf(&I::compare),
        slotOf(&I::compareNat),
        slotOf(&I::collate),
        slotOf(static_cast<ssize_t (I::*)(UCS4T, ssize_t) const>(&I::find)),
        slotOf(static_cast<ssize_t (I::*)(UCS4T, ssize_t) const>(&I::rfind)),
        slotOf(static_cast<ssize_t (I::*)(const I&, ssize_t) const>(&I::find)),
        slotOf(static_cast<ssize_t (I::*)(const I&, ssize_t) const>(&I::rfind)),
        slotOf(&I::findAny),
        slotOf(&I::rfindAny),
        slotOf(&I::findNot),
        slotOf(&I::rfindNot),
        slotOf(&I::operator[]),
        slotOf(&I::encodedBytes),
        slotOf(&I::encoded),
        slotOf(&I::encodedRelease),
        slotOf(&I::encodeInto),
        slotOf(&I::substr),
        slotOf(&I::remove),
        slotOf(static_cast<void (I::*)(const I&)>(&I::operator+=)),
        slotOf(static_cast<void (I::*)(UCS4T)>(&I::operator+=)),
        slotOf(&I::insert),
        slotOf(&I::toLower),
        slotOf(&I::toUpper),
    };
    ASSERT_EQ(sizeof(slots) / sizeof(slots[0]), 29u);
    for (long i = 0; i < 29; ++i) {
        EXPECT_EQ(slots[i], i) << "member listed at " << i;
    }
}

TEST(StringSlotOrder, FactoryInterfaceHas11SlotsInOrder) {
    const long slots[] = {
        slotOf(static_cast<I* (F::*)(const U8BitT*, const char*)>(&F::Create)),
        slotOf(static_cast<I* (F::*)(const U8BitT*, size_t, const char*)>(&F::Create)),
        slotOf(static_cast<I* (F::*)(UCS4T)>(&F::Create)),
        slotOf(static_cast<I* (F::*)(const UTF16T*)>(&F::Create)),
        slotOf(static_cast<I* (F::*)(const I&, const I&)>(&F::Create)),
        slotOf(static_cast<I* (F::*)(const wchar_t*)>(&F::Create)),
        slotOf(static_cast<I* (F::*)(const wchar_t*, size_t)>(&F::Create)),
        slotOf(&F::substr),
        slotOf(static_cast<I* (F::*)(const I&, ArgListC)>(&F::format)),
        slotOf(static_cast<void (F::*)(void (*)(void*, UCS4T), void*, const I&, ArgListC)>(
            &F::format)),
        slotOf(&F::CreateShared),
    };
    ASSERT_EQ(sizeof(slots) / sizeof(slots[0]), 11u);
    for (long i = 0; i < 11; ++i) {
        EXPECT_EQ(slots[i], i) << "member listed at " << i;
    }
}

TEST(StringSlotOrder, BodyFieldsFollowTheBasesInOrder) {
    StringImplC body(reinterpret_cast<const U8BitT*>("abc"), 3, StringC::CC_ASCII);
    const char* base = reinterpret_cast<const char*>(static_cast<StringImplI*>(&body));
    EXPECT_EQ(reinterpret_cast<const char*>(static_cast<RefCountC*>(&body)) - base, 8);
    EXPECT_EQ(reinterpret_cast<const char*>(&body.data) - base, 24);
    EXPECT_EQ(reinterpret_cast<const char*>(&body.numChars) - base, 32);
    EXPECT_EQ(reinterpret_cast<const char*>(&body.numBytes) - base, 40);
    EXPECT_EQ(reinterpret_cast<const char*>(&body.numAlloc) - base, 48);
    EXPECT_EQ(reinterpret_cast<const char*>(&body.savePair) - base, 56);
}

// The body class adds only its destructor behind the 29 interface slots:
// slot 30 is the deleting destructor, which frees the body (a leak or a
// crash under the sanitizers otherwise).
TEST(StringSlotOrder, BodyDestructorFollowsTheInterfaceSlots) {
    StringImplI* body =
        getStringFactory(1)->Create(reinterpret_cast<const U8BitT*>("xyz"), 3, StringC::CC_ASCII);
    void** vtable = *reinterpret_cast<void***>(body);
    reinterpret_cast<void (*)(StringImplI*)>(vtable[30])(body);
    EXPECT_EQ(slotOf(&StringImplFactoryC::CreateShared), 10);
}

TEST(StringSlotOrder, EveryBodyReportsTheExportedFactory) {
    StringImplFactoryI* factory = getStringFactory(1);
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(getStringFactory(7), factory);  // the version is ignored
    EXPECT_EQ(StringImplC::factory(), factory);
    EXPECT_EQ(StringC().str->getFactory(), factory);
    EXPECT_EQ(StringC("some text", StringC::CC_ASCII).str->getFactory(), factory);
}
