// TraceConsumerI: one output of the tracer (a trace file, a window ...).
#pragma once

#include "common/string/api/ArgListC.h"
#include "common/tracing/api/TraceTypes.h"

// Slot order: message, valueChange, newClass. The interface has no virtual
// destructor of its own, so that TraceDefaultConsumerI's operations follow
// these three directly; consumers are never deleted through it.
class TraceConsumerI {
  public:
    // One trace line at the given indentation level; a non-zero result makes
    // the controller remove the consumer.
    virtual ErrorT message(const char* trace_class, int indent, const char* fmt,
                           ArgListC arglist) = 0;
    // A counter or timer of the class changed.
    virtual ErrorT valueChange(const char* trace_class, int indent) = 0;
    // A class was made; the name as the creating caller gave it.
    virtual ErrorT newClass(const char* trace_class) = 0;

  protected:
    ~TraceConsumerI() = default;
};
