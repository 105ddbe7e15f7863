// Marks in the calling thread's error buffer to roll back to.
#pragma once

#include "common/error/api/ErrorTypes.h"

// Taken at construction; rolls back only when asked.
class ErrorCheckpointC {
public:
    ErrorCheckpointC();
    ~ErrorCheckpointC() {}
    // Removes every entry recorded since construction.
    void rollback();
    ErrSequenceT sequence() const { return seq; }

    ErrSequenceT seq;
};

// Removes every entry recorded during its life when it goes out of scope.
class AutoRollbackErrorCheckpointC {
public:
    AutoRollbackErrorCheckpointC();
    ~AutoRollbackErrorCheckpointC();
    AutoRollbackErrorCheckpointC(const AutoRollbackErrorCheckpointC&) = delete;
    AutoRollbackErrorCheckpointC& operator=(const AutoRollbackErrorCheckpointC&) = delete;
    ErrSequenceT sequence() const { return seq; }

    ErrSequenceT seq;
};
