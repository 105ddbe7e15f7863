// Exported entry point: the tracer of the process.
#include "common/cmnlib/assert.h"
#include "common/tqmcmn/Export.h"
#include "common/tracing/TracerC.h"

// Version 2 gives the TracerI, version 1 the TracerV1I view in the same
// pointer; any other version is a broken invariant, after which the TracerI
// is returned.
TQM_EXPORT TracerI* getTracer(int version) {
    TracerC* tracer = TracerC::instance();
    if (version == 1) {
        return reinterpret_cast<TracerI*>(static_cast<TracerV1I*>(tracer));
    }
    if (version != 2) {
        CMN_ASSERT_MSG(version == 2, "Tracer version not supported");
    }
    return tracer;
}
