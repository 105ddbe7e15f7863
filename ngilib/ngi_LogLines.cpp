#include "ngilib/ngi_LogLines.h"

#include <string>

#include "common/cmnlib/CmnControls.h"
#include "ngilib/ngi_LogInteractionI.h"
#include "ngilib/ngi_StringManagerI.h"

void ngi_LogLinesC::Message(const ngi_MessageT& p_oMessage, const char* p_sArgument) const {
    if (!Active()) {
        return;
    }
    ngi_OutputStringC line = m_poStringMgr->FormOutputString(
        nullptr, p_oMessage.m_code, p_oMessage.m_record, p_sArgument != nullptr ? p_sArgument : "");
    m_poLogInt->Log(&line);
}

void ngi_LogLinesC::Plain(const char* p_sFormat, const char* p_sText) const {
    if (!Active()) {
        return;
    }
    ngi_OutputStringC line =
        m_poStringMgr->FormOutputString(nullptr, 0, 0, p_sFormat, p_sText != nullptr ? p_sText : "");
    m_poLogInt->Log(&line);
}

void ngi_LogLinesC::Outside(const char* p_sText) const {
    Plain("%s", CmnEscapeControls(p_sText != nullptr ? p_sText : "").c_str());
}

void ngi_LogLinesC::Answer(int p_nAnswer) const {
    const ngi_MessageT* message = ngi_AnswerMessage(p_nAnswer);
    if (message != nullptr) {
        Message(*message);
    }
}

const char* ngi_TextOf(const ngi_OutputStringC* p_poText) {
    return p_poText != nullptr && p_poText->GetText() != nullptr ? p_poText->GetText() : "";
}
