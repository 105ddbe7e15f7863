// IndentedTraceC: a flag set with an indentation depth, the kind a task holds
// as its developer trace flags.
#pragma once

#include "common/trclib/TraceC.h"

class IndentedTraceC : public TraceC {
public:
    enum { DEFAULT_DEPTH_MULTIPLIER = 2 };

    // An empty set at the given depth. The blanks per level are the
    // preference "TraceDepthMultiplier" of section "Environment", or 2 when
    // it is absent; a negative setting counts as 0.
    explicit IndentedTraceC(int initial_depth);

    // depth_multiplier x (depth + levels) blanks; checks nothing.
    int IndentDepth(int levels) const { return depth_multiplier * (depth + levels); }

    int depth_multiplier;
    int depth;
};

// The developer trace flags of the current task (a task is made when there
// is none); null when the task holds none.
IndentedTraceC* DevTrcFlgs();
