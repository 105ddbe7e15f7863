// The error buffer of one thread.
#pragma once

#include "common/containr/AtomicM.h"
#include "common/error/api/ErrBufI.h"
#include "common/error/impl/ErrEntryArrayC.h"

// Recording takes no lock: only the owning thread records. next and
// refCount are atomic because a joining thread may read and release a
// retained buffer while its owner is still finishing.
class ErrBufImplC : public ErrBufI, public ErrEntryArrayC {
public:
    ErrBufImplC();
    ErrBufImplC(const ErrBufImplC&) = delete;
    ErrBufImplC& operator=(const ErrBufImplC&) = delete;

    void error(ErrorT err, ErrSevT sev, StringC str) override;
    size_t count() override { return size(); }
    const ErrEntryI* get(size_t which) override { return entry(which); }
    void reset() override;
    ErrSequenceT checkpoint() override { return next; }
    void rollback(ErrSequenceT which) override;
    StringC coalesce(ErrSevT& worst) override;
    ErrorT retain() override;
    ErrorT release() override;
    ErrorT destroy(size_t which) override;

    AtomicM<ErrSequenceT> next;
    AtomicM<int> refCount;

protected:
    // Only release() deletes a buffer.
    ~ErrBufImplC() override {}

private:
    // The array's own destroy(void*) stays reachable but not public.
    using ErrEntryArrayC::destroy;
    void traceAll(const char* kind);
};
