// IsoDateC and its ISO 8601 texts.
#include <cstdio>

#include "common/isolib/IsoDateC.h"
#include "common/isolib/IsoDigits.h"
#include "common/isolib/Latin1C.h"

// Four digits of year even below 1000, so that every valid date reads back.
JexResultT IsoDateC::toString(StringC* p_date) const {
    if (p_date == nullptr || !valid()) {
        return IsoError(c_errIsoDateToString, ArgList << m_year << m_month << m_day);
    }
    char text[32];
    snprintf(text, sizeof(text), "%04d%02d%02d", m_year, m_month, m_day);
    *p_date = StringC(text, StringC::CC_ASCII);
    return 0;
}

JexResultT IsoDateC::fromString(StringC p_date, BooleanT p_allowExtended) {
    StringC text = p_date;
    if (p_allowExtended) {
        if (text.length() >= 5 && text[4] == '-') {
            text.remove(4, 1);
        }
        if (text.length() >= 7 && text[6] == '-') {
            text.remove(6, 1);
        }
    }
    const size_t length = text.length();
    if (length != 8) {
        m_set_invalid = true;
        return IsoError(c_errIsoDateLength, ArgList << text << static_cast<int>(length));
    }
    const Latin1C chars(text);
    const size_t bad = IsoFirstNonDigit(chars, 0, 8);
    if (bad != 8) {
        m_set_invalid = true;
        return IsoError(c_errIsoDateNotNumeric, ArgList << text << static_cast<int>(bad + 1));
    }
    m_year = IsoDigitsValue(chars, 0, 4);
    m_month = IsoDigitsValue(chars, 4, 6);
    m_day = IsoDigitsValue(chars, 6, 8);
    m_wday = -1;
    m_yday = -1;
    m_set_invalid = false;
    if (!valid()) {
        return IsoError(c_errIsoDateInvalid, ArgList << text);
    }
    return 0;
}
