// The region facet of a locale.
#pragma once

#include "common/string/api/StringC.h"

// A locale name as setlocale reports it.
typedef StringC LocaleIdT;

// The slot order is a binary interface between the deliverables.
class LocaleRegionI {
public:
    virtual StringC lang3() = 0;
    virtual StringC lang2() = 0;
    virtual StringC country() = 0;
    virtual StringC countryName() = 0;
    virtual LocaleIdT platformLocaleID() = 0;
    virtual void overrideUILocale() = 0;
    virtual ~LocaleRegionI() {}
};
