#include "ngilib/ngi_LogInteractionI.h"

#include <string>

#include "loglib/log_LogManagerC.h"
#include "loglib/log_LogManagerI.h"
#include "ngilib/ngi_Messages.h"
#include "ngilib/ngi_OutputStringC.h"

void ngi_LogInteractionI::Log(const ngi_OutputStringC* p_poMessage) {
    if (p_poMessage == nullptr || !*p_poMessage) {
        return;
    }
    // The text is formed already, the texts from outside in it escaped; its
    // own line breaks make one entry a line, as the log escapes any in an
    // entry's text. A line break ends a line, it starts none: no entry is
    // empty, so the line feed many texts end with logs nothing of its own.
    const std::string text = p_poMessage->GetText();
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) {
            const std::string line = text.substr(start, end - start);
            log_LogManagerC::Instance().Log('U', 0, ngi_msgLogLine.m_code, ngi_msgLogLine.m_record, line.c_str());
        }
        start = end + 1;
    }
}
