// TraceClassTableC: the trace classes keyed by bare name (a NUL-terminated
// string without digit and comma).
#pragma once

#include "common/containr/HashTableC.h"
#include "common/tracing/TraceControlVarC.h"

class TraceClassTableC : public HashTableC {
  public:
    HashValT hashOf(HashKeyCP key) const override {
        return HashTableC::hashString(static_cast<const char*>(key));
    }
    TraceControlVarC* lookup(const char* bare_name) const {
        return static_cast<TraceControlVarC*>(get(bare_name));
    }
};
