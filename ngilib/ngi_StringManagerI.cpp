#include "ngilib/ngi_StringManagerI.h"

JexResultT ngi_StringManagerI::FormOutputString(ngi_OutputStringI* p_poOut,
                                                sxk_StringTruncatorI* p_poTruncator, int p_nSet,
                                                int p_nMsg, const char* p_sText, ...) {
    va_list args;
    va_start(args, p_sText);
    JexResultT result = FormOutputStringVA(p_poOut, p_poTruncator, p_nSet, p_nMsg, p_sText, args);
    va_end(args);
    return result;
}

ngi_OutputStringC ngi_StringManagerI::FormOutputString(sxk_StringTruncatorI* p_poTruncator,
                                                       int p_nSet, int p_nMsg, const char* p_sText,
                                                       ...) {
    va_list args;
    va_start(args, p_sText);
    ngi_OutputStringC result = FormOutputStringVA(p_poTruncator, p_nSet, p_nMsg, p_sText, args);
    va_end(args);
    return result;
}

JexResultT ngi_StringManagerI::FormOutputString(ngi_OutputStringI* p_poOut,
                                                sxk_StringTruncatorI* p_poTruncator,
                                                ErrorT p_nCode, const char* p_sText, ...) {
    va_list args;
    va_start(args, p_sText);
    JexResultT result = FormOutputStringVA(p_poOut, p_poTruncator, p_nCode, p_sText, args);
    va_end(args);
    return result;
}

ngi_OutputStringC ngi_StringManagerI::FormOutputString(sxk_StringTruncatorI* p_poTruncator,
                                                       ErrorT p_nCode, const char* p_sText, ...) {
    ngi_OutputStringC result;
    va_list args;
    va_start(args, p_sText);
    FormOutputStringVA(&result, p_poTruncator, p_nCode, p_sText, args);
    va_end(args);
    return result;
}
