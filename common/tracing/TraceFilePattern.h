// Trace-file names from a pattern: "%p" process id, "%t" local time HHMMSS,
// "%d" local date YYYYMMDD, "%u" the attempt number (nothing on the first
// attempt; its presence makes each attempt create a new file exclusively),
// "%_" '_' on every attempt but the first, taken together with the sequence
// character after it. '%' with any other character gives that character; a
// '%' at the end is dropped.
#pragma once

#include <ctime>
#include <string>

// The name of one attempt (0 to 99) made at the local time now by process
// pid; exclusive is set when the name used "%u".
std::string expandTracePattern(const std::string& pattern, int attempt, long pid,
                               const struct tm& now, bool& exclusive);
