// Pins the binary interface of string bodies and the string factory: the
// vtable slot of every virtual member and the layouts the handle relies on.
#include <gtest/gtest.h>

#include "common/string/api/StringC.h"
#include "common/string/api/StringImplFactoryI.h"
#include "common/string/api/StringImplI.h"
#include "common/string/api/Sys8C.h"
#include "common/string/api/UTF8C.h"
#include "common/string/impl/StringImplC.h"
#include "common/string/impl/StringImplFactoryC.h"
#include "common/testsupport/SlotIndex.h"

using testsupport::vtableSlot;

namespace {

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
        vtableSlot(&I::AddRef),
        vtableSlot(&I::Release),
        vtableSlot(&I::isShared),
        vtableSlot(&I::getFactory),
        vtableSlot(&I::length),
        vtableSlot(&I::isEmpty),
        vtableSlot(&I::compare),
        vtableSlot(&I::compareNat),
        vtableSlot(&I::collate),
        vtableSlot(static_cast<ssize_t (I::*)(UCS4T, ssize_t) const>(&I::find)),
        vtableSlot(static_cast<ssize_t (I::*)(UCS4T, ssize_t) const>(&I::rfind)),
        vtableSlot(static_cast<ssize_t (I::*)(const I&, ssize_t) const>(&I::find)),
        vtableSlot(static_cast<ssize_t (I::*)(const I&, ssize_t) const>(&I::rfind)),
        vtableSlot(&I::findAny),
        vtableSlot(&I::rfindAny),
        vtableSlot(&I::findNot),
        vtableSlot(&I::rfindNot),
        vtableSlot(&I::operator[]),
        vtableSlot(&I::encodedBytes),
        vtableSlot(&I::encoded),
        vtableSlot(&I::encodedRelease),
        vtableSlot(&I::encodeInto),
        vtableSlot(&I::substr),
        vtableSlot(&I::remove),
        vtableSlot(static_cast<void (I::*)(const I&)>(&I::operator+=)),
        vtableSlot(static_cast<void (I::*)(UCS4T)>(&I::operator+=)),
        vtableSlot(&I::insert),
        vtableSlot(&I::toLower),
        vtableSlot(&I::toUpper),
    };
    ASSERT_EQ(sizeof(slots) / sizeof(slots[0]), 29u);
    for (long i = 0; i < 29; ++i) {
        EXPECT_EQ(slots[i], i) << "member listed at " << i;
    }
}

TEST(StringSlotOrder, FactoryInterfaceHas11SlotsInOrder) {
    const long slots[] = {
        vtableSlot(static_cast<I* (F::*)(const U8BitT*, const char*)>(&F::Create)),
        vtableSlot(static_cast<I* (F::*)(const U8BitT*, size_t, const char*)>(&F::Create)),
        vtableSlot(static_cast<I* (F::*)(UCS4T)>(&F::Create)),
        vtableSlot(static_cast<I* (F::*)(const UTF16T*)>(&F::Create)),
        vtableSlot(static_cast<I* (F::*)(const I&, const I&)>(&F::Create)),
        vtableSlot(static_cast<I* (F::*)(const wchar_t*)>(&F::Create)),
        vtableSlot(static_cast<I* (F::*)(const wchar_t*, size_t)>(&F::Create)),
        vtableSlot(&F::substr),
        vtableSlot(static_cast<I* (F::*)(const I&, ArgListC)>(&F::format)),
        vtableSlot(static_cast<void (F::*)(void (*)(void*, UCS4T), void*, const I&, ArgListC)>(
            &F::format)),
        vtableSlot(&F::CreateShared),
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
    EXPECT_EQ(vtableSlot(&StringImplFactoryC::CreateShared), 10);
}

TEST(StringSlotOrder, EveryBodyReportsTheExportedFactory) {
    StringImplFactoryI* factory = getStringFactory(1);
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(getStringFactory(7), factory);  // the version is ignored
    EXPECT_EQ(StringImplC::factory(), factory);
    EXPECT_EQ(StringC().str->getFactory(), factory);
    EXPECT_EQ(StringC("some text", StringC::CC_ASCII).str->getFactory(), factory);
}
