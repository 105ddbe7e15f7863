// The number facet of a locale.
#pragma once

#include "common/string/api/StringC.h"

// Where the sign of a number stands.
enum LocaleNumbersSignE : int {
    LocaleNumbersParen = 0,
    LocaleNumbersSignVal = 1,
    LocaleNumbersSignSpVal = 2,
    LocaleNumbersValSign = 3,
    LocaleNumbersValSpSign = 4
};

// The slot order is a binary interface between the deliverables.
class LocaleNumbersI {
public:
    virtual StringC plus() = 0;
    virtual StringC minus() = 0;
    virtual LocaleNumbersSignE positive() = 0;
    virtual LocaleNumbersSignE negative() = 0;
    virtual StringC decimal() = 0;
    virtual StringC thousandsSep() = 0;
    virtual int grouping() = 0;
    virtual StringC digits() = 0;
    virtual StringC units() = 0;
    virtual StringC listSep() = 0;
    virtual ~LocaleNumbersI() {}
};
