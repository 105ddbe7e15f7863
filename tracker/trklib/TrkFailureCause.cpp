#include "tracker/trklib/TrkFailureCause.h"

#include "common/error/api/ErrBufI.h"
#include "common/string/api/Sys8C.h"
#include "tracker/trklib/TrkLog.h"
#include "tracker/trklib/TrkTrackerMessages.h"

std::string TrkTakeFailureCause(ErrorCheckpointC& p_Mark) {
    const std::string cause = TrkFailureCauseSince(p_Mark);
    p_Mark.rollback();
    return cause;
}

std::string TrkFailureCauseSince(const ErrorCheckpointC& p_Mark) {
    std::string cause;
    ErrBufI* buffer = getErrBuf(2);
    for (size_t i = buffer != nullptr ? buffer->count() : 0; i > 0; --i) {
        const ErrEntryI* entry = buffer->get(i - 1);
        if (entry == nullptr || entry->sequence() < p_Mark.sequence()) break;
        std::string text(Sys8C(entry->message()).value());
        // Problem, reason and solution stand on lines of their own.
        for (char& c : text) {
            if (c == '\n') c = ' ';
        }
        if (text.empty()) continue;
        if (!cause.empty()) cause += ": ";
        cause += text;
    }
    return cause;
}

void TrkLogFailureCause(ErrorCheckpointC& p_Mark) {
    const std::string cause = TrkTakeFailureCause(p_Mark);
    if (!cause.empty()) TrkLog(c_msgFailureCause, c_txtFailureCause, cause.c_str());
}
