// Words of the transfer library that belong in the program's log, not only
// in a trace: warnings (a check the configuration turned off), the cause
// of a failure in more words than its code gives (the certificate without
// a revocation list, the seconds an answer took) and notes (the way the
// uploads to a server's folder go, and why). The program that runs
// transfers installs the sink (the upload engine writes the text to its
// log); the text also goes to the trace.
#pragma once

#include <string>

// NetNoteShown: a warning the administrator must see where the run is
// watched too (the program's terminal shows it, not only its log).
enum NetNoteKindT { NetNoteWarning = 0, NetNoteFailure = 1, NetNoteInfo = 2, NetNoteShown = 3 };

typedef void (*NetWarningSinkT)(NetNoteKindT kind, const std::string& text);

// Null removes the sink; returns the one installed before.
NetWarningSinkT NetSetWarningSink(NetWarningSinkT sink);
void NetWarning(const std::string& text);
void NetWarningShown(const std::string& text);
void NetFailureWords(const std::string& text);
void NetNote(const std::string& text);
