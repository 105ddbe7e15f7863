// TraceConsumerFileC: the tracer's built-in consumer. It reads the trace
// profile, takes its settings and writes delivered lines, counter changes and
// timer results to a trace file named from a pattern.
#pragma once

#include <cstdio>
#include <string>

#include "common/containr/ArrayM.h"
#include "common/tracing/api/TraceControllerI.h"
#include "common/tracing/api/TraceDefaultConsumerI.h"

// Called with the controller's latch held (every line is written whole); the
// settings are set by the loading thread before tracing starts.
class TraceConsumerFileC : public TraceDefaultConsumerI {
  public:
    // controller: where classes are switched and the timer read; not owned.
    explicit TraceConsumerFileC(TraceControllerI* controller);
    ~TraceConsumerFileC() override;
    TraceConsumerFileC(const TraceConsumerFileC&) = delete;
    TraceConsumerFileC& operator=(const TraceConsumerFileC&) = delete;

    // Opens the file by the pattern at the first line; the failure to open it
    // or to write is returned (the controller then removes the consumer).
    ErrorT message(const char* trace_class, int indent, const char* fmt, ArgListC arglist) override;
    // Argument types read from fmt's conversions.
    ErrorT message(const char* trace_class, int indent, const char* fmt, ...);
    ErrorT valueChange(const char* trace_class, int indent) override;
    // Enables the class when one of its components equals a wildcard.
    ErrorT newClass(const char* trace_class) override;

    ErrorT setAttr(const char* cp, const char* ep) override;
    ErrorT enableTimestamp(bool value) override;
    ErrorT enableTimedeltas(bool value) override;
    ErrorT enableRealTimers(bool value) override;
    ErrorT enableCounters(bool value) override;
    ErrorT setFilePattern(const char* ep) override;
    ErrorT setFlushFreq(int value) override;
    ErrorT setMaxIndent(int value) override;
    ErrorT setMaxDetail(int value) override;

    // Reads the profile's lines (0, or the errno-based code when the file
    // cannot be read). The file is read only when it is a regular file owned
    // by root or the user running the program and not writable by others,
    // since it chooses where the program writes.
    ErrorT loadProfile(const char* trace_profile);
    ErrorT getMaxDetail(int* value);
    void setShowProcess(bool value) { show_process = value; }
    void setShowThreads(bool value) { show_threads = value; }
    // Tries 100 names made from the pattern; 0 or the last errno-based code.
    ErrorT createTraceFile();

  private:
    void profileLine(std::string line);
    void addWildcard(const std::string& component);
    bool matchesWildcard(const char* bare_name) const;
    void writePrefix(std::string& line, const char* trace_class);
    ErrorT writeLine(const std::string& line);
    ErrorT closeFile();

    TraceControllerI* m_controller;

    FILE* fp;
    std::string file_pattern;
    bool timeofday;
    bool timestamp;
    bool timedeltas;
    bool trace_counters;
    bool trace_times;
    bool show_class;
    TraceTimeT started;
    TraceTimeT last;
    TraceTimeT freq;
    int flush_freq;
    int flush_count;
    int max_indent;
    int max_detail;
    bool show_process;
    bool show_threads;
    ArrayM<char*> wildcards;  // owned copies of the component names
};
