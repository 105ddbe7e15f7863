// TracerV1I: the version-1 view of the tracer.
#pragma once

#include <cstdarg>

#include "common/tracing/api/TracerI.h"

// Slots 1 to 12 of TracerI, except that trace takes a variable argument list
// whose types are read from fmt's conversions; no getCounters. Then the
// destructors.
class TracerV1I {
  public:
    virtual ErrorT registerTask(const char* a_program_name, const char* trace_profile,
                                const char* a_trace_descr_file) = 0;
    virtual ErrorT unregisterTask() = 0;
    virtual TraceDefaultConsumerI* getDefaultConsumer() = 0;
    virtual void showControlPanel() = 0;
    virtual TraceEnabledT enabled(const char* trace_class, const TraceEnabledT** enabled_pp) = 0;
    virtual bool trace(const char* trace_class, const TraceEnabledT** enabled_pp, const char* fmt,
                       va_list args) = 0;
    virtual bool indent(const char* trace_class, const TraceEnabledT** enabled_pp) = 0;
    virtual void outdent() = 0;
    virtual bool increment(const char* trace_class, const TraceEnabledT** enabled_pp, int incr) = 0;
    virtual bool decrement(const char* trace_class, const TraceEnabledT** enabled_pp, int decr) = 0;
    virtual bool realTimerStart(const char* trace_class, const TraceEnabledT** enabled_pp) = 0;
    virtual void realTimerEnd(const char* trace_class, const TraceEnabledT** enabled_pp) = 0;
    virtual ~TracerV1I() {}
};

// getTracer(1) hands out this view in the TracerI* result.
inline TracerV1I* getTracerV1() { return reinterpret_cast<TracerV1I*>(getTracer(1)); }
