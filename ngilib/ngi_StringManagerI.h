// Forms output strings from messages: by message code (the catalogue's text,
// else the default record's problem text) or from a plain positional format
// (set and number both 0).
#pragma once

#include <cstdarg>

#include "common/comlib/JexTypes.h"
#include "common/error/api/ErrorTypes.h"
#include "ngilib/ngi_OutputStringC.h"

class sxk_StringTruncatorI;

// Three slots in this order and no virtual destructor: implementations are
// deleted through their own classes. p_sText is the message's default record
// when a code is given, a positional format ("%1$s") for set 0 and number 0;
// the argument types are read from it.
class ngi_StringManagerI {
public:
    // The second form, copied into p_poOut when that is not null; 0.
    virtual JexResultT FormOutputStringVA(ngi_OutputStringI* p_poOut,
                                          sxk_StringTruncatorI* p_poTruncator, int p_nSet,
                                          int p_nMsg, const char* p_sText, va_list p_Args) = 0;
    // Set 0 and number 0: p_sText formatted; otherwise the code
    // 0xE0000000 | set << 16 | (number & 0xFFFF) through the third form.
    virtual ngi_OutputStringC FormOutputStringVA(sxk_StringTruncatorI* p_poTruncator, int p_nSet,
                                                 int p_nMsg, const char* p_sText,
                                                 va_list p_Args) = 0;
    // The code's text formatted, copied into p_poOut when that is not null; 0.
    virtual JexResultT FormOutputStringVA(ngi_OutputStringI* p_poOut,
                                          sxk_StringTruncatorI* p_poTruncator, ErrorT p_nCode,
                                          const char* p_sText, va_list p_Args) = 0;

    JexResultT FormOutputString(ngi_OutputStringI* p_poOut, sxk_StringTruncatorI* p_poTruncator,
                                int p_nSet, int p_nMsg, const char* p_sText, ...);
    ngi_OutputStringC FormOutputString(sxk_StringTruncatorI* p_poTruncator, int p_nSet, int p_nMsg,
                                       const char* p_sText, ...);
    JexResultT FormOutputString(ngi_OutputStringI* p_poOut, sxk_StringTruncatorI* p_poTruncator,
                                ErrorT p_nCode, const char* p_sText, ...);
    ngi_OutputStringC FormOutputString(sxk_StringTruncatorI* p_poTruncator, ErrorT p_nCode,
                                       const char* p_sText, ...);

protected:
    ~ngi_StringManagerI() = default;
};
