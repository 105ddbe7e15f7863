// TraceClassC: a trace class as the tracing code declares it, a static object
// whose switch is cached at its first test.
#pragma once

#include "common/tracing/api/TracerI.h"

// Whether the class is enabled for any consumer. A cached switch is read at
// once; otherwise the tracer is asked, which stores the switch.
inline TraceEnabledT TraceEnabled(const char* trace_class, const TraceEnabledT** enabled_pp) {
    const TraceEnabledT* p = __atomic_load_n(enabled_pp, __ATOMIC_ACQUIRE);
    if (p != nullptr) {
        return __atomic_load_n(p, __ATOMIC_RELAXED);
    }
    return getTracer(2)->enabled(trace_class, enabled_pp);
}

// Initialised statically, no constructor runs:
//   static TraceClassC s_trcOpen = {nullptr, "Configuring/Registry/Keys/Open"};
// A disabled class whose switch is cached costs one pointer test and a load.
class TraceClassC {
  public:
    bool operator()() { return TraceEnabled(trace_class, &enabled_p) != 0; }
    // One line; true when it was delivered.
    bool operator()(const char* fmt, ArgListC arglist) {
        const TraceEnabledT* p = __atomic_load_n(&enabled_p, __ATOMIC_ACQUIRE);
        if (p != nullptr && __atomic_load_n(p, __ATOMIC_RELAXED) == 0) {
            return false;
        }
        return getTracer(2)->trace(trace_class, &enabled_p, fmt, arglist);
    }
    bool indent() { return (*this)() ? getTracer(2)->indent(trace_class, &enabled_p) : false; }
    void outdent() { getTracer(2)->outdent(); }

    const TraceEnabledT* enabled_p;  // the class's switch, null until first asked
    const char* trace_class;         // the name, digit prefix allowed
};
