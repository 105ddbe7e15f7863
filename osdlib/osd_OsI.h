// An operating-system filter: its name, and its versions and environment
// symbols as children.
#pragma once

#include "common/string/api/BasicTypes.h"
#include "osdlib/osd_BaseI.h"

class osd_OsI : public osd_BaseI {
public:
    virtual BooleanT GetOS(const char*& p_sOut) const = 0;
};
