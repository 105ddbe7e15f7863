// TraceIndenterC: indents the lines of a scope one level more while its
// trace class is enabled.
#pragma once

#include "common/tracing/api/TraceClassC.h"

class TraceIndenterC {
  public:
    explicit TraceIndenterC(TraceClassC& trace_class)
        : indented(getTracer(2)->indent(trace_class.trace_class, &trace_class.enabled_p)) {}
    ~TraceIndenterC() {
        if (indented) {
            getTracer(2)->outdent();
        }
    }
    TraceIndenterC(const TraceIndenterC&) = delete;
    TraceIndenterC& operator=(const TraceIndenterC&) = delete;

    bool indented;
};
