// ConfVarStringArrayC: a list of texts, read from its sources on every call
// (not cached). The configuration store keeps no lists, so a hive gives
// null and a write is refused.
#pragma once

#include "common/confapi/api/ConfVarC.h"

class StringArrayC;

class ConfVarStringArrayC : public ConfVarC {
public:
    // _def_value is not owned and may be null.
    ConfVarStringArrayC(ConfVarC* parent, const char* cmdline_name, const char* reg_name,
                        const char* env_name, int sources, BooleanT relocatable,
                        const char* migrate_from, const char* migrate_rule,
                        StringArrayC* _def_value);

    // A new array owned by the caller: every command-line value, a copy of
    // the default, or what the hive gives; null when there is none.
    StringArrayC* get();
    ErrorT set(StringArrayC* value);

    StringArrayC* def_value;
};
