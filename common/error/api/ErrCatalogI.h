// A source of message texts for result codes.
#pragma once

#include "common/error/api/ErrorTypes.h"
#include "common/string/api/StringC.h"

// The slot order is a binary interface between the deliverables.
class ErrCatalogI {
public:
    // The visible text for err (the catalogue's record, else def_str) after
    // record selection with style (null: none); sev receives its severity.
    virtual StringC getMessage(ErrSevT& sev, ErrorT err, const char* def_str,
                               const char* style) = 0;
    virtual ErrorT setUserLevel(StringC userLevel) = 0;
    virtual ~ErrCatalogI() {}
};
