// The currency facet of a locale.
#pragma once

#include "common/string/api/StringC.h"

// Where the currency symbol stands.
enum LocaleCurrencyPlacementE : int {
    LocaleCurrencyPrefix = 0,
    LocaleCurrencySuffix = 1,
    LocaleCurrencyPrefixSp = 2,
    LocaleCurrencySuffixSp = 3
};

// The form of a negative amount.
enum LocaleCurrencyNegativeE : int {
    LocaleCurrencyParenSymVal = 0,
    LocaleCurrencySignSymVal = 1,
    LocaleCurrencySymSignVal = 2,
    LocaleCurrencySymValSign = 3,
    LocaleCurrencyParenValSym = 4,
    LocaleCurrencySignValSym = 5,
    LocaleCurrencyValSignSym = 6,
    LocaleCurrencyValSymSign = 7,
    LocaleCurrencySignValSpSym = 8,
    LocaleCurrencySignSymSpVal = 9,
    LocaleCurrencyValSpSymSign = 10,
    LocaleCurrencySymSpValSign = 11,
    LocaleCurrencySymSpSignVal = 12,
    LocaleCurrencyValSignSpSym = 13,
    LocaleCurrencyParenSymSpVal = 14,
    LocaleCurrencyParenValSpSym = 15
};

// The slot order is a binary interface between the deliverables.
class LocaleCurrencyI {
public:
    virtual LocaleCurrencyPlacementE placement() = 0;
    virtual LocaleCurrencyNegativeE negative() = 0;
    virtual int digits() = 0;
    virtual StringC name() = 0;
    virtual StringC symbol() = 0;
    virtual StringC iso4217() = 0;
    virtual StringC radixSep() = 0;
    virtual StringC thousandsSep() = 0;
    virtual int grouping() = 0;
    virtual ~LocaleCurrencyI() {}
};
