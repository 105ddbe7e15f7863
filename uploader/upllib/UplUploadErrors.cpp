// The log lines of a transfer's result: the error entries recorded during
// it and one summary.
#include <string>

#include "common/error/api/ErrBufI.h"
#include "common/error/api/ErrEntryI.h"
#include "common/string/api/Sys8C.h"
#include "common/tracing/UrlPasswordMask.h"
#include "envlib/EnvPreferencesC.h"
#include "uploader/upllib/UplMessages.h"
#include "uploader/upllib/UplUploaderC.h"

namespace {

struct SummaryT {
    ErrorT m_result;
    ErrorT m_code;
    const char* m_text;
};

const SummaryT c_summaries[] = {
    {0, uplmsg::c_msgSuccessful, uplmsg::c_txtSuccessful},
    {0xE0690096, uplmsg::c_msgProtocolUnsupported, uplmsg::c_txtProtocolUnsupported},
    {0xE0690097, uplmsg::c_msgConnectionFailed, uplmsg::c_txtConnectionFailed},
    {0xE0690098, uplmsg::c_msgConnectionFailed, uplmsg::c_txtConnectionFailed},
    {0xE0690099, uplmsg::c_msgRemoteDirectoryInvalid, uplmsg::c_txtRemoteDirectoryInvalid},
    {0xE069009A, uplmsg::c_msgLocalPutFailed, uplmsg::c_txtLocalPutFailed},
    {0xE069009B, uplmsg::c_msgOptionNotSet, uplmsg::c_txtOptionNotSet},
    {0xE069009C, uplmsg::c_msgOptionNotSet, uplmsg::c_txtOptionNotSet},
    {0xE069009D, uplmsg::c_msgForcedTermination, uplmsg::c_txtForcedTermination},
};

std::string& lastCause() {
    static std::string s_cause;
    return s_cause;
}

// The first line of an entry's problem text, URL passwords masked.
std::string causeOf(const ErrEntryI& p_Entry) {
    std::string text(Sys8C(p_Entry.problem()).value());
    const size_t end = text.find('\n');
    if (end != std::string::npos) text.erase(end);
    maskUrlPasswords(text);
    return text;
}

}  // namespace

const std::string& UplUploaderC::LastFailureCause() { return lastCause(); }

void UplUploaderC::NoteFailureCause(const std::string& p_Cause) { lastCause() = p_Cause; }

void UplUploaderC::LogUploadErrors(ErrorT p_NetErr) {
    ErrBufI* buffer = getErrBuf(2);
    // The innermost failure comes first: later entries wrap it in the step
    // that failed (the folder, the copy, the facade's code). Only the
    // entries of the transfer are logged, none that logging them adds.
    std::string cause;
    if (buffer != nullptr) {
        const size_t end = buffer->count();
        for (size_t i = 0; i < end; ++i) {
            const ErrEntryI* entry = buffer->get(i);
            const StringC text = entry->message();
            uplmsg::Log('N', uplmsg::c_msgErrorEntry, uplmsg::c_txtErrorEntry,
                        static_cast<unsigned long>(entry->error()), &text);
            if (cause.empty() && entry->severity() >= ERR_SEV_ERROR) cause = causeOf(*entry);
        }
        buffer->reset();
    }
    if (p_NetErr == 0) lastCause().clear();
    if (p_NetErr != 0 && !cause.empty()) {
        lastCause() = cause;
        EnvPreferencesC prefs;
        std::string location(Sys8C(prefs.GetValue(c_UploadLocation, 1)).value());
        maskUrlPasswords(location);
        uplmsg::Log('G', uplmsg::c_msgLocationFailed, uplmsg::c_txtLocationFailed, location.c_str(),
                    cause.c_str());
        return;
    }
    for (const SummaryT& row : c_summaries) {
        if (row.m_result == p_NetErr) {
            uplmsg::Log('G', row.m_code, row.m_text);
            return;
        }
    }
    uplmsg::Log('G', uplmsg::c_msgUploaderError, uplmsg::c_txtUploaderError,
                static_cast<unsigned long>(p_NetErr));
}
