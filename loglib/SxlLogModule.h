// The interface of loadable logging modules: the records a module receives
// and the four optional entry points it may export under plain C names.
// Layouts are a binary contract with modules built elsewhere.
#pragma once

#include <cstdarg>
#include <ctime>

#include "common/string/api/BasicTypes.h"

typedef U64BitT SxlLogMsgCatSetNum;
typedef U64BitT SxlLogMsgCatMsgNum;
typedef U64BitT SxlLogFlagsT;

// The severities of the message catalogue's record letters.
enum SxlLogMsgSeverityE : S32BitT {
    LOG_SEV_NONE = 0,     // '#'
    LOG_SEV_MONITOR = 1,  // 'm'
    LOG_SEV_INFO = 2,     // 'i'
    LOG_SEV_WARN = 3,     // 'w'
    LOG_SEV_ERROR = 4,    // 'e'
    LOG_SEV_FATAL = 5     // 'f'
};

// Log flag bits (LogFlags).
constexpr SxlLogFlagsT c_logFlagPid = 1;
constexpr SxlLogFlagsT c_logFlagCpuTimes = 2;

struct SxlLogHeaderDataT {
    // Broken-down local time of the formatting; null until formatted.
    struct tm* m_TimeP;
    int m_LogLevel;     // the level letter's code
    int m_LogSubLevel;  // 0 to 31 for written entries
    SxlLogFlagsT m_Flags;
    U64BitT m_PID;         // with c_logFlagPid, else 0
    U64BitT m_UserTime;    // milliseconds, with c_logFlagCpuTimes, else 0
    U64BitT m_KernelTime;  // milliseconds, with c_logFlagCpuTimes, else 0
};

struct SxlLogRawDataT {
    // The problem text before its arguments are put in; owned by the entry.
    char* m_OriginalMsgP;
    // The log call's arguments, unread. A module reads them through its own
    // va_copy; valid only during the call.
    va_list m_Paramaters;
};

extern "C" {
typedef void (*CustomLogInitializeFP)();
typedef void (*CustomLogFinalizeFP)();
// Returns the level specification the module wants; null selects nothing.
typedef char* (*CustomLogPreferedFP)(const char* p_Configured);
// text: the formatted message with URL passwords removed, null when empty.
typedef void (*CustomLogFP)(SxlLogMsgCatSetNum p_Set, SxlLogMsgCatMsgNum p_Msg,
                            SxlLogMsgSeverityE p_Severity, const char* p_Text,
                            SxlLogHeaderDataT* p_Header, SxlLogRawDataT* p_Raw);
}

// The names a module exports its entry points under.
inline constexpr char c_logSymInitialize[] = "SxlLogInitialize";
inline constexpr char c_logSymPreferedLogLevel[] = "SxlLogPreferedLogLevel";
inline constexpr char c_logSymLog[] = "SxlLog";
inline constexpr char c_logSymFinalize[] = "SxlLogFinalize";
