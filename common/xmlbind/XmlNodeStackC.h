// XmlNodeStackC: the nodes of the open elements while a document is bound,
// innermost last. Entries may be null (skipped elements); it owns nothing.
#pragma once

#include "common/containr/ObjArrayC.h"
#include "common/xmlbind/XmlNodeI.h"

class XmlNodeStackC : public ObjArrayC {
public:
    // The entries are not owned: nothing is deleted.
    void destroy(void*) override {}
    using ObjArrayC::destroy;

    void push(XmlNodeI* node) { add(node); }
    // Removes and returns the last entry (null when empty).
    XmlNodeI* pop() { return used > 0 ? static_cast<XmlNodeI*>(remove(used - 1)) : nullptr; }
    // The last entry, null when empty.
    XmlNodeI* top() const { return used > 0 ? at(used - 1) : nullptr; }
    XmlNodeI* at(size_t i) const { return static_cast<XmlNodeI*>((*this)[i]); }
};
