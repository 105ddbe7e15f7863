#include "uploader/upllib/UplMessages.h"

#include <cstdarg>

#include "loglib/log_LogManagerC.h"

namespace uplmsg {

void Log(int p_Level, ErrorT p_Code, const char* p_Text, ...) {
    va_list args;
    va_start(args, p_Text);
    log_LogManagerI& log = log_LogManagerC::Instance();
    const ErrorT set = (p_Code >> 16) & 0xFFF;
    (void)log.LogVA(p_Level, 0, static_cast<SxlLogMsgCatSetNum>(set),
                    static_cast<SxlLogMsgCatMsgNum>(p_Code & 0xFFFF), p_Text, args);
    va_end(args);
}

}  // namespace uplmsg
