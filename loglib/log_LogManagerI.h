// The process-wide log manager's interface. Its slots continue those of
// JexSXLoggerI and are called across deliverables: keep their order.
#pragma once

#include <cstdarg>

#include "common/error/api/ErrorTypes.h"
#include "loglib/JexSXLoggerI.h"
#include "loglib/SxlLogModule.h"

// {5A1DF1F1-97D0-11D3-9C09-004005E12D13}
inline constexpr JEXGUID IID_LogManager = {
    0x5A1DF1F1, 0x97D0, 0x11D3, {0x9C, 0x09, 0x00, 0x40, 0x05, 0xE1, 0x2D, 0x13}};

// The level is a letter 'A' to 'z', the sub-level 0 to 31, p_Text the
// message's default record (0x01-separated style, severity letter, problem
// text with positional placeholders) and the variable arguments the values
// of its placeholders in order.
class log_LogManagerI : public JexSXLoggerI {
  public:
    using JexSXLoggerI::Log;
    // Returns 0 whatever the logging gave.
    virtual JexResultT Log(int p_Level, int p_SubLevel, SxlLogMsgCatSetNum p_Set,
                           SxlLogMsgCatMsgNum p_Msg, const char* p_Text, ...) = 0;
    // 0x80000001 (negative) once logging is suppressed.
    virtual JexResultT LogVA(int p_Level, int p_SubLevel, SxlLogMsgCatSetNum p_Set,
                             SxlLogMsgCatMsgNum p_Msg, const char* p_Text, va_list p_Args) = 0;
    // Drops the catalogue; nothing is logged from then on.
    virtual JexResultT SuppressLogging() = 0;
    // p_Code is 0xE0000000 | set << 16 | number. Returns 0.
    virtual JexResultT Log(int p_Level, int p_SubLevel, ErrorT p_Code, const char* p_Text, ...) = 0;

  protected:
    ~log_LogManagerI() = default;
};
