#include "common/tracing/TraceOwnFile.h"

#include "common/cmnlib/CmnOwnFile.h"

int traceOpenOwnFile(const char* path, int flags, mode_t mode, bool refuse_others_write) {
    return CmnOpenOwnFile(path, flags, mode, refuse_others_write);
}
