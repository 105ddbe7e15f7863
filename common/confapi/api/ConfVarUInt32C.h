// ConfVarUInt32C: a unsigned 32-bit number, compared unsigned, cached for 5 seconds and always within
// [min_value, max_value], the default included.
#pragma once

#include "common/confapi/api/ConfVarC.h"

class ConfVarUInt32C : public ConfVarC {
public:
    ConfVarUInt32C(ConfVarC* parent, const char* cmdline_name, const char* reg_name,
                 const char* env_name, int sources, BooleanT relocatable,
                 const char* migrate_from, const char* migrate_rule, unsigned _def_value,
                 unsigned _min_value, unsigned _max_value);

    // The default, bounded.
    void resetToDefault() override;

    unsigned get();
    // Bounds, caches (whatever the store answers) and writes the value.
    ErrorT set(unsigned value);
    operator unsigned() { return get(); }
    ConfVarUInt32C& operator=(unsigned value) {
        (void)set(value);
        return *this;
    }

    unsigned def_value;
    unsigned min_value;
    unsigned max_value;
    unsigned lastValue;
};
