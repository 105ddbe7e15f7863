#include "ngilib/ngi_FileSystemInteractionI.h"

#include "common/cmnlib/CmnControls.h"

#include "ngilib/ngi_LogLines.h"
#include "ngilib/ngi_OutputStringC.h"
#include "ngilib/ngi_Types.h"

ngi_FileSystemInteractionI::ngi_FileSystemInteractionI(ngi_StringManagerI* p_poStringMgr,
                                                       ngi_LogInteractionI* p_poLogInt)
    : m_poStringMgr(p_poStringMgr), m_poLogInt(p_poLogInt) {}

int ngi_FileSystemInteractionI::SelectDirectory(char* p_sDirectory, int,
                                                const ngi_OutputStringC* p_poText,
                                                const ngi_OutputStringC* p_poHeading, int,
                                                int p_nDefault) {
    const ngi_LogLinesC log(m_poStringMgr, m_poLogInt);
    if (!log.Active()) {
        return p_nDefault;
    }
    log.Message(ngi_msgSelectDirectory, ngi_TextOf(p_poHeading));
    log.Separator();
    if (p_poText != nullptr) {
        log.Plain("%s", p_poText->GetText());
        log.Separator();
    }
    if (p_nDefault != RESPONSE_CANCEL) {
        // A directory name is an argument, never a format, and one line.
        log.Message(ngi_msgDirectory, CmnEscapeControls(p_sDirectory != nullptr ? p_sDirectory : "").c_str());
        log.Separator();
    }
    log.Answer(p_nDefault);
    return p_nDefault;
}
