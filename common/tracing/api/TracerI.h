// TracerI: the process-wide tracer, version 2.
#pragma once

#include "common/string/api/ArgListC.h"
#include "common/tracing/api/TraceDefaultConsumerI.h"
#include "common/tracing/api/TraceTypes.h"

// Slot order as declared, then the destructors. trace_class is a class name
// (digit prefix allowed); enabled_pp is the address of the caller's cached
// switch pointer, which may hold null: the first call stores the switch.
class TracerI {
  public:
    // Stores the names, loads the profile into the file consumer and applies
    // its detail budget; always 0.
    virtual ErrorT registerTask(const char* a_program_name, const char* trace_profile,
                                const char* a_trace_descr_file) = 0;
    virtual ErrorT unregisterTask() = 0;  // does nothing
    // The file consumer; owned by the tracer.
    virtual TraceDefaultConsumerI* getDefaultConsumer() = 0;
    virtual void showControlPanel() = 0;  // does nothing
    // The class's switch: the consumers that receive its output.
    virtual TraceEnabledT enabled(const char* trace_class, const TraceEnabledT** enabled_pp) = 0;
    // One line to every consumer of the class; true when it was delivered.
    // enabled_pp must not be null.
    virtual bool trace(const char* trace_class, const TraceEnabledT** enabled_pp, const char* fmt,
                       ArgListC arglist) = 0;
    // Lines after it are indented one level more, when the class is enabled.
    virtual bool indent(const char* trace_class, const TraceEnabledT** enabled_pp) = 0;
    virtual void outdent() = 0;
    // Counters and timers, reported to every consumer's valueChange.
    virtual bool increment(const char* trace_class, const TraceEnabledT** enabled_pp, int incr) = 0;
    virtual bool decrement(const char* trace_class, const TraceEnabledT** enabled_pp, int decr) = 0;
    virtual bool realTimerStart(const char* trace_class, const TraceEnabledT** enabled_pp) = 0;
    virtual void realTimerEnd(const char* trace_class, const TraceEnabledT** enabled_pp) = 0;
    // Any of the out-pointers may be null.
    virtual bool getCounters(const char* trace_class, const TraceEnabledT** enabled_pp,
                             long* count_p, TraceTimeT* total, TraceTimeT* frequency) = 0;
    virtual ~TracerI() {}
};

// Exported by libtqmcmn: version 2 gives the TracerI of the one tracer of the
// process, version 1 its TracerV1I view (see getTracerV1); the tracer is
// made on the first call and never deleted.
extern "C" TracerI* getTracer(int version);
