// JEXSYSTEMTIME: the Windows system-time record.
#pragma once

#include <cstddef>

#include "common/string/api/BasicTypes.h"

struct JEXSYSTEMTIME {
    U16BitT wYear;
    U16BitT wMonth;  // 1 to 12
    U16BitT wDayOfWeek;
    U16BitT wDay;
    U16BitT wHour;
    U16BitT wMinute;
    U16BitT wSecond;
    U16BitT wMilliseconds;
};

static_assert(sizeof(JEXSYSTEMTIME) == 16, "JEXSYSTEMTIME is eight 16-bit fields");
static_assert(offsetof(JEXSYSTEMTIME, wDay) == 6 && offsetof(JEXSYSTEMTIME, wMilliseconds) == 14,
              "JEXSYSTEMTIME layout");
