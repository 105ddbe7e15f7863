// ConfVarArrayC: an owning array of configuration variables, as SubVars
// hands them out.
#pragma once

#include <cstddef>

#include "common/confapi/api/ConfVarC.h"
#include "common/containr/ObjArrayC.h"

// Slot order: the destructors, clear, destroy(void*), resize. The
// destructor deletes every element; clear only frees the storage.
class ConfVarArrayC : public ObjArrayC {
public:
    ConfVarArrayC() = default;
    ~ConfVarArrayC() override { destroyAll(); }

    void clear() override { ObjArrayC::clear(); }
    // Deletes one element; null is ignored.
    void destroy(void* element) override { delete static_cast<ConfVarC*>(element); }

    // The element at i, null past the end.
    ConfVarC* operator[](size_t i) const { return static_cast<ConfVarC*>(ObjArrayC::operator[](i)); }
    size_t size() const { return ObjArrayC::size(); }
    void add(size_t position, ConfVarC* var) { ObjArrayC::add(position, var); }
    void add(ConfVarC* var) { ObjArrayC::add(size(), var); }
    // The previous element at i (not deleted).
    ConfVarC* put(size_t i, ConfVarC* var) { return static_cast<ConfVarC*>(ObjArrayC::put(i, var)); }
    // Takes the element out (not deleted).
    ConfVarC* remove(size_t i) { return static_cast<ConfVarC*>(ObjArrayC::remove(i)); }
    void destroy(size_t i) { ObjArrayC::destroy(i); }
    void destroyAll() { ObjArrayC::destroyAll(); }
};
