// TraceConsumerArrayC: the consumer slots of the trace controller; a slot's
// index is the consumer's bit in the class masks.
#pragma once

#include "common/containr/ArrayM.h"
#include "common/tracing/api/TraceConsumerI.h"

class TraceConsumerEntryC {
  public:
    TraceConsumerI* consumer;  // null for a free slot; not owned
    int detail;                // 0 to 9
};

class TraceConsumerArrayC {
  public:
    int slotCount() const { return static_cast<int>(m_slots.size()); }
    TraceConsumerEntryC& slot(int i) { return m_slots[static_cast<size_t>(i)]; }
    // The consumer's slot, or -1.
    int slotOf(const TraceConsumerI* consumer) const;
    // The first free slot, else the next one at the end (which may be beyond
    // the last usable slot; the caller checks).
    int freeSlot() const;
    // Stores the consumer in slot i, making the slot when it is the next one.
    void putSlot(int i, TraceConsumerI* consumer, int detail);

  private:
    ArrayM<TraceConsumerEntryC> m_slots;
};
