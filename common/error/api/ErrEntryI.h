// One recorded error of a thread's error buffer.
#pragma once

#include "common/error/api/ErrorTypes.h"
#include "common/string/api/StringC.h"

// The slot order is a binary interface between the deliverables.
class ErrEntryI {
public:
    virtual ErrorT error() const = 0;
    // The problem, then "\n" and the reason, then "\n" and the solution,
    // each added only when not empty.
    virtual StringC message() const = 0;
    virtual ErrSevT severity() const = 0;
    virtual ErrSequenceT sequence() const = 0;
    virtual void setSeverity(ErrSevT sev) = 0;
    virtual StringC problem() const = 0;
    virtual StringC reason() const = 0;
    virtual StringC solution() const = 0;
    virtual ~ErrEntryI() {}
};
