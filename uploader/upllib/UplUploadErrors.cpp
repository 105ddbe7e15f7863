// The log lines of a transfer's result: the error entries recorded during
// it and one summary.
#include "common/error/api/ErrBufI.h"
#include "common/error/api/ErrEntryI.h"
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

}  // namespace

void UplUploaderC::LogUploadErrors(ErrorT p_NetErr) {
    ErrBufI* buffer = getErrBuf(2);
    if (buffer != nullptr) {
        for (size_t i = 0; i < buffer->count(); ++i) {
            const ErrEntryI* entry = buffer->get(i);
            const StringC text = entry->message();
            uplmsg::Log('N', uplmsg::c_msgErrorEntry, uplmsg::c_txtErrorEntry,
                        static_cast<unsigned long>(entry->error()), &text);
        }
        buffer->reset();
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
