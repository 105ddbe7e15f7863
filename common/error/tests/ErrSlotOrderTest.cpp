// The slot orders and documented layouts that other deliverables rely on.
#include <gtest/gtest.h>

#include "common/error/api/ErrBufI.h"
#include "common/error/api/LocaleI.h"
#include "common/error/impl/ErrBufImplC.h"
#include "common/error/impl/ErrCatalogC.h"
#include "common/error/impl/ErrEntryC.h"
#include "common/testsupport/LayoutCheck.h"
#include "common/testsupport/SlotTable.h"

using testsupport::SlotT;
using testsupport::expectSlots;
using testsupport::vtableSlot;

namespace {

static_assert(sizeof(ErrorT) == 8 && static_cast<ErrorT>(0xFFFFFFFFu) > 0,
              "ErrorT holds every 32-bit code as a non-negative value");
static_assert(sizeof(ErrSequenceT) == sizeof(void*), "sequences are pointer-sized");
static_assert(ERR_SEV_NONE == 0 && ERR_SEV_MONITOR == 1 && ERR_SEV_INFO == 2 &&
                  ERR_SEV_WARN == 3 && ERR_SEV_ERROR == 4 && ERR_SEV_FATAL == 5,
              "severity values");

static_assert(FIELD_OFFSET(ErrEntryC, err) == 8 && FIELD_OFFSET(ErrEntryC, m_problem) == 16 &&
                  FIELD_OFFSET(ErrEntryC, m_reason) == 24 &&
                  FIELD_OFFSET(ErrEntryC, m_solution) == 32 && FIELD_OFFSET(ErrEntryC, sev) == 40 &&
                  FIELD_OFFSET(ErrEntryC, seq) == 48,
              "ErrEntryC layout");
static_assert(FIELD_OFFSET(ErrCatalogC, catpath) == 8 && FIELD_OFFSET(ErrCatalogC, userLevel) == 16 &&
                  FIELD_OFFSET(ErrCatalogC, catd) == 24 && FIELD_OFFSET(ErrCatalogC, nummsg) == 32,
              "ErrCatalogC layout");

TEST(ErrSlotOrderTest, ErrEntryI) {
    const SlotT slots[] = {
        SLOT(ErrEntryI, error),   SLOT(ErrEntryI, message),     SLOT(ErrEntryI, severity),
        SLOT(ErrEntryI, sequence), SLOT(ErrEntryI, setSeverity), SLOT(ErrEntryI, problem),
        SLOT(ErrEntryI, reason),  SLOT(ErrEntryI, solution),
    };
    expectSlots(slots, sizeof(slots) / sizeof(slots[0]));
}

TEST(ErrSlotOrderTest, ErrBufIHasTenSlotsInOrder) {
    const SlotT slots[] = {
        SLOT(ErrBufI, error),      SLOT(ErrBufI, count),    SLOT(ErrBufI, get),
        SLOT(ErrBufI, reset),      SLOT(ErrBufI, checkpoint), SLOT(ErrBufI, rollback),
        SLOT(ErrBufI, coalesce),   SLOT(ErrBufI, retain),   SLOT(ErrBufI, release),
        SLOT(ErrBufI, destroy),
    };
    expectSlots(slots, sizeof(slots) / sizeof(slots[0]));
}

TEST(ErrSlotOrderTest, ErrCatalogI) {
    const SlotT slots[] = {SLOT(ErrCatalogI, getMessage), SLOT(ErrCatalogI, setUserLevel)};
    expectSlots(slots, 2);
}

TEST(ErrSlotOrderTest, LocaleInterfaces) {
    const SlotT locale[] = {
        SLOT(LocaleI, region),   SLOT(LocaleI, numbers), SLOT(LocaleI, calendar),
        SLOT(LocaleI, currency), SLOT(LocaleI, language),
    };
    expectSlots(locale, 5);
    const SlotT region[] = {
        SLOT(LocaleRegionI, lang3),       SLOT(LocaleRegionI, lang2),
        SLOT(LocaleRegionI, country),     SLOT(LocaleRegionI, countryName),
        SLOT(LocaleRegionI, platformLocaleID), SLOT(LocaleRegionI, overrideUILocale),
    };
    expectSlots(region, 6);
    const SlotT numbers[] = {
        SLOT(LocaleNumbersI, plus),     SLOT(LocaleNumbersI, minus),   SLOT(LocaleNumbersI, positive),
        SLOT(LocaleNumbersI, negative), SLOT(LocaleNumbersI, decimal),
        SLOT(LocaleNumbersI, thousandsSep), SLOT(LocaleNumbersI, grouping),
        SLOT(LocaleNumbersI, digits),   SLOT(LocaleNumbersI, units),   SLOT(LocaleNumbersI, listSep),
    };
    expectSlots(numbers, 10);
    const SlotT calendar[] = {
        SLOT(LocaleCalendarI, type),           SLOT(LocaleCalendarI, shortDateSeq),
        SLOT(LocaleCalendarI, longDateSeq),    SLOT(LocaleCalendarI, fourDigitCentury),
        SLOT(LocaleCalendarI, hourZeroPad),    SLOT(LocaleCalendarI, dayZeroPad),
        SLOT(LocaleCalendarI, monthZeroPad),   SLOT(LocaleCalendarI, firstDayOfWeek),
        SLOT(LocaleCalendarI, firstWeekOfYear), SLOT(LocaleCalendarI, am),
        SLOT(LocaleCalendarI, pm),             SLOT(LocaleCalendarI, dayName),
        SLOT(LocaleCalendarI, dayAbbrev),      SLOT(LocaleCalendarI, monthAbbrev),
        SLOT(LocaleCalendarI, monthName),      SLOT(LocaleCalendarI, monthNameGen),
        SLOT(LocaleCalendarI, dateSep),        SLOT(LocaleCalendarI, timeSep),
    };
    expectSlots(calendar, 18);
    const SlotT currency[] = {
        SLOT(LocaleCurrencyI, placement), SLOT(LocaleCurrencyI, negative),
        SLOT(LocaleCurrencyI, digits),    SLOT(LocaleCurrencyI, name),
        SLOT(LocaleCurrencyI, symbol),    SLOT(LocaleCurrencyI, iso4217),
        SLOT(LocaleCurrencyI, radixSep),  SLOT(LocaleCurrencyI, thousandsSep),
        SLOT(LocaleCurrencyI, grouping),
    };
    expectSlots(currency, 9);
    const SlotT language[] = {
        SLOT_AS(LocaleLanguageI, catalog, ErrCatalogI* (LocaleLanguageI::*)()),
        SLOT_AS(LocaleLanguageI, catalog, ErrorT (LocaleLanguageI::*)(StringC)),
        SLOT(LocaleLanguageI, region),
    };
    expectSlots(language, 3);
}

}  // namespace
