// The tracker's trace classes, its letter-coded trace flags (filled from
// SXTRKTRACE by TrkDbgInitialise) and the two functors that trace every
// preference variable with its stored and resolved value.
#pragma once

#include "common/string/api/StringC.h"
#include "common/tracing/api/TraceClassC.h"
#include "envlib/env_FunctionI.h"
#include "envlib/env_OptFunctionI.h"

class TraceC;

extern TraceClassC TrcTrackerPreferences;  // "Tracker/Preferences"
extern TraceClassC TrcTrackerHardware;     // "Tracker/Hardware"
extern TraceClassC TrcTrackerRegistry;     // "Tracker/Registry"
extern TraceClassC TrcTrackerPackages;     // "Tracker/Packages"
extern TraceClassC TrcTrackerSoftware;     // "Tracker/Software"
extern TraceClassC TrcInvGenerate;         // "Tracker/Inventory/Generate"
extern TraceClassC TrcInvCompress;         // "Tracker/Inventory/Compress"
extern TraceClassC TrcInvUpload;           // "Tracker/Inventory/Upload"
extern TraceClassC TrcInv;                 // "Tracker/Inventory"
extern TraceClassC TrcTracker;             // "Tracker"

// Null until TrkDbgInitialise finds SXTRKTRACE set; never deleted.
extern TraceC* TrkTrcFlgs;

// Parses SXTRKTRACE into TrkTrcFlgs (made on first need); a malformed text
// records 0xE0160014 and keeps what the parse set.
void TrkDbgInitialise();
// Whether the flags exist and letter p_Letter at p_Level is set.
BooleanT TrkTrcTest(char p_Letter, char p_Level);

// Traces every value of each variable it is handed.
class TrkTraceEnvironmentC : public env_OptFunctionI {
  public:
    ~TrkTraceEnvironmentC() override;
    BooleanT Do(const StringC& p_Name, SxlEnvParamI& p_Param) override;
};

// Traces one value of the variable m_Option: "name=value", or with a
// reference in it "name=value=resolved". Secret names show a mask.
class TrkTraceOptionC : public env_FunctionI {
  public:
    explicit TrkTraceOptionC(const StringC& p_Option);
    ~TrkTraceOptionC() override;
    BooleanT Do(StringC& p_Value) override;

  private:
    StringC m_Option;
};
