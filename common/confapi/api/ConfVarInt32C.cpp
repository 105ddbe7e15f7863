/*
 * Gives a signed 32-bit variable its limits, default and cached value, and leaves reading,
 * bounding, caching and writing to the number templates of the base class.
 */
#include "common/confapi/api/ConfVarInt32C.h"

#include "common/confapi/api/ConfVarNumber.h"

ConfVarInt32C::ConfVarInt32C(ConfVarC* parent, const char* cmdline_name, const char* reg_name,
                           const char* env_name, int sources, BooleanT relocatable,
                           const char* migrate_from, const char* migrate_rule, int _def_value,
                           int _min_value, int _max_value)
    : ConfVarC(parent, TYPE_INT32, cmdline_name, reg_name, env_name, sources, relocatable,
               migrate_from, migrate_rule),
      def_value(_def_value),
      min_value(_min_value),
      max_value(_max_value),
      lastValue(0) {}

int ConfVarInt32C::get() {
    return numberGet(lastValue, def_value, min_value, max_value, "Getting int ConfVar value");
}

ErrorT ConfVarInt32C::set(int value) {
    return numberSet(lastValue, value, min_value, max_value, "Setting int ConfVar value");
}

// Bounded here because cachedGet hands out a fresh cache without another check: a default of 500
// with limits 0 to 100 is cached as 100.
void ConfVarInt32C::resetToDefault() { lastValue = confvar::bounded(def_value, min_value, max_value); }
