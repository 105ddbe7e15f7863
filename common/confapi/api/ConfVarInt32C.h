// ConfVarInt32C: a signed 32-bit number, cached for 5 seconds and always within
// [min_value, max_value], the default included.
#pragma once

#include "common/confapi/api/ConfVarC.h"

class ConfVarInt32C : public ConfVarC {
public:
    ConfVarInt32C(ConfVarC* parent, const char* cmdline_name, const char* reg_name,
                 const char* env_name, int sources, BooleanT relocatable,
                 const char* migrate_from, const char* migrate_rule, int _def_value,
                 int _min_value, int _max_value);

    // The default, bounded.
    void resetToDefault() override;

    int get();
    // Bounds, caches (whatever the store answers) and writes the value.
    ErrorT set(int value);
    operator int() { return get(); }
    ConfVarInt32C& operator=(int value) {
        (void)set(value);
        return *this;
    }

    int def_value;
    int min_value;
    int max_value;
    int lastValue;
};
