// The entries of an error buffer in the order recorded; owns them.
#pragma once

#include "common/containr/ObjArrayC.h"
#include "common/error/impl/ErrEntryC.h"

class ErrEntryArrayC : public ObjArrayC {
public:
    ErrEntryArrayC() {}
    ~ErrEntryArrayC() override { destroyAll(); }
    ErrEntryArrayC(const ErrEntryArrayC&) = delete;
    ErrEntryArrayC& operator=(const ErrEntryArrayC&) = delete;

    using ObjArrayC::destroy;
    // Deletes one entry taken out of the array.
    void destroy(void* object) override { delete static_cast<ErrEntryC*>(object); }

    ErrEntryC* entry(size_t i) const { return static_cast<ErrEntryC*>((*this)[i]); }
};
