/*
 * Each message goes to the trace first and then, when a sink is installed, to that sink; the four
 * public calls differ only in the kind they pass.
 */
#include "common/netlib/NetWarning.h"

#include "common/netlib/StreamRegistryC.h"

namespace {

NetWarningSinkT s_sink = nullptr;

void note(NetNoteKindT kind, const std::string& text) {
    // A shown warning reads like a plain one in the trace; only the sink can tell them apart, by
    // kind.
    const char* format = kind == NetNoteWarning || kind == NetNoteShown ? "Warning: %s\n"
                         : kind == NetNoteFailure ? "Failure: %s\n"
                                                  : "Note: %s\n";
    StreamRegistryC::TraceOutput(format, text.c_str());
    if (s_sink != nullptr) s_sink(kind, text);
}

}  // namespace

NetWarningSinkT NetSetWarningSink(NetWarningSinkT sink) {
    const NetWarningSinkT before = s_sink;
    s_sink = sink;
    return before;
}

void NetWarning(const std::string& text) { note(NetNoteWarning, text); }

void NetWarningShown(const std::string& text) { note(NetNoteShown, text); }

void NetFailureWords(const std::string& text) { note(NetNoteFailure, text); }

void NetNote(const std::string& text) { note(NetNoteInfo, text); }
