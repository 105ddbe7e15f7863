// One value a hardware prerequisite matches.
#pragma once

#include "common/string/api/BasicTypes.h"
#include "osdlib/osd_BaseI.h"

class osd_HardwareValueI : public osd_BaseI {
public:
    virtual BooleanT GetValue(const char*& p_sOut) const = 0;
    virtual BooleanT GetMatch(const char*& p_sOut) const = 0;
};
