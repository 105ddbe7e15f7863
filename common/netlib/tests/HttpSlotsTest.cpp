// Slot orders of the HTTP engine's own operations and its stream overrides.
#include <gtest/gtest.h>

#include "common/netlib/HTTPC.h"
#include "common/netlib/URLProxyC.h"
#include "common/testsupport/SlotIndex.h"

using testsupport::vtableSlot;

namespace {

// Overriders of the stream base get entries of the primary table too, so
// the primary table holds all 21 operations in their documented order.
TEST(HttpSlotsTest, EngineOperationsInOrder) {
    EXPECT_EQ(2, vtableSlot(&HTTPC::Reset));
    EXPECT_EQ(3, vtableSlot(&HTTPC::Reuseable));
    EXPECT_EQ(4, vtableSlot(&HTTPC::Start));
    EXPECT_EQ(5, vtableSlot(&HTTPC::read));
    EXPECT_EQ(6, vtableSlot(&HTTPC::write));
    EXPECT_EQ(7, vtableSlot(&HTTPC::Readable));
    EXPECT_EQ(8, vtableSlot(&HTTPC::Writable));
    EXPECT_EQ(9, vtableSlot(&HTTPC::PollOrFd));
    EXPECT_EQ(10, vtableSlot(static_cast<sxoff_t (HTTPC::*)()>(&HTTPC::ContentLength)));
    EXPECT_EQ(11, vtableSlot(static_cast<BooleanT (HTTPC::*)(sxoff_t)>(&HTTPC::ContentLength)));
    EXPECT_EQ(12, vtableSlot(&HTTPC::NumParamValues));
    EXPECT_EQ(13, vtableSlot(&HTTPC::Parameter));
    EXPECT_EQ(14, vtableSlot(&HTTPC::SetParam));
    EXPECT_EQ(15, vtableSlot(&HTTPC::SetActive));
    EXPECT_EQ(16, vtableSlot(&HTTPC::Observe));
    EXPECT_EQ(17, vtableSlot(&HTTPC::Watching));
    EXPECT_EQ(18, vtableSlot(&HTTPC::SendRequest));
    EXPECT_EQ(19, vtableSlot(&HTTPC::AtDestroy));
    EXPECT_EQ(20, vtableSlot(&HTTPC::SentEntity));
    EXPECT_EQ(21, vtableSlot(&HTTPC::ReadHeader));
    EXPECT_EQ(2, vtableSlot(&URLProxySettingsC::RefreshProxySettings));
}

}  // namespace
