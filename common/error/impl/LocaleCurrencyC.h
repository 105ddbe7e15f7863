// The currency facet. Nothing fills it: texts empty, values 0.
#pragma once

#include "common/error/api/LocaleCurrencyI.h"
#include "common/error/api/LocaleRegionI.h"

class LocaleCurrencyC : public LocaleCurrencyI {
public:
    explicit LocaleCurrencyC(const LocaleIdT& id) : lcid(id) {}

    LocaleCurrencyPlacementE placement() override { return m_placement; }
    LocaleCurrencyNegativeE negative() override { return m_negative; }
    int digits() override { return m_digits; }
    StringC name() override { return m_name; }
    StringC symbol() override { return m_symbol; }
    StringC iso4217() override { return m_iso4217; }
    StringC radixSep() override { return m_radixSep; }
    StringC thousandsSep() override { return m_thousandsSep; }
    int grouping() override { return m_grouping; }

    LocaleCurrencyPlacementE m_placement = LocaleCurrencyPrefix;
    LocaleCurrencyNegativeE m_negative = LocaleCurrencyParenSymVal;
    int m_digits = 0;
    StringC m_name;
    StringC m_symbol;
    StringC m_iso4217;
    StringC m_radixSep;
    StringC m_thousandsSep;
    int m_grouping = 0;
    LocaleIdT lcid;
};
