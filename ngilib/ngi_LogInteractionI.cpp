#include "ngilib/ngi_LogInteractionI.h"

#include "loglib/log_LogManagerC.h"
#include "loglib/log_LogManagerI.h"
#include "ngilib/ngi_Messages.h"
#include "ngilib/ngi_OutputStringC.h"

void ngi_LogInteractionI::Log(const ngi_OutputStringC* p_poMessage) {
    if (p_poMessage == nullptr || !*p_poMessage) {
        return;
    }
    log_LogManagerC::Instance().Log('U', 0, ngi_msgLogLine.m_code, ngi_msgLogLine.m_record,
                                    p_poMessage->GetText());
}
