#include "common/trclib/IndentedTraceC.h"

#include <cstdlib>

#include "common/cmnlib/task/TaskC.h"
#include "common/cmnlib/task/TaskPrefs.h"

namespace {

int depthMultiplier() {
    const char* setting = GetPrefStr("TraceDepthMultiplier", "Environment");
    if (setting == nullptr) return IndentedTraceC::DEFAULT_DEPTH_MULTIPLIER;
    const int blanks = atoi(setting);
    return blanks > 0 ? blanks : 0;
}

}  // namespace

IndentedTraceC::IndentedTraceC(int initial_depth)
    : depth_multiplier(depthMultiplier()), depth(initial_depth) {}

IndentedTraceC* DevTrcFlgs() { return TaskC::CurrentTask()->GetDevTrcFlgs(); }
