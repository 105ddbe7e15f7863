// A locale and its facets.
#pragma once

#include "common/error/api/LocaleCalendarI.h"
#include "common/error/api/LocaleCurrencyI.h"
#include "common/error/api/LocaleLanguageI.h"
#include "common/error/api/LocaleNumbersI.h"
#include "common/error/api/LocaleRegionI.h"

// The slot order is a binary interface between the deliverables. Each facet
// is made on first use and lives as long as the process; version is 1 or 2.
class LocaleI {
public:
    virtual LocaleRegionI* region(int version) = 0;
    virtual LocaleNumbersI* numbers(int version) = 0;
    virtual LocaleCalendarI* calendar(int version) = 0;
    virtual LocaleCurrencyI* currency(int version) = 0;
    virtual LocaleLanguageI* language(int version) = 0;
    virtual ~LocaleI() {}
};

// Exported by libtqmcmn: sets lcid to the process's current locale name and
// returns the one locale object of that name, made on first use and never
// freed.
extern "C" LocaleI* getLocale(LocaleIdT& lcid);
