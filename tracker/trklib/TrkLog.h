// The tracker's log lines (level 'G', sub-level 0) and progress texts.
#pragma once

#include "common/error/api/ErrorTypes.h"
#include "loglib/log_LogManagerC.h"
#include "ngilib/ngi_StringManagerC.h"
#include "tracker/trklib/TrkOutOfMemory.h"
#include "tracker/trklib/TrkRunDisplay.h"

// Arguments as the text's conversions want them: const char* for "%s",
// const StringC* for "%S", numbers by value.
template <typename... ArgsT>
void TrkLog(ErrorT code, const char* text, ArgsT... args) {
    log_LogManagerC::Instance().Log('G', 0, code, text, args...);
}

// The message's text as the run's progress text.
template <typename... ArgsT>
void TrkProgressText(sxk_StringTruncatorI* truncator, ErrorT code, const char* text,
                     ArgsT... args) {
    TrkSetMemoryStep(text);
    ngi_StringManagerC strings;
    TrkRunDisplay::SetProgressText(strings.FormOutputString(truncator, code, text, args...));
}
