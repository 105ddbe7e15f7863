#include "ngilib/ngi_InformInteractionI.h"

#include <string>

#include "common/cmnlib/EnumNumber.h"
#include "common/cmnlib/assert.h"
#include "common/error/api/ErrBufI.h"
#include "common/error/api/Error.h"
#include "common/string/api/Sys8C.h"
#include "ngilib/ngi_LogLines.h"
#include "ngilib/ngi_OutputStringC.h"

namespace {

// The buffer's combined text and overall severity, as coalesce would give
// them, without removing the entries.
StringC combinedText(ErrBufI& p_oBuffer, ErrSevT& p_nWorst) {
    StringC text;
    p_nWorst = ERR_SEV_NONE;
    for (size_t i = 0; i < p_oBuffer.count(); ++i) {
        const ErrEntryI* entry = p_oBuffer.get(i);
        if (i > 0) {
            text += StringC("\n", StringC::CC_ASCII);
        }
        text += entry->message();
        if (entry->severity() > p_nWorst) {
            p_nWorst = entry->severity();
        }
    }
    return text;
}

ngi_OutputStringC errorHeading(const ngi_OutputStringC* p_poHeading, ErrorT p_nCode) {
    ngi_OutputStringC heading;
    heading.Copy(p_poHeading);
    std::string base;
    if (p_poHeading != nullptr && *p_poHeading) {
        base = p_poHeading->GetText();
    } else {
        ErrSevT severity = ERR_SEV_ERROR;
        base = Sys8C(ErrorString(severity, ngi_msgDefaultError.m_code,
                                 ngi_msgDefaultError.m_record)).value();
    }
    const std::string text = base + " (s" + std::to_string(errSet(p_nCode)) + "m" +
                             std::to_string(errNumber(p_nCode)) + ")";
    heading.SetText(text.c_str());
    return heading;
}

}  // namespace

ngi_InformInteractionI::ngi_InformInteractionI(ngi_StringManagerI* p_poStringMgr,
                                               ngi_LogInteractionI* p_poLogInt)
    : m_poStringMgr(p_poStringMgr), m_poLogInt(p_poLogInt) {}

int ngi_InformInteractionI::FlushErrorBuffer(const ngi_OutputStringC* p_poHeading,
                                             int p_nResponseFlags, const char* p_sURL,
                                             const ngi_HelpDataI* p_poHelpData,
                                             const ngi_OutputStringC* p_poResponseText) {
    ErrBufI* buffer = getErrBuf(2);
    if (CMN_ASSERT(buffer != NULL) != 0 || buffer == nullptr || buffer->count() == 0) {
        return 0;
    }
    const ErrorT code = buffer->get(buffer->count() - 1)->error();
    ErrSevT severity = ERR_SEV_NONE;
    const ngi_OutputStringC text(Sys8C(combinedText(*buffer, severity)).value());
    ngi_InformT type = INFORM_ERROR;
    switch (severity) {
        case ERR_SEV_NONE:
        case ERR_SEV_MONITOR: return 0;
        case ERR_SEV_INFO: type = INFORM_MESSAGE; break;
        case ERR_SEV_WARN: type = INFORM_WARNING; break;
        default: type = INFORM_ERROR; break;
    }
    if (type == INFORM_ERROR) {
        const ngi_OutputStringC heading = errorHeading(p_poHeading, code);
        Report(type, static_cast<long>(code), &text, &heading, p_nResponseFlags, p_sURL,
               p_poHelpData, p_poResponseText);
    } else {
        Report(type, static_cast<long>(code), &text, nullptr, p_nResponseFlags, p_sURL,
               p_poHelpData, p_poResponseText);
    }
    return type;
}

void ngi_InformInteractionI::Report(ngi_InformT p_nType, long, const ngi_OutputStringC* p_poText,
                                    const ngi_OutputStringC* p_poHeading, int, const char*,
                                    const ngi_HelpDataI*, const ngi_OutputStringC*) {
    const ngi_LogLinesC log(m_poStringMgr, m_poLogInt);
    if (!log.Active()) {
        return;
    }
    const char* heading = ngi_TextOf(p_poHeading);
    switch (CmnEnumNumber(p_nType)) {
        case INFORM_ERROR: log.Message(ngi_msgErrorHeading, heading); break;
        case INFORM_WARNING: log.Message(ngi_msgWarningHeading, heading); break;
        case INFORM_MESSAGE: log.Message(ngi_msgMessageHeading, heading); break;
        default: break;
    }
    log.Separator();
    if (p_poText != nullptr) {
        log.Plain("%s\n", p_poText->GetText());
    }
}
