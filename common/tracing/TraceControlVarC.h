// TraceControlVarC: one trace class, an element of the controller's table.
#pragma once

#include "common/containr/ArrayM.h"
#include "common/containr/HashElemI.h"
#include "common/containr/HashTableC.h"
#include "common/tracing/api/TraceTypes.h"

// Keyed by the bare name (without digit and comma). Classes are never
// removed while their controller lives, so pointers to their values stay
// valid.
class TraceControlVarC : public HashElemI, public TraceValuesT {
  public:
    // A new class: masks, count and timers 0.
    TraceControlVarC(const char* bare_name, int increment, TraceControlVarC* a_parent);
    ~TraceControlVarC() override;
    TraceControlVarC(const TraceControlVarC&) = delete;
    TraceControlVarC& operator=(const TraceControlVarC&) = delete;

    ListElemI** next_p() override { return &m_next; }
    HashValT& hash_r() override { return m_hash; }
    HashKeyCP key() override { return trace_class; }
    BooleanT matches(HashKeyCP key, const HashTableC* table) override;
    void destroy() override { delete this; }

    void addChild(TraceControlVarC* child);
    size_t childCount() const { return children == nullptr ? 0 : children->size(); }
    TraceControlVarC* child(size_t i) const { return (*children)[i]; }

    // The switch, written under the controller's latch and read without it.
    TraceEnabledT loadNet() const { return __atomic_load_n(&net, __ATOMIC_RELAXED); }
    void storeNet(TraceEnabledT value) { __atomic_store_n(&net, value, __ATOMIC_RELAXED); }
    TraceValuesT* values() { return this; }

    TraceControlVarC* parent;             // null for a root
    char* trace_class;                    // the bare name, owned
    ArrayM<TraceControlVarC*>* children;  // made with the first child

  private:
    ListElemI* m_next;
    HashValT m_hash;
};
