// TraceC: a letter-coded set of trace flags. Each character code from 'A' to
// 'z' (the six codes between 'Z' and 'a' included) has a mask of 32
// sub-levels; a level specification such as "A-z", "G3-5,7N" or "PU" fills
// it.
#pragma once

#include "common/string/api/BasicTypes.h"

class TraceC {
public:
    enum { FIRST_CODE = 'A', LAST_CODE = 'z', NUM_CODES = LAST_CODE - FIRST_CODE + 1 };

    // Every mask cleared.
    TraceC();
    virtual ~TraceC();
    TraceC(const TraceC&) = delete;
    TraceC& operator=(const TraceC&) = delete;

    // Clears every mask, then sets (set true) or clears (set false) what the
    // specification names; a clearing parse therefore only checks the
    // syntax. False at the first syntax error, the masks keeping what was
    // applied before it. Null or empty: true and an empty set. Sub-levels
    // above 31 name nothing.
    BooleanT TrcParseArgs(const char* spec, BooleanT set);

    // Whether letter lies in 'A'..'z', level in 0..31 and that sub-level of
    // the letter is set. Reads the masks only; takes no lock.
    BooleanT TrcTest(char letter, char level) const {
        if (letter < FIRST_CODE || letter > LAST_CODE || level < 0 || level > 31) return false;
        return (trace_flags_p[letter - FIRST_CODE] >> level) & 1u;
    }

    // Nothing to do; true.
    BooleanT Initialize() { return true; }
    BooleanT Finalize(BooleanT) { return true; }

    // Owned: one mask per character code, index = code - 'A'.
    U32BitT* trace_flags_p;
};
