// Recording errors in the calling thread's error buffer, and the texts of
// result codes from the message catalogues.
#pragma once

#include <cstdarg>

#include "common/error/api/ErrCatalogI.h"
#include "common/error/api/ErrorTypes.h"
#include "common/string/api/ArgListC.h"
#include "common/string/api/StringC.h"

// Each returns err. The text is the catalogue's record for err, else def_str
// (a message-text record); an error of severity ERR_SEV_NONE is not recorded.
// The form without arguments records the text unformatted.
ErrorT Error(ErrorT err, const char* def_str);
ErrorT Error(ErrorT err, const char* def_str, const ArgListC& arglist);
// The argument types are read from def_str's conversions, whichever text
// the catalogue supplies.
ErrorT ErrorVA(ErrorT err, const char* def_str, va_list params);

// The text Error would record and its severity; nothing is recorded.
StringC ErrorString(ErrSevT& sev, ErrorT err, const char* def_str);
StringC ErrorString(ErrSevT& sev, ErrorT err, const char* def_str, const ArgListC& arglist);
StringC ErrorStringVA(ErrSevT& sev, ErrorT err, const char* def_str, va_list params);

// The same texts without their severity.
StringC getL10NMessage(ErrorT err, const char* def_str);
StringC getL10NMessage(ErrorT err, const char* def_str, const ArgListC& arglist);

// checkpoint() and rollback() of the calling thread's buffer.
ErrSequenceT ErrorCheckpoint();
void ErrorRollback(ErrSequenceT seq);

// The catalogue chain: module catalogue, process catalogue, system error
// strings, default text. Made once; never null, never freed.
ErrCatalogI* ErrGetCat();

// Makes cat_name the process catalogue of the current locale; returns 0.
ErrorT ErrSetCat(const char* cat_name);
