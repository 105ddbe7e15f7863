// The process-wide locale objects, one per locale name, and the recursive
// latch that guards them and the creation of their facets.
#pragma once

#include "common/error/api/LocaleI.h"

// The locale of the process's current locale name; lcid receives the name.
LocaleI* LocaleForCurrentName(LocaleIdT& lcid);

// Holds the locale latch for its life.
class LocaleLatchHoldC {
public:
    LocaleLatchHoldC();
    ~LocaleLatchHoldC();
    LocaleLatchHoldC(const LocaleLatchHoldC&) = delete;
    LocaleLatchHoldC& operator=(const LocaleLatchHoldC&) = delete;
};
