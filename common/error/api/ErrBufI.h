// The error buffer of a thread: the errors it recorded, oldest first.
#pragma once

#include <cstddef>

#include "common/error/api/ErrEntryI.h"
#include "common/error/api/ErrorTypes.h"
#include "common/string/api/StringC.h"

// The slot order is a binary interface between the deliverables.
class ErrBufI {
public:
    // Records an entry (whatever the severity) and traces it.
    virtual void error(ErrorT err, ErrSevT sev, StringC str) = 0;
    virtual size_t count() = 0;
    // Entry which (0 the oldest), owned by the buffer; null past the end.
    virtual const ErrEntryI* get(size_t which) = 0;
    // Traces every entry as reported, then removes them all.
    virtual void reset() = 0;
    // The sequence number the next entry will get.
    virtual ErrSequenceT checkpoint() = 0;
    // Removes the entries recorded at or after the checkpoint which.
    virtual void rollback(ErrSequenceT which) = 0;
    // All messages joined by "\n", then every entry removed; worst receives
    // the highest severity (ERR_SEV_NONE for an empty buffer).
    virtual StringC coalesce(ErrSevT& worst) = 0;
    virtual ErrorT retain() = 0;
    // The last release deletes the buffer and its entries.
    virtual ErrorT release() = 0;
    // Removes and deletes entry which; which must be below count().
    virtual ErrorT destroy(size_t which) = 0;
    virtual ~ErrBufI() {}
};

// Exported by libtqmcmn: the calling thread's buffer, made on its first call
// and released when the thread ends. Callers pass 2; it is not checked.
extern "C" ErrBufI* getErrBuf(int version);

// Releases the calling thread's buffer and empties its slot.
void destroyErrBuf();
