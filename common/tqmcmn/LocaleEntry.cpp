// Exported entry point: the locale of the process's current locale name.
#include "common/error/api/LocaleI.h"
#include "common/error/impl/LocaleRegistry.h"
#include "common/tqmcmn/Export.h"

TQM_EXPORT LocaleI* getLocale(LocaleIdT& lcid) { return LocaleForCurrentName(lcid); }
