#include "common/tracing/TraceConsumerArrayC.h"

int TraceConsumerArrayC::slotOf(const TraceConsumerI* consumer) const {
    if (consumer == nullptr) {
        return -1;
    }
    for (size_t i = 0; i < m_slots.size(); ++i) {
        if (m_slots[i].consumer == consumer) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int TraceConsumerArrayC::freeSlot() const {
    for (size_t i = 0; i < m_slots.size(); ++i) {
        if (m_slots[i].consumer == nullptr) {
            return static_cast<int>(i);
        }
    }
    return static_cast<int>(m_slots.size());
}

void TraceConsumerArrayC::putSlot(int i, TraceConsumerI* consumer, int detail) {
    TraceConsumerEntryC entry = {consumer, detail};
    if (static_cast<size_t>(i) == m_slots.size()) {
        m_slots.add(entry);
    } else {
        m_slots[static_cast<size_t>(i)] = entry;
    }
}
