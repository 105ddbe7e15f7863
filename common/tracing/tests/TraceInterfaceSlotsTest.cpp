// The slot orders of the tracing interfaces are a binary interface between
// the deliverables: each member function is pinned to its vtable slot.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "common/tracing/api/TraceClassC.h"
#include "common/tracing/api/TraceControllerI.h"
#include "common/tracing/api/TraceDefaultConsumerI.h"
#include "common/tracing/api/TracerI.h"
#include "common/tracing/api/TracerV1I.h"

namespace {

// Itanium C++ ABI: a pointer to a virtual member function holds 1 plus the
// byte offset of its slot.
template <class F>
long slotOf(F f) {
    struct RawT {
        uintptr_t ptr;
        ptrdiff_t adj;
    } raw;
    static_assert(sizeof(F) == sizeof(RawT), "member function pointer layout");
    std::memcpy(&raw, &f, sizeof raw);
    if ((raw.ptr & 1u) == 0) {
        return -1;  // not virtual
    }
    return static_cast<long>((raw.ptr - 1) / sizeof(void*));
}

typedef const TraceEnabledT** SwitchPP;

TEST(TraceInterfaceSlotsTest, TracerI) {
    EXPECT_EQ(0, slotOf(&TracerI::registerTask));
    EXPECT_EQ(1, slotOf(&TracerI::unregisterTask));
    EXPECT_EQ(2, slotOf(&TracerI::getDefaultConsumer));
    EXPECT_EQ(3, slotOf(&TracerI::showControlPanel));
    EXPECT_EQ(4, slotOf(&TracerI::enabled));
    EXPECT_EQ(5, slotOf(&TracerI::trace));
    EXPECT_EQ(6, slotOf(&TracerI::indent));
    EXPECT_EQ(7, slotOf(&TracerI::outdent));
    EXPECT_EQ(8, slotOf(&TracerI::increment));
    EXPECT_EQ(9, slotOf(&TracerI::decrement));
    EXPECT_EQ(10, slotOf(&TracerI::realTimerStart));
    EXPECT_EQ(11, slotOf(&TracerI::realTimerEnd));
    EXPECT_EQ(12, slotOf(&TracerI::getCounters));
}

TEST(TraceInterfaceSlotsTest, TracerV1I) {
    EXPECT_EQ(0, slotOf(&TracerV1I::registerTask));
    EXPECT_EQ(1, slotOf(&TracerV1I::unregisterTask));
    EXPECT_EQ(2, slotOf(&TracerV1I::getDefaultConsumer));
    EXPECT_EQ(3, slotOf(&TracerV1I::showControlPanel));
    EXPECT_EQ(4, slotOf(&TracerV1I::enabled));
    bool (TracerV1I::*trace)(const char*, SwitchPP, const char*, va_list) = &TracerV1I::trace;
    EXPECT_EQ(5, slotOf(trace));
    EXPECT_EQ(6, slotOf(&TracerV1I::indent));
    EXPECT_EQ(7, slotOf(&TracerV1I::outdent));
    EXPECT_EQ(8, slotOf(&TracerV1I::increment));
    EXPECT_EQ(9, slotOf(&TracerV1I::decrement));
    EXPECT_EQ(10, slotOf(&TracerV1I::realTimerStart));
    EXPECT_EQ(11, slotOf(&TracerV1I::realTimerEnd));
}

TEST(TraceInterfaceSlotsTest, TraceControllerI) {
    EXPECT_EQ(0, slotOf(&TraceControllerI::registerConsumer));
    EXPECT_EQ(1, slotOf(&TraceControllerI::unregisterConsumer));
    EXPECT_EQ(2, slotOf(&TraceControllerI::setDetail));
    EXPECT_EQ(3, slotOf(&TraceControllerI::enable));
    EXPECT_EQ(4, slotOf(&TraceControllerI::disable));
    EXPECT_EQ(5, slotOf(&TraceControllerI::inherit));
    EXPECT_EQ(6, slotOf(&TraceControllerI::getValues));
    EXPECT_EQ(7, slotOf(&TraceControllerI::setValues));
    EXPECT_EQ(8, slotOf(&TraceControllerI::getChildCount));
    EXPECT_EQ(9, slotOf(&TraceControllerI::getChild));
    EXPECT_EQ(10, slotOf(&TraceControllerI::getTimer));
    EXPECT_EQ(11, slotOf(&TraceControllerI::getTimerFrequency));
    EXPECT_EQ(12, slotOf(&TraceControllerI::programName));
    EXPECT_EQ(13, slotOf(&TraceControllerI::taskId));
    EXPECT_EQ(14, slotOf(&TraceControllerI::traceDescriptionFile));
}

// The default consumer's own operations follow the three of TraceConsumerI
// directly (TraceConsumerI has no virtual destructor).
TEST(TraceInterfaceSlotsTest, Consumers) {
    EXPECT_EQ(0, slotOf(&TraceConsumerI::message));
    EXPECT_EQ(1, slotOf(&TraceConsumerI::valueChange));
    EXPECT_EQ(2, slotOf(&TraceConsumerI::newClass));
    EXPECT_EQ(3, slotOf(&TraceDefaultConsumerI::setAttr));
    EXPECT_EQ(4, slotOf(&TraceDefaultConsumerI::enableTimestamp));
    EXPECT_EQ(5, slotOf(&TraceDefaultConsumerI::enableTimedeltas));
    EXPECT_EQ(6, slotOf(&TraceDefaultConsumerI::enableRealTimers));
    EXPECT_EQ(7, slotOf(&TraceDefaultConsumerI::enableCounters));
    EXPECT_EQ(8, slotOf(&TraceDefaultConsumerI::setFilePattern));
    EXPECT_EQ(9, slotOf(&TraceDefaultConsumerI::setFlushFreq));
    EXPECT_EQ(10, slotOf(&TraceDefaultConsumerI::setMaxIndent));
    EXPECT_EQ(11, slotOf(&TraceDefaultConsumerI::setMaxDetail));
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
