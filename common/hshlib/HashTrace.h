// The process-wide trace switch of the hash tables (letters 't' for tables,
// 'e' for elements). Unguarded: set it up before threads use tables.
#pragma once

class TraceC;

extern TraceC* HashTraceFlags_p;  // null until HashTblC::HtInitialise
extern int HashTraceFlagsCnt;     // its users

// Whether the trace state exists and the sub-level of the letter is on.
bool HashTraceOn(char letter, char level);

// Hash-table sources end the process through these files' names.
#define HASH_TABLE_ASSERT(cond) ((cond) ? 0 : assertFatal(#cond, "../hashtblc.cxx", __LINE__))
#define HASH_ELEMENT_ASSERT(cond) ((cond) ? 0 : assertFatal(#cond, "../hashelc.cxx", __LINE__))
#define HASH_ELEMENT_ASSERT_MSG(cond, text) \
    ((cond) ? 0 : assertFatal((text), "../hashelc.cxx", __LINE__))
#define HASH_TABLE_ASSERT_MSG(cond, text) \
    ((cond) ? 0 : assertFatal((text), "../hashtblc.cxx", __LINE__))
