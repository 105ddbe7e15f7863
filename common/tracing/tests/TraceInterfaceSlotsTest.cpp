// The slot orders of the tracing interfaces are a binary interface between
// the deliverables: each member function is pinned to its vtable slot.
#include <gtest/gtest.h>

#include <cstddef>

#include "common/testsupport/SlotIndex.h"
#include "common/tracing/api/TraceClassC.h"
#include "common/tracing/api/TraceControllerI.h"
#include "common/tracing/api/TraceDefaultConsumerI.h"
#include "common/tracing/api/TracerI.h"
#include "common/tracing/api/TracerV1I.h"

using testsupport::vtableSlot;

namespace {

typedef const TraceEnabledT** SwitchPP;

TEST(TraceInterfaceSlotsTest, TracerI) {
    EXPECT_EQ(0, vtableSlot(&TracerI::registerTask));
    EXPECT_EQ(1, vtableSlot(&TracerI::unregisterTask));
    EXPECT_EQ(2, vtableSlot(&TracerI::getDefaultConsumer));
    EXPECT_EQ(3, vtableSlot(&TracerI::showControlPanel));
    EXPECT_EQ(4, vtableSlot(&TracerI::enabled));
    EXPECT_EQ(5, vtableSlot(&TracerI::trace));
    EXPECT_EQ(6, vtableSlot(&TracerI::indent));
    EXPECT_EQ(7, vtableSlot(&TracerI::outdent));
    EXPECT_EQ(8, vtableSlot(&TracerI::increment));
    EXPECT_EQ(9, vtableSlot(&TracerI::decrement));
    EXPECT_EQ(10, vtableSlot(&TracerI::realTimerStart));
    EXPECT_EQ(11, vtableSlot(&TracerI::realTimerEnd));
    EXPECT_EQ(12, vtableSlot(&TracerI::getCounters));
}

TEST(TraceInterfaceSlotsTest, TracerV1I) {
    EXPECT_EQ(0, vtableSlot(&TracerV1I::registerTask));
    EXPECT_EQ(1, vtableSlot(&TracerV1I::unregisterTask));
    EXPECT_EQ(2, vtableSlot(&TracerV1I::getDefaultConsumer));
    EXPECT_EQ(3, vtableSlot(&TracerV1I::showControlPanel));
    EXPECT_EQ(4, vtableSlot(&TracerV1I::enabled));
    bool (TracerV1I::*trace)(const char*, SwitchPP, const char*, va_list) = &TracerV1I::trace;
    EXPECT_EQ(5, vtableSlot(trace));
    EXPECT_EQ(6, vtableSlot(&TracerV1I::indent));
    EXPECT_EQ(7, vtableSlot(&TracerV1I::outdent));
    EXPECT_EQ(8, vtableSlot(&TracerV1I::increment));
    EXPECT_EQ(9, vtableSlot(&TracerV1I::decrement));
    EXPECT_EQ(10, vtableSlot(&TracerV1I::realTimerStart));
    EXPECT_EQ(11, vtableSlot(&TracerV1I::realTimerEnd));
}

TEST(TraceInterfaceSlotsTest, TraceControllerI) {
    EXPECT_EQ(0, vtableSlot(&TraceControllerI::registerConsumer));
    EXPECT_EQ(1, vtableSlot(&TraceControllerI::unregisterConsumer));
    EXPECT_EQ(2, vtableSlot(&TraceControllerI::setDetail));
    EXPECT_EQ(3, vtableSlot(&TraceControllerI::enable));
    EXPECT_EQ(4, vtableSlot(&TraceControllerI::disable));
    EXPECT_EQ(5, vtableSlot(&TraceControllerI::inherit));
    EXPECT_EQ(6, vtableSlot(&TraceControllerI::getValues));
    EXPECT_EQ(7, vtableSlot(&TraceControllerI::setValues));
    EXPECT_EQ(8, vtableSlot(&TraceControllerI::getChildCount));
    EXPECT_EQ(9, vtableSlot(&TraceControllerI::getChild));
    EXPECT_EQ(10, vtableSlot(&TraceControllerI::getTimer));
    EXPECT_EQ(11, vtableSlot(&TraceControllerI::getTimerFrequency));
    EXPECT_EQ(12, vtableSlot(&TraceControllerI::programName));
    EXPECT_EQ(13, vtableSlot(&TraceControllerI::taskId));
    EXPECT_EQ(14, vtableSlot(&TraceControllerI::traceDescriptionFile));
}

// The default consumer's own operations follow the three of TraceConsumerI
// directly (TraceConsumerI has no virtual destructor).
TEST(TraceInterfaceSlotsTest, Consumers) {
    EXPECT_EQ(0, vtableSlot(&TraceConsumerI::message));
    EXPECT_EQ(1, vtableSlot(&TraceConsumerI::valueChange));
    EXPECT_EQ(2, vtableSlot(&TraceConsumerI::newClass));
    EXPECT_EQ(3, vtableSlot(&TraceDefaultConsumerI::setAttr));
    EXPECT_EQ(4, vtableSlot(&TraceDefaultConsumerI::enableTimestamp));
    EXPECT_EQ(5, vtableSlot(&TraceDefaultConsumerI::enableTimedeltas));
    EXPECT_EQ(6, vtableSlot(&TraceDefaultConsumerI::enableRealTimers));
    EXPECT_EQ(7, vtableSlot(&TraceDefaultConsumerI::enableCounters));
    EXPECT_EQ(8, vtableSlot(&TraceDefaultConsumerI::setFilePattern));
    EXPECT_EQ(9, vtableSlot(&TraceDefaultConsumerI::setFlushFreq));
    EXPECT_EQ(10, vtableSlot(&TraceDefaultConsumerI::setMaxIndent));
    EXPECT_EQ(11, vtableSlot(&TraceDefaultConsumerI::setMaxDetail));
    static_assert(sizeof(TraceConsumerI) == sizeof(void*), "one vtable pointer");
}

TEST(TraceInterfaceSlotsTest, StaticLayouts) {
    static_assert(std::is_standard_layout<TraceValuesT>::value, "plain record");
    static_assert(sizeof(TraceValuesT) == 40, "TraceValuesT layout");
    static_assert(std::is_aggregate<TraceClassC>::value, "initialised statically");
    static_assert(sizeof(TraceClassC) == 2 * sizeof(void*), "switch pointer and name");
    static_assert(offsetof(TraceClassC, enabled_p) == 0, "TraceClassC layout");
    static TraceClassC s_class = {nullptr, "Layout/Static"};
    EXPECT_EQ(nullptr, s_class.enabled_p);
    EXPECT_STREQ("Layout/Static", s_class.trace_class);
}

}  // namespace
