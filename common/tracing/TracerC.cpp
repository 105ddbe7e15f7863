#include "common/tracing/TracerC.h"

#include "common/cmnlib/CmnSys.h"
#include "common/cmnlib/assert.h"
#include "common/string/api/StringC.h"
#include "common/tracing/TraceConsumerFileC.h"
#include "common/tracing/TraceHoldC.h"

TracerC::TracerC() : m_indent(0), tfc_p(new TraceConsumerFileC(this)) {
    (void)registerConsumer(tfc_p, 0, c_traceMaxDetail);
}

TracerC::~TracerC() {
    (void)unregisterConsumer(tfc_p);
    delete tfc_p;
}

// The latch is recursive so that a call made again by the same thread while
// the tracer is being made cannot stop the process; the constructor itself
// calls nothing that asks for the tracer.
TracerC* TracerC::instance() {
    static std::atomic<TracerC*> s_tracer{nullptr};
    TracerC* tracer = s_tracer.load(std::memory_order_acquire);
    if (tracer != nullptr) {
        return tracer;
    }
    static CountingLatchC s_latch;
    s_latch.enter();
    tracer = s_tracer.load(std::memory_order_acquire);
    if (tracer == nullptr) {
        tracer = new TracerC();
        s_tracer.store(tracer, std::memory_order_release);
    }
    s_latch.leave();
    return tracer;
}

ErrorT TracerC::registerTask(const char* a_program_name, const char* trace_profile,
                             const char* a_trace_descr_file) {
    storeTask(a_program_name, a_trace_descr_file, static_cast<int>(GetTaskId()));
    if (trace_profile != nullptr) {
        (void)tfc_p->loadProfile(trace_profile);
        int detail = c_traceMaxDetail;
        (void)tfc_p->getMaxDetail(&detail);
        (void)setDetail(tfc_p, detail);
    }
    return 0;
}

ErrorT TracerC::unregisterTask() { return 0; }

TraceDefaultConsumerI* TracerC::getDefaultConsumer() { return tfc_p; }

void TracerC::showControlPanel() {}

TraceValuesT* TracerC::valuesOf(const char* trace_class, const TraceEnabledT** enabled_pp) {
    if (enabled_pp != nullptr) {
        const TraceEnabledT* cached = __atomic_load_n(enabled_pp, __ATOMIC_ACQUIRE);
        if (cached != nullptr) {
            // net is the first member of the values.
            return reinterpret_cast<TraceValuesT*>(const_cast<TraceEnabledT*>(cached));
        }
    }
    TraceValuesT* values = nullptr;
    (void)getValues(trace_class, &values);
    if (enabled_pp != nullptr) {
        __atomic_store_n(enabled_pp, &values->net, __ATOMIC_RELEASE);
    }
    return values;
}

TraceEnabledT TracerC::enabled(const char* trace_class, const TraceEnabledT** enabled_pp) {
    return __atomic_load_n(&valuesOf(trace_class, enabled_pp)->net, __ATOMIC_RELAXED);
}

bool TracerC::trace(const char* trace_class, const TraceEnabledT** enabled_pp, const char* fmt,
                    ArgListC arglist) {
    if (enabled_pp == nullptr) {
        CMN_ASSERT_MSG(enabled_pp != nullptr, "enabled_pp != 0");
        return false;
    }
    TraceEnabledT net = enabled(trace_class, enabled_pp);
    if (net == 0) {
        return false;
    }
    deliver(net, trace_class, m_indent.load(std::memory_order_relaxed), fmt, arglist);
    return true;
}

bool TracerC::trace(const char* trace_class, const TraceEnabledT** enabled_pp, const char* fmt,
                    va_list args) {
    va_list copy;
    va_copy(copy, args);
    ArgListC arglist = StringC::formatArgs(StringC(fmt, "utf8"), copy);
    va_end(copy);
    return trace(trace_class, enabled_pp, fmt, arglist);
}

bool TracerC::indent(const char* trace_class, const TraceEnabledT** enabled_pp) {
    if (enabled(trace_class, enabled_pp) == 0) {
        return false;
    }
    m_indent.fetch_add(1, std::memory_order_relaxed);
    return true;
}

void TracerC::outdent() { m_indent.fetch_sub(1, std::memory_order_relaxed); }

bool TracerC::increment(const char* trace_class, const TraceEnabledT** enabled_pp, int incr) {
    TraceValuesT* values = valuesOf(trace_class, enabled_pp);
    TraceHoldC hold(latch());
    values->count += incr;
    notifyValueChange(trace_class, m_indent.load(std::memory_order_relaxed));
    return false;
}

bool TracerC::decrement(const char* trace_class, const TraceEnabledT** enabled_pp, int decr) {
    return increment(trace_class, enabled_pp, -decr);
}

bool TracerC::realTimerStart(const char* trace_class, const TraceEnabledT** enabled_pp) {
    TraceValuesT* values = valuesOf(trace_class, enabled_pp);
    if (values == nullptr) {
        return false;
    }
    TraceTimeT now = 0;
    (void)getTimer(&now);
    TraceHoldC hold(latch());
    values->last_start = now;
    return true;
}

void TracerC::realTimerEnd(const char* trace_class, const TraceEnabledT** enabled_pp) {
    if (enabled_pp == nullptr || __atomic_load_n(enabled_pp, __ATOMIC_ACQUIRE) == nullptr) {
        return;
    }
    TraceValuesT* values = valuesOf(trace_class, enabled_pp);
    TraceTimeT now = 0;
    (void)getTimer(&now);
    TraceHoldC hold(latch());
    if (values->last_start == 0) {
        return;
    }
    values->total += now - values->last_start;
    notifyValueChange(trace_class, m_indent.load(std::memory_order_relaxed));
    values->last_start = 0;
}

bool TracerC::getCounters(const char* trace_class, const TraceEnabledT** enabled_pp, long* count_p,
                          TraceTimeT* total, TraceTimeT* frequency) {
    TraceValuesT* values = valuesOf(trace_class, enabled_pp);
    TraceHoldC hold(latch());
    if (count_p != nullptr) {
        *count_p = static_cast<long>(values->count);
    }
    if (total != nullptr) {
        *total = values->total;
    }
    if (frequency != nullptr) {
        (void)getTimerFrequency(frequency);
    }
    return true;
}
