// The plain string manager: texts from the process-wide catalogue chain with
// the compiled default records as fallback.
#pragma once

#include "ngilib/ngi_StringManagerI.h"

class ngi_StringManagerC : public ngi_StringManagerI {
public:
    ngi_StringManagerC() = default;

    JexResultT FormOutputStringVA(ngi_OutputStringI* p_poOut, sxk_StringTruncatorI* p_poTruncator,
                                  int p_nSet, int p_nMsg, const char* p_sText,
                                  va_list p_Args) override;
    ngi_OutputStringC FormOutputStringVA(sxk_StringTruncatorI* p_poTruncator, int p_nSet,
                                         int p_nMsg, const char* p_sText, va_list p_Args) override;
    JexResultT FormOutputStringVA(ngi_OutputStringI* p_poOut, sxk_StringTruncatorI* p_poTruncator,
                                  ErrorT p_nCode, const char* p_sText, va_list p_Args) override;

    virtual ~ngi_StringManagerC() = default;

    // The three forms are overloads; bring the variadic ones into scope.
    using ngi_StringManagerI::FormOutputString;
};
