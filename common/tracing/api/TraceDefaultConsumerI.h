// TraceDefaultConsumerI: the tracer's built-in file consumer, as any code of
// the process reaches it through TracerI::getDefaultConsumer().
#pragma once

#include "common/tracing/api/TraceConsumerI.h"

// Slot order: the three of TraceConsumerI, then these, then the destructors.
// Each returns 0 unless told otherwise.
class TraceDefaultConsumerI : public TraceConsumerI {
  public:
    // One profile setting: key cp, value text ep. 0xE0150006 for an unknown key.
    virtual ErrorT setAttr(const char* cp, const char* ep) = 0;
    virtual ErrorT enableTimestamp(bool value) = 0;
    virtual ErrorT enableTimedeltas(bool value) = 0;
    virtual ErrorT enableRealTimers(bool value) = 0;  // timer lines
    virtual ErrorT enableCounters(bool value) = 0;    // counter lines
    // Replaces the file-name pattern and closes an open file.
    virtual ErrorT setFilePattern(const char* ep) = 0;
    virtual ErrorT setFlushFreq(int value) = 0;
    virtual ErrorT setMaxIndent(int value) = 0;
    virtual ErrorT setMaxDetail(int value) = 0;
    virtual ~TraceDefaultConsumerI() {}
};
