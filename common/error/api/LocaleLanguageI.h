// The language facet of a locale: the holder of the process catalogue.
#pragma once

#include "common/error/api/ErrCatalogI.h"
#include "common/error/api/ErrorTypes.h"
#include "common/error/api/LocaleRegionI.h"
#include "common/string/api/StringC.h"

// The slot order is a binary interface between the deliverables.
class LocaleLanguageI {
public:
    // The process catalogue; owned by the facet.
    virtual ErrCatalogI* catalog() = 0;
    // Replaces the process catalogue by the file at path; returns 0.
    virtual ErrorT catalog(StringC path) = 0;
    // Always null.
    virtual LocaleRegionI* region() = 0;
    virtual ~LocaleLanguageI() {}
};
