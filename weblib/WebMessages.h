// Catalogue message helpers of the contents index classes: reporting a
// warning or an error, and the text of a catalogued message.
#pragma once

#include <cstdarg>

#include "common/error/api/ErrorTypes.h"
#include "common/string/api/BasicTypes.h"

typedef BooleanT (*SxkErrorProcT)();

// Installs the error procedure (null removes it); returns the one before.
SxkErrorProcT SetCatalogErrorProc(SxkErrorProcT p_pfProc);

// The text of message 0xE0000000 | set << 16 | number (the catalogue's, else
// p_sDefStr, a message-text record) formatted with the arguments, and its
// severity. The text stays valid until the next call of any of the three.
const char* GetCatalogStringVA(ErrSevT& p_eSev, int p_nSet, int p_nMsg, const char* p_sDefStr,
                               va_list p_Param);
const char* GetCatalogString(ErrSevT& p_eSev, long p_nMsg, const char* p_sDefStr, ...);
const char* GetCatalogString(ErrSevT& p_eSev, int p_nSet, int p_nMsg, const char* p_sDefStr, ...);

// Records the message in the calling thread's error buffer, calls the error
// procedure, then takes out again exactly the entries this call added (they
// have been traced): entries recorded earlier stay. Returns false.
BooleanT ShowCatalogError(long p_nError, const char* p_sDefStr, ...);
BooleanT ShowCatalogErrorVA(long p_nError, const char* p_sDefStr, va_list p_Param);
