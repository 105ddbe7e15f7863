// Warnings of the transfer library that belong in the program's log, not
// only in a trace: a check the configuration turned off, a failure whose
// cause needs more words than its code. The program that runs transfers
// installs the sink (the upload engine writes the text to its log); the
// text also goes to the trace.
#pragma once

#include <string>

typedef void (*NetWarningSinkT)(const std::string& text);

// Null removes the sink; returns the one installed before.
NetWarningSinkT NetSetWarningSink(NetWarningSinkT sink);
void NetWarning(const std::string& text);
