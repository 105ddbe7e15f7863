// One line on the terminal (the standard error) for a refusal or failure
// that the administrator must see where the log is not read or not open
// (common/cmnlib/CmnTerminalLine.h).
#pragma once

#include "common/cmnlib/CmnTerminalLine.h"

// p_Text (a message text with %1$s-style references) formatted with
// p_Args: texts (escaped) and numbers.
template <class... ArgsT>
void TrkTerminalLine(const char* p_Text, const ArgsT&... p_Args) {
    CmnTerminalLine(p_Text, p_Args...);
}
