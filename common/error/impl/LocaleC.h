// One locale: the facets of a locale name, each made on first use under
// the locale latch and never freed.
#pragma once

#include "common/error/api/LocaleI.h"

class LocaleC : public LocaleI {
public:
    explicit LocaleC(const LocaleIdT& id);
    LocaleC(const LocaleC&) = delete;
    LocaleC& operator=(const LocaleC&) = delete;

    // Each accepts version 1 or 2; another is a broken invariant and gives
    // null.
    LocaleRegionI* region(int version) override;
    LocaleNumbersI* numbers(int version) override;
    LocaleCalendarI* calendar(int version) override;
    LocaleCurrencyI* currency(int version) override;
    LocaleLanguageI* language(int version) override;

    LocaleRegionI* m_region;
    LocaleNumbersI* m_numbers;
    LocaleCalendarI* m_calendar;
    LocaleCurrencyI* m_currency;
    LocaleLanguageI* m_language;
    LocaleIdT lcid;

private:
    template <class FacetT, class ImplT>
    FacetT* facet(FacetT*& member, int version);
};
