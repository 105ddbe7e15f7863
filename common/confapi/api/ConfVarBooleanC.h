// ConfVarBooleanC: a truth value, cached for 5 seconds. Texts read as true
// by StringC::asBoolean ("True", "Yes", "On", "1", ...); written as "True"
// or "False".
#pragma once

#include "common/confapi/api/ConfVarC.h"

class ConfVarBooleanC : public ConfVarC {
public:
    ConfVarBooleanC(ConfVarC* parent, const char* cmdline_name, const char* reg_name,
                    const char* env_name, int sources, BooleanT relocatable,
                    const char* migrate_from, const char* migrate_rule, BooleanT _def_value);

    void resetToDefault() override { lastValue = def_value; }

    BooleanT get();
    ErrorT set(BooleanT value);
    operator BooleanT() { return get(); }
    ConfVarBooleanC& operator=(BooleanT value) {
        (void)set(value);
        return *this;
    }

    static StringC toString(BooleanT value);
    static BooleanT fromString(StringC text) { return text.asBoolean(); }

    BooleanT def_value;
    BooleanT lastValue;
};
