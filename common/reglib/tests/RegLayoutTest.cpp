// Slot orders and field orders of the registry interfaces and classes.
#include <gtest/gtest.h>

#include "common/reglib/BinaryRegValueC.h"
#include "common/reglib/DwordRegValueC.h"
#include "common/reglib/RegKeyC.h"
#include "common/reglib/StringRegValueC.h"
#include "common/testsupport/LayoutCheck.h"
#include "common/testsupport/SlotIndex.h"

// Pins the binary layout that code built separately against these classes depends on. The static
// assertions fix field order and offsets while compiling; the tests fix virtual slot numbers and
// the interface identifier at run time. Adding, removing or reordering a field or virtual method
// breaks one of them, so new virtual methods belong after the existing ones.
static_assert(FIELD_OFFSET(RegKeyC, m_Root) == sizeof(void*), "vtable pointer first");
// With 8-byte pointers the fields lie at 8, 16, 24, 32 and 40, and the string ends the object
// without padding.
static_assert(FIELD_OFFSET(RegKeyC, m_RootAccessMode) == FIELD_OFFSET(RegKeyC, m_Root) + 8, "");
static_assert(FIELD_OFFSET(RegKeyC, m_HKey) == FIELD_OFFSET(RegKeyC, m_RootAccessMode) + 8, "");
static_assert(FIELD_OFFSET(RegKeyC, m_AccessMode) == FIELD_OFFSET(RegKeyC, m_HKey) + 8, "");
static_assert(FIELD_OFFSET(RegKeyC, m_SubKey) == FIELD_OFFSET(RegKeyC, m_AccessMode) + 8, "");
static_assert(sizeof(RegKeyC) == FIELD_OFFSET(RegKeyC, m_SubKey) + sizeof(StringC), "");

// RegErrorC has no vtable pointer, so its first field is at 0.
static_assert(offsetof(RegErrorC, m_Set) == 0 && offsetof(RegErrorC, m_ID) == 4, "");
static_assert(offsetof(RegErrorC, m_DefaultString) == 8, "");
static_assert(offsetof(RegErrorC, m_ErrorString) == 8 + sizeof(StringC), "");

static_assert(FIELD_OFFSET(RegValueC, m_RefCount) == sizeof(void*), "");
// The vtable pointer and the reference count take the first two pointer-sized places.
static_assert(FIELD_OFFSET(StringRegValueC, m_Value) == 2 * sizeof(void*), "");
static_assert(FIELD_OFFSET(StringRegValueC, m_Type) ==
                  FIELD_OFFSET(StringRegValueC, m_Value) + sizeof(StringC), "");
// Only the order is fixed here, since padding may lie between the enum and the pointer.
static_assert(FIELD_OFFSET(StringRegValueC, m_RawData) > FIELD_OFFSET(StringRegValueC, m_Type),
              "");
static_assert(FIELD_OFFSET(StringRegValueC, m_Len) ==
                  FIELD_OFFSET(StringRegValueC, m_RawData) + sizeof(void*), "");
static_assert(FIELD_OFFSET(DwordRegValueC, m_Value) == 2 * sizeof(void*), "");
static_assert(sizeof(DwordRegValueC::m_Value) == 8, "an unsigned 64-bit number");
static_assert(FIELD_OFFSET(BinaryRegValueC, m_Value) == 2 * sizeof(void*), "");
static_assert(FIELD_OFFSET(BinaryRegValueC, m_Len) == 3 * sizeof(void*), "");
static_assert(sizeof(BinaryRegValueC::m_Len) == 4, "a signed 32-bit length");

namespace {

// Reaches the protected slots.
class ValueProbeC : public StringRegValueC {
public:
    ValueProbeC() : StringRegValueC(TYPE_SZ) {}
    // Protected members may be named through the derived class only, hence &ValueProbeC:: and not
    // the base.
    static long readSlot() { return testsupport::vtableSlot(&ValueProbeC::ReadRegistry); }
    static long writeSlot() { return testsupport::vtableSlot(&ValueProbeC::WriteRegistry); }
    static long winTypeSlot() { return testsupport::vtableSlot(&ValueProbeC::WinType); }
};

}  // namespace

TEST(RegLayout, ValueSlots) {
    using testsupport::vtableSlot;
    // Slots 0 to 2 are those of IUnknown, as COM callers expect.
    EXPECT_EQ(vtableSlot(&JexRegValueI::QueryInterface), 0);
    EXPECT_EQ(vtableSlot(&JexRegValueI::AddRef), 1);
    EXPECT_EQ(vtableSlot(&JexRegValueI::Release), 2);
    EXPECT_EQ(vtableSlot(&JexRegValueI::SetRegValue), 3);
    EXPECT_EQ(vtableSlot(&JexRegValueI::GetRegValue), 4);
    EXPECT_EQ(vtableSlot(&JexRegValueI::GetData), 5);
    EXPECT_EQ(vtableSlot(&JexRegValueI::SetData), 6);
    // The two destructor slots are 7 and 8.
    EXPECT_EQ(ValueProbeC::readSlot(), 9);
    EXPECT_EQ(ValueProbeC::writeSlot(), 10);
    // StringRegValueC's own virtual methods follow the inherited ones in declaration order.
    EXPECT_EQ(vtableSlot(&StringRegValueC::Type), 11);
    EXPECT_EQ(ValueProbeC::winTypeSlot(), 12);
    // The text accessors are not virtual.
    EXPECT_EQ(vtableSlot(static_cast<StringC (StringRegValueC::*)() const>(
                  &StringRegValueC::GetData)),
              -1);
    EXPECT_EQ(vtableSlot(static_cast<ULongT (DwordRegValueC::*)() const>(&DwordRegValueC::GetData)),
              -1);
}

TEST(RegLayout, Identifier) {
    char text[c_jexGuidTextLen + 1];
    JexGuidText(IID_JexRegValue, text, sizeof text);
    EXPECT_STREQ(text, "{9C6BC631-EFF3-11D3-9A00-004005E12D13}");
}
