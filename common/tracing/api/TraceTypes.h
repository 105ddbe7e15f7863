// Types and result codes shared by the tracer, its controller and consumers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/error/api/ErrorTypes.h"
#include "common/string/api/BasicTypes.h"

// One bit per trace consumer: bit i for the consumer in slot i.
typedef U32BitT TraceEnabledT;
// Timer ticks (microseconds since the tracer was made).
typedef S64BitT TraceTimeT;

// The values of one trace class. net is the class's switch and comes first,
// so a pointer to the values is also a pointer to the switch; callers cache
// it and read net without a lock.
struct TraceValuesT {
    TraceEnabledT net;        // consumers that receive the class's output
    TraceEnabledT self;       // consumers for which the class was enabled
    TraceEnabledT specified;  // consumers for which it was enabled or disabled
    S16BitT detail_incr;      // detail increment, 0 to 9
    S64BitT count;            // counter value
    TraceTimeT total;         // accumulated timer ticks
    TraceTimeT last_start;    // tick value of the running timer, 0 when none
};

static_assert(offsetof(TraceValuesT, net) == 0, "net is the switch");
static_assert(offsetof(TraceValuesT, self) == 4 && offsetof(TraceValuesT, specified) == 8,
              "TraceValuesT layout");
static_assert(offsetof(TraceValuesT, detail_incr) == 12 && offsetof(TraceValuesT, count) == 16,
              "TraceValuesT layout");
static_assert(offsetof(TraceValuesT, total) == 24 && offsetof(TraceValuesT, last_start) == 32,
              "TraceValuesT layout");
static_assert(sizeof(TraceValuesT) == 40, "TraceValuesT layout");

// At most this many consumers, one per bit of TraceEnabledT.
constexpr int c_traceMaxConsumers = 32;
// Detail budgets and increments lie between these.
constexpr int c_traceMinDetail = 0;
constexpr int c_traceMaxDetail = 9;

// Result codes of the controller and the file consumer (returned, never
// recorded in the error buffer).
constexpr uint32_t c_errTraceSlotsFull = 0xE0150002u;       // all 32 consumer slots in use
constexpr uint32_t c_errTraceNoConsumer = 0xE0150003u;      // consumer not registered
constexpr uint32_t c_errTraceNoChild = 0xE0150004u;         // no such parent or child
constexpr uint32_t c_errTraceNoTime = 0xE0150005u;          // time of day not available
constexpr uint32_t c_errTraceUnknownSetting = 0xE0150006u;  // unknown profile setting
