// The abstract data sink: slots, layout and its own state.
#include <gtest/gtest.h>

#include "common/testsupport/LayoutCheck.h"
#include "common/testsupport/SlotTable.h"
#include "sxklib/sxk_DataSinkC.h"

namespace {

// The smallest sink that can be created. Write only moves the offset and Error only clears the
// success flag, so the base class accessors can be checked without real output.
class CountingSinkC : public sxk_DataSinkC {
public:
    CountingSinkC(ngi_ProgressInteractionI* p, ngi_InformInteractionI* i, ngi_StringManagerI* s)
        : sxk_DataSinkC(p, i, s) {}
    DataSinkStatusT Open() override { return STATUS_OK; }
    int Write(const char*, int count) override {
        m_nOffset += count;
        return count;
    }
    DataSinkStatusT Close() override { return STATUS_OK; }
    void Error(const char*) override { m_bSuccess = false; }
    const char* GetDestination() override { return "counted"; }
};

// The numbers are pinned one by one, so inserting or reordering a status stops the build.
static_assert(STATUS_INVALID == 0 && STATUS_OK == 1 && STATUS_NOT_FOUND == 2 &&
                  STATUS_NO_TRANS == 3 && STATUS_OM == 4 && STATUS_BAD_ARG == 5 &&
                  STATUS_BAD_DATA == 6,
              "data sink status values");
// Compares neighbouring fields only, so it fixes their order but no exact offsets.
static_assert(FIELD_OFFSET(sxk_DataSinkC, m_poProgress) < FIELD_OFFSET(sxk_DataSinkC, m_poInform) &&
                  FIELD_OFFSET(sxk_DataSinkC, m_poInform) <
                      FIELD_OFFSET(sxk_DataSinkC, m_poStringMgr) &&
                  FIELD_OFFSET(sxk_DataSinkC, m_poStringMgr) <
                      FIELD_OFFSET(sxk_DataSinkC, m_bSuccess) &&
                  FIELD_OFFSET(sxk_DataSinkC, m_bSuccess) < FIELD_OFFSET(sxk_DataSinkC, m_nOffset),
              "data sink fields in their documented order");
static_assert(sizeof(sxk_DataSinkC::m_nOffset) == 8, "the offset is signed 64-bit");

TEST(DataSinkTest, SlotOrder) {
    // The rows stand in the expected slot order; moving a virtual method in the class means moving
    // its row here.
    const testsupport::SlotT slots[] = {
        SLOT(sxk_DataSinkC, Open),           SLOT(sxk_DataSinkC, Write),
        SLOT(sxk_DataSinkC, Close),          SLOT(sxk_DataSinkC, Error),
        SLOT(sxk_DataSinkC, GetDestination), SLOT(sxk_DataSinkC, Success),
        SLOT(sxk_DataSinkC, Offset),         SLOT(sxk_DataSinkC, SetOffset),
    };
    testsupport::expectSlots(slots, sizeof(slots) / sizeof(slots[0]), 2);
}

TEST(DataSinkTest, StateAndInteractions) {
    // Made-up addresses that are compared but never followed. They differ, so two swapped
    // constructor arguments would show.
    auto* progress = reinterpret_cast<ngi_ProgressInteractionI*>(0x1000);
    auto* inform = reinterpret_cast<ngi_InformInteractionI*>(0x2000);
    auto* strings = reinterpret_cast<ngi_StringManagerI*>(0x3000);
    CountingSinkC sink(progress, inform, strings);
    // Calls through the base reference reach the overrides by virtual dispatch, as they would for
    // a user of the abstract sink.
    sxk_DataSinkC& base = sink;
    EXPECT_TRUE(base.Success());
    EXPECT_EQ(0, base.Offset());
    EXPECT_EQ(progress, base.Progress());
    EXPECT_EQ(inform, base.Inform());
    EXPECT_EQ(strings, base.m_poStringMgr);
    // This is 2 to the power of 32, which a 32-bit offset could not hold. The five bytes written
    // next must give 0x100000005, so Write goes on from the position that was set.
    base.SetOffset(0x100000000LL);
    EXPECT_EQ(0x100000000LL, base.Offset());
    EXPECT_EQ(5, base.Write("12345", 5));
    EXPECT_EQ(0x100000005LL, base.Offset());
    base.Error("failed");
    EXPECT_FALSE(base.Success());
    // Null interactions are accepted and handed back as null.
    CountingSinkC none(nullptr, nullptr, nullptr);
    EXPECT_EQ(nullptr, none.Progress());
}

}  // namespace
