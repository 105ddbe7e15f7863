// sxk_TraceC: the transfer kit's developer trace flags of one task, read
// from SXTRACE (letter-coded flags), with a trace file of its own named by
// SXTRACEFILE. It also gives the kit its way of reading "SX" settings.
#pragma once

#include <cstdarg>
#include <cstdio>

#include "common/trclib/IndentedTraceC.h"

class TaskC;

// Slot order after the destructor: GetUserTrace.
class sxk_TraceC : public IndentedTraceC {
public:
    // Depth 0; reads the settings at once.
    sxk_TraceC();
    ~sxk_TraceC() override;
    sxk_TraceC(const sxk_TraceC&) = delete;
    sxk_TraceC& operator=(const sxk_TraceC&) = delete;

    virtual sxk_TraceC* GetUserTrace() { return this; }

    // The current task's flags, made and stored in the task on first use.
    // Null only when the task holds trace flags of another kind.
    static sxk_TraceC* GetTrace();
    // "SX" + name, upper-cased: the environment variable, else the key of
    // the [Environment] section of the task's preferences, else null. The
    // text belongs to the environment or the preferences.
    static const char* GetVar(const char* name);

    // Opens SXTRACEFILE (never through a link, mode 0600 when made) and
    // parses SXTRACE.
    void ReadSettings();
    // Keeps a copy of text and sets the flags from it (null clears them);
    // a text that does not parse writes one error line to the trace file.
    void ParseTrace(const char* text);
    // Formatted with the common formatter, credentials masked, written to
    // the trace file and flushed; nothing without a trace file.
    void Output(const char* format, ...);
    void VaOutput(const char* format, va_list args);
    // Frees the texts and closes the trace file.
    void CleanObject();
    // CleanObject, then ReadSettings.
    void Reset();

    const char* Args() const { return m_sArgs; }
    const char* FileName() const { return m_sFileName; }
    FILE* TraceFile() const { return m_pfTraceFile; }

    char* m_sArgs;        // owned copy of the flag text, or null
    char* m_sFileName;    // owned copy of the trace file name, or null
    FILE* m_pfTraceFile;  // the open trace file, or null
};

// Gives task an sxk_TraceC when it holds no developer trace flags yet.
// Always true.
BooleanT InitSXTrcFlgs(TaskC* task);
