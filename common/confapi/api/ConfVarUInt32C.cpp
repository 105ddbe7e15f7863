#include "common/confapi/api/ConfVarUInt32C.h"

#include "common/confapi/api/ConfVarNumber.h"

ConfVarUInt32C::ConfVarUInt32C(ConfVarC* parent, const char* cmdline_name, const char* reg_name,
                           const char* env_name, int sources, BooleanT relocatable,
                           const char* migrate_from, const char* migrate_rule, unsigned _def_value,
                           unsigned _min_value, unsigned _max_value)
    : ConfVarC(parent, TYPE_INT32, cmdline_name, reg_name, env_name, sources, relocatable,
               migrate_from, migrate_rule),
      def_value(_def_value),
      min_value(_min_value),
      max_value(_max_value),
      lastValue(0) {}

unsigned ConfVarUInt32C::get() {
    return numberGet(lastValue, def_value, min_value, max_value, "Getting unsigned int ConfVar value");
}

ErrorT ConfVarUInt32C::set(unsigned value) {
    return numberSet(lastValue, value, min_value, max_value, "Setting unsigned int ConfVar value");
}

void ConfVarUInt32C::resetToDefault() { lastValue = confvar::bounded(def_value, min_value, max_value); }
