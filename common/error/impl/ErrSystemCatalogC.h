// The texts of message set 0: the system's error strings for errno values.
#pragma once

#include "common/error/api/ErrCatalogI.h"

class ErrSystemCatalogC : public ErrCatalogI {
public:
    // The error string of the low 16 bits for a catalogued code of set 0,
    // else the empty text; the severity is always ERR_SEV_ERROR.
    StringC getMessage(ErrSevT& sev, ErrorT err, const char* def_str,
                       const char* style) override;
    ErrorT setUserLevel(StringC userLevel) override;
};
