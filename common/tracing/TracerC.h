// TracerC: the tracer of the process, with its controller and file consumer.
#pragma once

#include <atomic>
#include <cstdarg>

#include "common/tracing/TraceControllerC.h"
#include "common/tracing/api/TracerI.h"
#include "common/tracing/api/TracerV1I.h"

class TraceConsumerFileC;

// One object serves TracerI, TraceControllerI and TracerV1I; the operations
// the two tracer interfaces share have one implementation.
class TracerC : public TracerI, public TraceControllerC, public TracerV1I {
  public:
    // Registers a new file consumer in slot 0 with detail 9.
    TracerC();
    ~TracerC() override;

    // The one tracer of the process: made on first use under its own
    // recursive latch and never deleted.
    static TracerC* instance();

    ErrorT registerTask(const char* a_program_name, const char* trace_profile,
                        const char* a_trace_descr_file) override;
    ErrorT unregisterTask() override;
    TraceDefaultConsumerI* getDefaultConsumer() override;
    void showControlPanel() override;
    TraceEnabledT enabled(const char* trace_class, const TraceEnabledT** enabled_pp) override;
    bool trace(const char* trace_class, const TraceEnabledT** enabled_pp, const char* fmt,
               ArgListC arglist) override;
    bool trace(const char* trace_class, const TraceEnabledT** enabled_pp, const char* fmt,
               va_list args) override;
    bool indent(const char* trace_class, const TraceEnabledT** enabled_pp) override;
    void outdent() override;
    bool increment(const char* trace_class, const TraceEnabledT** enabled_pp, int incr) override;
    bool decrement(const char* trace_class, const TraceEnabledT** enabled_pp, int decr) override;
    bool realTimerStart(const char* trace_class, const TraceEnabledT** enabled_pp) override;
    void realTimerEnd(const char* trace_class, const TraceEnabledT** enabled_pp) override;
    bool getCounters(const char* trace_class, const TraceEnabledT** enabled_pp, long* count_p,
                     TraceTimeT* total, TraceTimeT* frequency) override;

    TraceConsumerFileC* fileConsumer() { return tfc_p; }

  private:
    // The class's values: the cached switch when there is one, else found
    // (or made) and cached through enabled_pp when that is not null.
    TraceValuesT* valuesOf(const char* trace_class, const TraceEnabledT** enabled_pp);

    std::atomic<int> m_indent;  // one level for the whole process
    TraceConsumerFileC* tfc_p;  // owned
};
