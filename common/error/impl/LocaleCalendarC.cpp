#include "common/error/impl/LocaleCalendarC.h"

#include "common/cmnlib/assert.h"

StringC LocaleCalendarC::day(const StringC (&names)[c_days], int i) {
    (void)CMN_ASSERT((i >= 1) && (i <= c_days));
    return i >= 1 && i <= c_days ? names[i - 1] : StringC();
}

StringC LocaleCalendarC::month(const StringC (&names)[c_months], int i) {
    (void)CMN_ASSERT((i >= 1) && (i <= c_months));
    return i >= 1 && i <= c_months ? names[i - 1] : StringC();
}
