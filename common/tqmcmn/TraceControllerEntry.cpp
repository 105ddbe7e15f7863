// Exported entry point: the controller of the process's tracer.
#include "common/cmnlib/assert.h"
#include "common/tqmcmn/Export.h"
#include "common/tracing/TracerC.h"

TQM_EXPORT TraceControllerI* getTraceController(int version) {
    if (version != 2) {
        CMN_ASSERT_MSG(version == 2, "Trace Controller version not supported");
    }
    return TracerC::instance();
}
