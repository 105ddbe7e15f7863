// The number facet. Nothing fills it: texts empty, values 0.
#pragma once

#include "common/error/api/LocaleNumbersI.h"
#include "common/error/api/LocaleRegionI.h"

class LocaleNumbersC : public LocaleNumbersI {
public:
    explicit LocaleNumbersC(const LocaleIdT& id) : lcid(id) {}

    StringC plus() override { return m_plus; }
    StringC minus() override { return m_minus; }
    LocaleNumbersSignE positive() override { return m_positive; }
    LocaleNumbersSignE negative() override { return m_negative; }
    StringC decimal() override { return m_decimal; }
    StringC thousandsSep() override { return m_thousandsSep; }
    int grouping() override { return m_grouping; }
    StringC digits() override { return m_digits; }
    StringC units() override { return m_units; }
    StringC listSep() override { return m_listSep; }

    StringC m_plus;
    StringC m_minus;
    LocaleNumbersSignE m_positive = LocaleNumbersParen;
    LocaleNumbersSignE m_negative = LocaleNumbersParen;
    StringC m_decimal;
    StringC m_thousandsSep;
    int m_grouping = 0;
    StringC m_digits;
    StringC m_units;
    StringC m_listSep;
    LocaleIdT lcid;
};
