#include "common/isolib/IsoSystemTime.h"

#include <cstring>

void IsoSystemTimeToTm(const JEXSYSTEMTIME& st, bool utc, tm* p_tm) {
    memset(p_tm, 0, sizeof(*p_tm));
    p_tm->tm_year = st.wYear - 1900;
    p_tm->tm_mon = st.wMonth - 1;
    p_tm->tm_wday = st.wDayOfWeek;
    p_tm->tm_mday = st.wDay;
    p_tm->tm_hour = st.wHour;
    p_tm->tm_min = st.wMinute;
    p_tm->tm_sec = st.wSecond;
    p_tm->tm_yday = -1;
    p_tm->tm_isdst = utc ? 0 : -1;
}

void IsoTmToSystemTime(const tm& t, JEXSYSTEMTIME* p_st) {
    p_st->wYear = static_cast<U16BitT>(t.tm_year + 1900);
    p_st->wMonth = static_cast<U16BitT>(t.tm_mon + 1);
    p_st->wDayOfWeek = static_cast<U16BitT>(t.tm_wday);
    p_st->wDay = static_cast<U16BitT>(t.tm_mday);
    p_st->wHour = static_cast<U16BitT>(t.tm_hour);
    p_st->wMinute = static_cast<U16BitT>(t.tm_min);
    p_st->wSecond = static_cast<U16BitT>(t.tm_sec);
    p_st->wMilliseconds = 0;
}
