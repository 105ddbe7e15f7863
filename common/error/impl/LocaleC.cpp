#include "common/error/impl/LocaleC.h"

#include "common/cmnlib/assert.h"
#include "common/error/impl/LocaleCalendarC.h"
#include "common/error/impl/LocaleCurrencyC.h"
#include "common/error/impl/LocaleLanguageC.h"
#include "common/error/impl/LocaleNumbersC.h"
#include "common/error/impl/LocaleRegionC.h"
#include "common/error/impl/LocaleRegistry.h"

LocaleC::LocaleC(const LocaleIdT& id)
    : m_region(nullptr),
      m_numbers(nullptr),
      m_calendar(nullptr),
      m_currency(nullptr),
      m_language(nullptr),
      lcid(id) {}

template <class FacetT, class ImplT>
FacetT* LocaleC::facet(FacetT*& member, int version) {
    (void)CMN_ASSERT((version >= 1) && (version <= 2));
    if (version < 1 || version > 2) {
        return nullptr;
    }
    LocaleLatchHoldC hold;
    if (member == nullptr) {
        member = new ImplT(lcid);
    }
    return member;
}

LocaleRegionI* LocaleC::region(int version) {
    return facet<LocaleRegionI, LocaleRegionC>(m_region, version);
}

LocaleNumbersI* LocaleC::numbers(int version) {
    return facet<LocaleNumbersI, LocaleNumbersC>(m_numbers, version);
}

LocaleCalendarI* LocaleC::calendar(int version) {
    return facet<LocaleCalendarI, LocaleCalendarC>(m_calendar, version);
}

LocaleCurrencyI* LocaleC::currency(int version) {
    return facet<LocaleCurrencyI, LocaleCurrencyC>(m_currency, version);
}

LocaleLanguageI* LocaleC::language(int version) {
    return facet<LocaleLanguageI, LocaleLanguageC>(m_language, version);
}
