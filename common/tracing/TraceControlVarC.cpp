#include "common/tracing/TraceControlVarC.h"

#include <cstring>

#include "common/cmnlib/CmnString.h"

TraceControlVarC::TraceControlVarC(const char* bare_name, int increment, TraceControlVarC* a_parent)
    : TraceValuesT(),
      parent(a_parent),
      trace_class(StrDup(bare_name)),
      children(nullptr),
      m_next(nullptr),
      m_hash(0) {
    detail_incr = static_cast<S16BitT>(increment);
}

TraceControlVarC::~TraceControlVarC() {
    delete children;
    delete[] trace_class;
}

BooleanT TraceControlVarC::matches(HashKeyCP key, const HashTableC*) {
    return std::strcmp(trace_class, static_cast<const char*>(key)) == 0;
}

void TraceControlVarC::addChild(TraceControlVarC* child) {
    if (children == nullptr) {
        children = new ArrayM<TraceControlVarC*>();
    }
    children->add(child);
}
