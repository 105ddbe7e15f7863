// ConfVarBinaryC: a byte value, read from its sources on every call (not
// cached).
#pragma once

#include "common/confapi/api/ConfVarC.h"

class ConfVarBinaryC : public ConfVarC {
public:
    // _def_value is not owned; _def_size bytes of it are the default.
    ConfVarBinaryC(ConfVarC* parent, const char* cmdline_name, const char* reg_name,
                   const char* env_name, int sources, BooleanT relocatable,
                   const char* migrate_from, const char* migrate_rule, const char* _def_value,
                   unsigned long _def_size);

    // The full size of the value; at most max bytes of it go into buf
    // (nothing when buf is null).
    unsigned long get(char* buf, unsigned long max);
    unsigned long size() { return get(nullptr, 0); }
    // Writes size bytes of val; the store keeps them up to the first zero.
    ErrorT set(const char* val, unsigned long size);

    const char* def_value;
    size_t def_size;
};
