// A named value with a mode (the node does not interpret the mode).
#pragma once

#include "common/string/api/BasicTypes.h"
#include "osdlib/osd_BaseI.h"

class osd_SymbolI : public osd_BaseI {
public:
    virtual BooleanT GetName(const char*& p_sOut) const = 0;
    virtual BooleanT GetValue(const char*& p_sOut) const = 0;
    virtual BooleanT GetMode(const char*& p_sOut) const = 0;
};
