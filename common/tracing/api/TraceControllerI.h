// TraceControllerI: the table of trace classes and the consumer slots.
#pragma once

#include "common/tracing/api/TraceConsumerI.h"
#include "common/tracing/api/TraceTypes.h"

// Slot order as declared, then the destructors. Class names may begin with
// one digit (the detail increment) and a comma; lookups skip them.
class TraceControllerI {
  public:
    // Takes the first free slot (0xE0150002 when all 32 are used) and applies
    // detail; flags is not used.
    virtual ErrorT registerConsumer(TraceConsumerI* consumer, int flags, int detail) = 0;
    // Frees the slot; the classes keep its bits until the slot is reused.
    virtual ErrorT unregisterConsumer(TraceConsumerI* consumer) = 0;
    // Clamps detail to 0 to 9 and recomputes the switches.
    virtual ErrorT setDetail(TraceConsumerI* consumer, int detail) = 0;
    // Switch the class on, off, or back to inheriting, for one consumer.
    virtual ErrorT enable(TraceConsumerI* consumer, const char* trace_class) = 0;
    virtual ErrorT disable(TraceConsumerI* consumer, const char* trace_class) = 0;
    virtual ErrorT inherit(TraceConsumerI* consumer, const char* trace_class) = 0;
    // Makes the class if needed; the values live as long as the process.
    virtual ErrorT getValues(const char* trace_class, TraceValuesT** values) = 0;
    virtual ErrorT setValues(const char* trace_class, const TraceValuesT* values) = 0;
    // 0 children for an unknown class.
    virtual ErrorT getChildCount(const char* trace_parent, int* count_p) = 0;
    // The child's bare name (owned by the controller), or 0xE0150004.
    virtual ErrorT getChild(const char* trace_parent, int num, const char** trace_class) = 0;
    // Microseconds since the controller was made, or 0xE0150005.
    virtual ErrorT getTimer(TraceTimeT* tt_p) = 0;
    // Always 1000000 ticks a second.
    virtual ErrorT getTimerFrequency(TraceTimeT* tt_p) = 0;
    // What registerTask stored (null and 0 before).
    virtual ErrorT programName(const char** name) = 0;
    virtual ErrorT taskId(int* task_id_p) = 0;
    virtual ErrorT traceDescriptionFile(const char** file) = 0;
    virtual ~TraceControllerI() {}
};

// Exported by libtqmcmn: the controller of the one tracer of the process.
// version must be 2.
extern "C" TraceControllerI* getTraceController(int version);
