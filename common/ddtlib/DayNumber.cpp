#include "common/ddtlib/DayNumber.h"

// Both count years from March, so that the leap day ends the year.
long datol(long y, long m, long d) {
    long yy = y;
    long mm = m;
    if (m == 1 || m == 2) {
        yy = y - 1;
        mm = m + 9;
    } else {
        mm = m - 3;
    }
    return (153 * mm + 2) / 5 + (yy / 100) * 146097 / 4 + (yy % 100) * 1461 / 4 + d - 306;
}

void ltodate(long n, long& year, long& month, long& day, long& wday) {
    long t = 4 * (n + 306) - 1;
    long c = t / 146097;
    long t2 = 4 * ((t - 146097 * c) / 4) + 3;
    long y = t2 / 1461;
    long t3 = 5 * ((t2 - 1461 * y + 4) / 4) - 3;
    long mm = t3 / 153;
    day = (t3 - 153 * mm + 5) / 5;
    year = 100 * c + y + (mm > 9 ? 1 : 0);
    month = mm > 9 ? mm - 9 : mm + 3;
    wday = n % 7;
}
