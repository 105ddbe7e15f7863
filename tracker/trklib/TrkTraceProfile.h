// The trace profile: "sxtrack.trace" in the folder the run starts in, which
// turns trace classes on and names the file they are written to. It is a
// configuration file like the INI files, judged as they are (TrustedFileC).
#pragma once

#include <string>

// What kept a trace profile from being used: its path and why.
struct TrkTraceProfileRefusalT {
    std::string m_Path;
    std::string m_Why;
    bool refused() const { return !m_Why.empty(); }
};

// Registers the program with the tracer and gives it the trace profile of
// the current folder when one lies there and passes: the tracer reads the
// very file that was judged, through its descriptor. Nothing at the name is
// no refusal; anything else that does not pass is, and is not read.
TrkTraceProfileRefusalT TrkLoadTraceProfile(const char* p_Program, const char* p_Description);
