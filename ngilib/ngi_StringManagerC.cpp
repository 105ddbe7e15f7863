#include "ngilib/ngi_StringManagerC.h"

#include "common/error/api/Error.h"
#include "common/string/api/ArgListC.h"
#include "common/string/api/StringC.h"
#include "common/string/api/Sys8C.h"

JexResultT ngi_StringManagerC::FormOutputStringVA(ngi_OutputStringI* p_poOut,
                                                  sxk_StringTruncatorI* p_poTruncator, int p_nSet,
                                                  int p_nMsg, const char* p_sText,
                                                  va_list p_Args) {
    ngi_OutputStringC result = FormOutputStringVA(p_poTruncator, p_nSet, p_nMsg, p_sText, p_Args);
    if (p_poOut != nullptr) {
        p_poOut->Copy(&result);
    }
    return 0;
}

ngi_OutputStringC ngi_StringManagerC::FormOutputStringVA(sxk_StringTruncatorI* p_poTruncator,
                                                         int p_nSet, int p_nMsg,
                                                         const char* p_sText, va_list p_Args) {
    if (p_nSet == 0 && p_nMsg == 0) {
        if (p_sText == nullptr) {
            return ngi_OutputStringC(nullptr, p_poTruncator);
        }
        const StringC format(p_sText, StringC::CC_ASCII);
        va_list copy;
        va_copy(copy, p_Args);
        ArgListC args = StringC::formatArgs(format, copy);
        va_end(copy);
        Sys8C text(StringC::format(format, args));
        return ngi_OutputStringC(text, p_poTruncator);
    }
    const ErrorT code = static_cast<ErrorT>(
        0xE0000000u | (static_cast<uint32_t>(p_nSet) << 16) | (static_cast<uint32_t>(p_nMsg) & 0xFFFFu));
    ngi_OutputStringC result(nullptr, p_poTruncator);
    FormOutputStringVA(&result, p_poTruncator, code, p_sText, p_Args);
    return result;
}

JexResultT ngi_StringManagerC::FormOutputStringVA(ngi_OutputStringI* p_poOut,
                                                  sxk_StringTruncatorI* p_poTruncator,
                                                  ErrorT p_nCode, const char* p_sText,
                                                  va_list p_Args) {
    ErrSevT severity = ERR_SEV_INFO;
    va_list copy;
    va_copy(copy, p_Args);
    // The formatted text is final: a '%' the catalogue text or an argument
    // brings in is kept as it stands, never read as a conversion again.
    StringC message = ErrorStringVA(severity, p_nCode, p_sText, copy);
    va_end(copy);
    Sys8C text(message);
    ngi_OutputStringC result(text, p_poTruncator);
    if (p_poOut != nullptr) {
        p_poOut->Copy(&result);
    }
    return 0;
}
