#include "common/error/api/ErrorCheckpointC.h"

#include "common/error/api/Error.h"

ErrorCheckpointC::ErrorCheckpointC() : seq(ErrorCheckpoint()) {}

void ErrorCheckpointC::rollback() { ErrorRollback(seq); }

AutoRollbackErrorCheckpointC::AutoRollbackErrorCheckpointC() : seq(ErrorCheckpoint()) {}

AutoRollbackErrorCheckpointC::~AutoRollbackErrorCheckpointC() { ErrorRollback(seq); }
