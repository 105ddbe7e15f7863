// The slot orders of the variables and their array.
#include <gtest/gtest.h>

#include "common/confapi/api/ConfVarArrayC.h"
#include "common/confapi/api/ConfVarStringC.h"
#include "common/testsupport/SlotTable.h"

namespace {

TEST(ConfVarSlotOrderTest, ResetToDefaultFollowsTheDestructors) {
    EXPECT_EQ(testsupport::vtableSlot(&ConfVarC::resetToDefault), 2);
    EXPECT_EQ(testsupport::vtableSlot(&ConfVarStringC::resetToDefault), 2);
}

TEST(ConfVarSlotOrderTest, ArrayKeepsTheArraySlots) {
    const testsupport::SlotT slots[] = {
        SLOT(ConfVarArrayC, clear),
        SLOT_AS(ConfVarArrayC, destroy, void (ConfVarArrayC::*)(void*)),
        SLOT(ConfVarArrayC, resize),
    };
    testsupport::expectSlots(slots, 3, 2);
}

TEST(ConfVarSlotOrderTest, ArrayDeletesItsElements) {
    ConfVarArrayC* array = new ConfVarArrayC;
    array->add(new ConfVarC(nullptr, "A", nullptr, nullptr, 0x58, false));
    array->add(static_cast<ConfVarC*>(nullptr));
    array->add(0, new ConfVarC(nullptr, "B", nullptr, nullptr, 0x58, false));
    EXPECT_EQ(array->size(), 3u);
    EXPECT_EQ(array->operator[](3), nullptr);
    delete array;  // ASan reports a leak if an element stays
}

}  // namespace
