// ConfVarStringC: a text value, cached for 5 seconds.
#pragma once

#include "common/confapi/api/ConfVarC.h"

class ConfVarStringC : public ConfVarC {
public:
    ConfVarStringC(ConfVarC* parent, const char* cmdline_name, const char* reg_name,
                   const char* env_name, int sources, BooleanT relocatable,
                   const char* migrate_from, const char* migrate_rule, StringC _def_value);

    void resetToDefault() override { lastValue = def_value; }

    // The value of the first source that has it; a value found but not
    // readable is the empty text.
    StringC get();
    // Caches value (whatever the store answers) and writes it.
    ErrorT set(StringC value);
    operator StringC() { return get(); }
    ConfVarStringC& operator=(const StringC& value) {
        (void)set(value);
        return *this;
    }

    StringC def_value;
    StringC lastValue;
};
