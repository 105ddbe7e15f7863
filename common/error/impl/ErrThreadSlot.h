// The per-thread slot of error buffers.
#pragma once

#include "common/error/api/ErrBufI.h"

// The calling thread's buffer, made on its first call. The thread holds one
// reference, dropped when the thread ends.
ErrBufI* ErrThreadBuffer();
