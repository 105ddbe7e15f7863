/*
 * Turns message numbers into formatted text or into error records. The GetCatalogString forms end
 * in GetCatalogStringVA, which keeps its result in one buffer, and ShowCatalogError ends in
 * ShowCatalogErrorVA, which calls the installed procedure while the new entries are still in the
 * error buffer. The text buffer and the procedure pointer are process-wide, so threads that use
 * them must take turns.
 */
#include "weblib/WebMessages.h"

#include <cstring>

#include "common/error/api/ErrBufI.h"
#include "common/error/api/Error.h"
#include "common/string/api/StringC.h"
#include "common/string/api/Sys8C.h"

namespace {

char* g_CatalogStringP = nullptr;
SxkErrorProcT g_pfErrorProc = nullptr;

}  // namespace

SxkErrorProcT SetCatalogErrorProc(SxkErrorProcT p_pfProc) {
    SxkErrorProcT before = g_pfErrorProc;
    g_pfErrorProc = p_pfProc;
    return before;
}

const char* GetCatalogStringVA(ErrSevT& p_eSev, int p_nSet, int p_nMsg, const char* p_sDefStr,
                               va_list p_Param) {
    // Set 0x12 and number 5 give 0xE0120005; the masks keep an oversized set or number out of the
    // other's bits.
    const ErrorT code = 0xE0000000u | (static_cast<uint32_t>(p_nSet & 0xFFF) << 16) |
                        (static_cast<uint32_t>(p_nMsg) & 0xFFFFu);
    const StringC text = ErrorStringVA(p_eSev, code, p_sDefStr, p_Param);
    const Sys8C sys(text);
    const char* bytes = sys.value();
    const size_t n = bytes != nullptr ? strlen(bytes) : 0;
    char* copy = new char[n + 1];
    if (n > 0) memcpy(copy, bytes, n);
    copy[n] = '\0';
    // Freed only after formatting, so an argument may point into the text of the previous call.
    delete[] g_CatalogStringP;
    g_CatalogStringP = copy;
    return g_CatalogStringP;
}

const char* GetCatalogString(ErrSevT& p_eSev, long p_nMsg, const char* p_sDefStr, ...) {
    va_list args;
    va_start(args, p_sDefStr);
    const char* text = GetCatalogStringVA(p_eSev, static_cast<int>((p_nMsg >> 16) & 0xFFF),
                                          static_cast<int>(p_nMsg & 0xFFFF), p_sDefStr, args);
    va_end(args);
    return text;
}

const char* GetCatalogString(ErrSevT& p_eSev, int p_nSet, int p_nMsg, const char* p_sDefStr,
                             ...) {
    va_list args;
    va_start(args, p_sDefStr);
    const char* text = GetCatalogStringVA(p_eSev, p_nSet, p_nMsg, p_sDefStr, args);
    va_end(args);
    return text;
}

BooleanT ShowCatalogErrorVA(long p_nError, const char* p_sDefStr, va_list p_Param) {
    ErrBufI* buf = getErrBuf(2);
    // Without a buffer just the rollback is skipped; ErrorVA and the procedure still run.
    const ErrSequenceT start = buf != nullptr ? buf->checkpoint() : 0;
    ErrorVA(static_cast<ErrorT>(p_nError), p_sDefStr, p_Param);
    if (g_pfErrorProc != nullptr) g_pfErrorProc();
    // Entries are traced when recorded; only this call's own are removed.
    if (buf != nullptr) buf->rollback(start);
    return 0;
}

BooleanT ShowCatalogError(long p_nError, const char* p_sDefStr, ...) {
    va_list args;
    va_start(args, p_sDefStr);
    ShowCatalogErrorVA(p_nError, p_sDefStr, args);
    va_end(args);
    return 0;
}
